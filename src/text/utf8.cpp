#include "text/utf8.h"

namespace talvenor {

std::size_t utf8SequenceLength(unsigned char lead)
{
    // 0xC0 and 0xC1 could start only overlong forms and 0xF5 upwards would pass U+10FFFF, so they
    // get length 1, which decodeUtf8 then refuses as not below 0x80.
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2)
        return 2;
    return 1;
}

bool decodeUtf8(std::string_view s, std::size_t length, char32_t& c)
{
    if (s.size() < length)
        return false;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    if (length == 1) {
        c = byte(0);
        return c < 0x80;
    }
    // Keeps the lead's payload bits: for length 3 the mask is 0x0F, so 0xE2 gives 2.
    c = byte(0) & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return false;
        c = c << 6 | (byte(i) & 0x3F);
    }
    // Indexed by length; 0xE0 0x80 0x80 decodes to 0, below 0x800, and is refused as overlong.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    return c >= smallest[length] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool validUtf8(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t length = utf8SequenceLength(static_cast<unsigned char>(text[0]));
        char32_t c = 0;
        if (!decodeUtf8(text, length, c))
            return false;
        text.remove_prefix(length);
    }
    return true;
}

namespace {

// Unicode's format characters (Cf) and the line and paragraph separators:
// invisible, and some turn the text around them.
bool formatCharacter(char32_t c)
{
    return c == 0xAD || (c >= 0x600 && c <= 0x605) || c == 0x61C || c == 0x6DD || c == 0x70F || c == 0x180E ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
           c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0x1D173 && c <= 0x1D17A) || c == 0xE0001 ||
           (c >= 0xE0020 && c <= 0xE007F);
}

}  // namespace

std::string quotedText(std::string_view text, std::size_t longest)
{
    std::string out;
    std::size_t characters = 0;
    while (!text.empty()) {
        const std::size_t length = utf8SequenceLength(static_cast<unsigned char>(text[0]));
        char32_t c = 0;
        if (!decodeUtf8(text, length, c)) {
            text.remove_prefix(1);
            continue;
        }
        if (!formatCharacter(c)) {
            if (characters == longest)
                return out + "…";
            ++characters;
            if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
                out += ' ';
            else
                out.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return out;
}

}  // namespace talvenor
