#pragma once

// The one rounding step behind every extended operation and conversion.
// Internal to the core.

#include "numbers/extended.h"

#include <cstdint>

namespace talvenor::detail {

using u128 = unsigned __int128;

// A binary floating-point format: precision bits, and the exponent range of
// value = significand * 2^q with significand < 2^precision.
struct Format {
    int precision;
    int qMin;  // q of the subnormals and of the smallest normal numbers
    int qMax;  // q of the largest finite numbers
};

inline constexpr Format extendedFormat{64, -16445, 16320};
inline constexpr Format doubleFormat{53, -1074, 971};

// A finite magnitude as significand * 2^q.
struct Unpacked {
    std::uint64_t significand = 0;
    int q = 0;
};

struct Rounded {
    std::uint64_t significand = 0;  // below 2^precision; 0 when it underflowed to zero
    int q = 0;
    bool overflow = false;
};

int bitLength(u128 x);

// Rounds (sig + sticky) * 2^q to the format, nearest with ties to even, as
// the hardware does in one step: gradual underflow, and overflow past the
// largest finite value. sticky means the exact value lies a little above
// sig * 2^q; whoever sets it passes at least precision + 2 bits in sig.
Rounded roundToFormat(u128 sig, int q, bool sticky, const Format& format);

Unpacked unpack(Extended x);
// Packs a rounded extended magnitude with the given sign.
Extended pack(bool negative, const Rounded& r);

}  // namespace talvenor::detail
