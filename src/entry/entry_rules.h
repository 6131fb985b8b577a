#pragma once

#include <string>
#include <string_view>

namespace talvenor {

// "0" or digits without a leading zero.
std::string integerEntryRule(std::string_view text);
// Digits with at most one ',', never empty; leading zeros stay. The first
// '.' counts as the ',' when there is none yet ("." alone as "0,").
std::string decimalEntryRule(std::string_view text);

}  // namespace talvenor
