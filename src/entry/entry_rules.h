#pragma once

#include <string>
#include <string_view>

namespace talvenor {

// "0" or digits without a leading zero.
std::string integerEntryRule(std::string_view text);
// Digits with at most one ',', never empty; leading zeros stay.
std::string decimalEntryRule(std::string_view text);

}  // namespace talvenor
