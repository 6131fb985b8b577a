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

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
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
