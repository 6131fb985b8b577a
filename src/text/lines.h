#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvenor {

// The lines of text, each without its '\n' (and, where the lines may end
// in CR LF, without its '\r'); a last line without '\n' counts, an empty
// text has none.
enum class LineEnd { Lf, CrLfOrLf };
std::vector<std::string_view> splitLines(std::string_view text, LineEnd end = LineEnd::Lf);

// A line of a file shown in a message: its first shown bytes, control
// characters as spaces, "…" where it goes on, in German quotes.
std::string quoted(std::string_view line, std::size_t shown);

}  // namespace talvenor
