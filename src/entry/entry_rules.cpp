#include "entry/entry_rules.h"

namespace talvenor {

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::string integerEntryRule(std::string_view text)
{
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (isDigit(c))
            clean += c;
    const auto firstSignificant = clean.find_first_not_of('0');
    if (firstSignificant == std::string::npos)
        return "0";
    clean.erase(0, firstSignificant);
    return clean;
}

std::string decimalEntryRule(std::string_view text)
{
    std::string clean;
    clean.reserve(text.size());
    bool haveComma = false;
    for (char c : text) {
        if (isDigit(c)) {
            clean += c;
        } else if ((c == ',' || c == '.') && !haveComma) {
            // A phone's number pad may offer only '.', and a vanished point
            // would turn 0.75 m into 75 m. The first point stands for the
            // comma, and a bare point reads as the "0," it means.
            if (c == '.' && clean.empty())
                clean += '0';
            clean += ',';
            haveComma = true;
        }
    }
    return clean.empty() ? "0" : clean;
}

}  // namespace talvenor
