#pragma once

#include <string>

namespace talvenor {

// A cell of the program's ';'-separated files (the season's, the plan's):
// quoted where the text holds the separator, a quote or a line break.
std::string csvCell(const std::string& text);

// A cell of text someone typed, which a spreadsheet must not take for a
// formula: names come from other devices through the archive, and Calc and
// Excel run "=HYPERLINK(...)" even when quoted. An apostrophe before a
// leading =, +, -, @, tab or carriage return keeps it text; Calc's import may
// trim spaces, so a sign behind spaces and line breaks counts as leading. The
// program's own number cells do not come here: a negative yield stays a number.
std::string csvTypedCell(const std::string& text);

}  // namespace talvenor
