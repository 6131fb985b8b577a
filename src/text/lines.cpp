/*
 * Cuts a text into line views that point into the caller's bytes, so that text must outlive them,
 * and prepares one line for showing in a message.
 */
#include "text/lines.h"

namespace talvenor {

std::vector<std::string_view> splitLines(std::string_view text, LineEnd ending)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (ending == LineEnd::CrLfOrLf && line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        // "a\nb" ends here after "b"; "a\n" ends at the loop condition instead, without an empty
        // last line.
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string quoted(std::string_view line, std::size_t shown)
{
    std::string text(line.substr(0, shown));
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    if (line.size() > shown)
        text += "…";
    return "„" + text + "“";
}

}  // namespace talvenor
