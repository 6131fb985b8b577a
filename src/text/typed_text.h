#pragma once

#include <string_view>

namespace talvenor {

// What a user typed into a box, without the spaces, tabs and line breaks
// around it, and the no-break spaces a paste from a word processor or a
// number formatted for German ("12 500") brings along.
std::string_view trimmedTyped(std::string_view text);

}  // namespace talvenor
