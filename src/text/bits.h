#pragma once

#include <cstdint>
#include <cstring>

namespace talvenor {

// A double's bits and back. std::bit_cast is missing from the libc++ of the
// WebAssembly toolchain.
inline std::uint64_t bitsOfDouble(double d)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

inline double doubleFromBits(std::uint64_t bits)
{
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

}  // namespace talvenor
