#include "export/windows1252.h"

#include "text/utf8.h"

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

}  // namespace

std::string toWindows1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const std::size_t length = utf8SequenceLength(static_cast<unsigned char>(utf8[0]));
        char32_t c = 0;
        // Not representable, invalid or cut short: one '?' for the character.
        out += decodeUtf8(utf8, length, c) ? encode(c) : '?';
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
