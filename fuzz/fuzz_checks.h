#pragma once

// Property checks shared by the fuzz targets. A failed check aborts, which
// libFuzzer reports with the input that caused it.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace talvenor::fuzz {

inline void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "property violated: %s\n", what);
        std::abort();
    }
}

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number display: -?digits[sep digits][E-?digits], no leading zero
// before other digits, no trailing zero after the separator.
inline bool wellFormedNumber(std::string_view s, char sep)
{
    if (s.starts_with('-'))
        s.remove_prefix(1);
    const auto e = s.find('E');
    std::string_view mantissa = s.substr(0, e);
    if (e != std::string_view::npos) {
        std::string_view exponent = s.substr(e + 1);
        if (exponent.starts_with('-'))
            exponent.remove_prefix(1);
        if (exponent.empty() || exponent.find_first_not_of("0123456789") != std::string_view::npos)
            return false;
    }
    const auto point = mantissa.find(sep);
    const std::string_view whole = mantissa.substr(0, point);
    if (whole.empty() || whole.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    if (whole.size() > 1 && whole[0] == '0')
        return false;
    if (point != std::string_view::npos) {
        const std::string_view fraction = mantissa.substr(point + 1);
        if (fraction.empty() || fraction.find_first_not_of("0123456789") != std::string_view::npos ||
            fraction.back() == '0')
            return false;
    }
    return true;
}

// Splits the fuzzer's bytes into texts at NUL or newline.
inline std::vector<std::string> texts(const unsigned char* data, std::size_t size)
{
    std::vector<std::string> out(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0 || data[i] == '\n')
            out.emplace_back();
        else
            out.back() += static_cast<char>(data[i]);
    }
    return out;
}

}  // namespace talvenor::fuzz
