#pragma once

#include <functional>
#include <string>

namespace talvenor {

// The text of a control by its name, exactly as displayed: an entry field's
// text or a result panel's caption.
using TextLookup = std::function<std::string(const std::string& control)>;

}  // namespace talvenor
