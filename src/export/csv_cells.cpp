#include "export/csv_cells.h"

#include <string_view>

namespace talvenor {

std::string csvCell(const std::string& text)
{
    if (text.find_first_of(";\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (const char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string csvTypedCell(const std::string& text)
{
    const std::size_t sign = text.find_first_not_of(" \t\r\n");
    const bool guarded =
        (!text.empty() && (text.front() == '\t' || text.front() == '\r')) ||
        (sign != std::string::npos && std::string_view("=+-@").find(text[sign]) != std::string_view::npos);
    return csvCell(guarded ? "'" + text : text);
}

}  // namespace talvenor
