#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace talvenor {

// A message's template with its values put in: "{0}" takes the first value,
// "{1}" the second, up to "{9}". The values go in as they are, so a value
// that holds "{1}" stays as it is. A slot past the values, or any other
// brace, is copied unchanged: a missing value shows in the message instead
// of cutting it.
std::string fillSlots(std::string_view pattern, std::initializer_list<std::string_view> values);

// The highest slot's number plus one: 0 for a template without slots.
std::size_t slotCount(std::string_view pattern);

}  // namespace talvenor
