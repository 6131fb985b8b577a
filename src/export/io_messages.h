#pragma once

#include <string>

namespace talvenor {

// The message shown for a failed create, write or close, chosen by the
// system's error number.
std::string ioFailureMessage(int errorNumber);

}  // namespace talvenor
