#include "export/windows1252.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace talvenor {

namespace {

// 0x80 to 0x9F; 0 where the code page defines no character. Every other
// byte is the Latin-1 code point of the same value.
constexpr std::array<char32_t, 32> upperControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char encode(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    const auto* hit = std::find(upperControls.begin(), upperControls.end(), c);
    if (c != 0 && hit != upperControls.end())
        return static_cast<char>(0x80 + (hit - upperControls.begin()));
    return '?';
}

// Bytes of the UTF-8 sequence starting with lead; 1 for a stray byte.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2)
        return 2;
    return 1;
}

// The code point of a well-formed sequence of the given length at the
// start of s, or nothing for an overlong form, a surrogate, a value past
// U+10FFFF or a missing continuation byte.
bool decode(std::string_view s, std::size_t length, char32_t& c)
{
    if (s.size() < length)
        return false;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    if (length == 1) {
        c = byte(0);
        return c < 0x80;
    }
    c = byte(0) & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return false;
        c = c << 6 | (byte(i) & 0x3F);
    }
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

}  // namespace

std::string toWindows1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const std::size_t length = sequenceLength(static_cast<unsigned char>(utf8[0]));
        char32_t c = 0;
        // Not representable, invalid or cut short: one '?' for the character.
        out += decode(utf8, length, c) ? encode(c) : '?';
        utf8.remove_prefix(std::min(length, utf8.size()));
    }
    return out;
}

std::string fromWindows1252(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        const char32_t c = (u >= 0x80 && u < 0xA0) ? upperControls[u - 0x80] : u;
        appendUtf8(out, c == 0 && u != 0 ? U'?' : c);
    }
    return out;
}

}  // namespace talvenor
