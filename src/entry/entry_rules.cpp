#include "entry/entry_rules.h"

#include <algorithm>

#include "text/utf8.h"

namespace talvenor {

namespace {
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The bytes and UTF-16 units of the character at the start of text: a pair
// past U+FFFF. A byte that starts no well-formed sequence (a stray or
// continuation byte, an overlong form, a surrogate, a sequence cut short)
// is one unit of its own, as a toolkit shows it, and never takes the bytes
// after it along.
struct Character {
    std::size_t bytes;
    std::size_t units;
};
Character characterAt(std::string_view text)
{
    const std::size_t length = utf8SequenceLength(static_cast<unsigned char>(text[0]));
    char32_t c = 0;
    if (!decodeUtf8(text, length, c))
        return {1, 1};
    return {length, c > 0xFFFF ? 2u : 1u};
}
}  // namespace

CleanEntry integerEntryRule(std::string_view text, std::size_t caret)
{
    std::string clean;
    clean.reserve(text.size());
    std::size_t before = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            continue;
        clean += text[i];
        if (i < caret)
            ++before;
    }
    const auto firstSignificant = clean.find_first_not_of('0');
    if (firstSignificant == std::string::npos && clean.empty())
        return {"0", 1};
    // All zeros keep their last one.
    const std::size_t dropped = firstSignificant == std::string::npos ? clean.size() - 1 : firstSignificant;
    clean.erase(0, dropped);
    return {clean, before - std::min(before, dropped)};
}

CleanEntry decimalEntryRule(std::string_view text, std::size_t caret)
{
    std::string clean;
    clean.reserve(text.size());
    std::size_t before = 0;
    bool haveComma = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const std::size_t length = clean.size();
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
        if (i < caret)
            before += clean.size() - length;
    }
    if (clean.empty())
        return {"0", 1};
    return {clean, before};
}

std::string integerEntryRule(std::string_view text)
{
    return integerEntryRule(text, 0).text;
}

std::string decimalEntryRule(std::string_view text)
{
    return decimalEntryRule(text, 0).text;
}

std::size_t utf8OffsetOfUtf16(std::string_view text, std::size_t units)
{
    std::size_t offset = 0;
    std::size_t counted = 0;
    while (offset < text.size() && counted < units) {
        const Character at = characterAt(text.substr(offset));
        offset += at.bytes;
        counted += at.units;
    }
    return offset;
}

std::size_t utf16UnitsOfUtf8(std::string_view text, std::size_t bytes)
{
    std::size_t offset = 0;
    std::size_t units = 0;
    while (offset < std::min(bytes, text.size())) {
        const Character at = characterAt(text.substr(offset));
        offset += at.bytes;
        units += at.units;
    }
    return units;
}

}  // namespace talvenor
