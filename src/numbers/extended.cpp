/*
 * Does the extended format's arithmetic in 64-bit and 128-bit integers. An operation unpacks its
 * operands to significand * 2^q, forms the exact result or one with spare bits and a record of
 * what was lost, and hands it to roundToFormat; pack then derives the biased exponent. The raw
 * operations report trouble as a Status, and the checked ones call them and throw the matching
 * Failure. roundToInteger rounds on its own, as its result has no exponent. No state is kept
 * between calls.
 */
#include "numbers/extended.h"

#include "numbers/extended_rounding.h"
#include "numbers/failure.h"
#include "text/bits.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <utility>

namespace talvenor {

namespace detail {

// Counts the bits up to the highest set one: 5 gives 3, and 0 gives 0 because countl_zero of a
// zero 64-bit word is 64.
int bitLength(u128 x)
{
    const auto high = static_cast<std::uint64_t>(x >> 64);
    if (high != 0)
        return 128 - std::countl_zero(high);
    return 64 - std::countl_zero(static_cast<std::uint64_t>(x));
}

Rounded roundToFormat(u128 sig, int q, bool sticky, const Format& format)
{
    if (sig == 0)
        return {0, format.qMin, false};
    // Picks q so that precision bits remain: 5 at q 0 has 3 bits, so with precision 64 resultQ is
    // -61 and 5 moves left by 61, setting bit 63. Near the bottom of the range qMin holds q up,
    // which leaves fewer bits: a subnormal.
    int resultQ = q + bitLength(sig) - format.precision;
    if (resultQ < format.qMin)
        resultQ = format.qMin;
    const int shift = resultQ - q;

    u128 kept = 0;
    bool roundBit = false;
    bool rest = sticky;
    // Shifting a u128 by 128 or more is undefined, so the last two cases are worked out without
    // such a shift.
    if (shift <= 0) {
        kept = sig << -shift;  // exact: sig has fewer bits than the precision
    } else if (shift < 128) {
        kept = sig >> shift;
        roundBit = ((sig >> (shift - 1)) & 1) != 0;
        rest = rest || (sig & ((u128(1) << (shift - 1)) - 1)) != 0;
    } else if (shift == 128) {
        roundBit = (sig >> 127) != 0;
        rest = rest || (sig << 1) != 0;
    } else {
        rest = true;  // below half of the smallest subnormal
    }

    // Above half rounds up; an exact half does so only when the kept value is odd.
    if (roundBit && (rest || (kept & 1) != 0)) {
        ++kept;
        // A carry through all ones gives 2^precision, which halves without loss. A subnormal that
        // grows into the smallest normal number needs nothing here: q stays at qMin.
        if (kept >> format.precision) {
            kept >>= 1;
            ++resultQ;
        }
    }
    // Tested last because the carry above can itself push q past qMax.
    if (resultQ > format.qMax)
        return {0, 0, true};
    return {static_cast<std::uint64_t>(kept), resultQ, false};
}

// For 1.0 the significand is 2^63 and the biased exponent 16383, so q is -63.
Unpacked unpack(Extended x)
{
    const int biased = x.biasedExponent();
    // Subnormals share the q of the smallest normal numbers.
    return {x.significand(), (biased == 0 ? 1 : biased) - Extended::exponentBias - 63};
}

// Undoes unpack. After roundToFormat, a nonzero significand with bit 63 clear has q at qMin, so
// writing the biased exponent 0 loses nothing.
Extended pack(bool negative, const Rounded& r)
{
    if (r.significand == 0)
        return Extended::fromBits(negative, 0, 0);
    const bool normal = (r.significand >> 63) != 0;
    const int biased = normal ? r.q + Extended::exponentBias + 63 : 0;
    return Extended::fromBits(negative, static_cast<std::uint16_t>(biased), r.significand);
}

}  // namespace detail

using namespace detail;

namespace {

ExtendedResult fromRounded(bool negative, const Rounded& r)
{
    if (r.overflow)
        return {{}, Status::overflow};
    return {pack(negative, r)};
}

// Exact: every integer below 2^64 and every double fits the format.
Extended fromMagnitude(bool negative, std::uint64_t significand, int q)
{
    return pack(negative, roundToFormat(significand, q, false, extendedFormat));
}

// Shifts right by n, setting the lowest bit when a 1 was shifted out, so
// that later rounding still sees that the value was inexact.
u128 shiftRightJamming(u128 x, int n)
{
    if (n == 0)
        return x;
    if (n >= 128)
        return x != 0 ? 1 : 0;
    const bool lost = (x & ((u128(1) << n) - 1)) != 0;
    return (x >> n) | (lost ? 1 : 0);
}

// Moves the top set bit of a nonzero significand to bit 63.
Unpacked normalized(Unpacked u)
{
    const int lead = std::countl_zero(u.significand);
    return {u.significand << lead, u.q - lead};
}

}  // namespace

Extended::Extended(std::int32_t value) : Extended(static_cast<std::int64_t>(value)) {}

Extended::Extended(std::int64_t value)
{
    // Negating in unsigned arithmetic also works for the most negative value, whose magnitude 2^63
    // does not fit std::int64_t.
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    *this = fromMagnitude(value < 0, magnitude, 0);
}

Extended::Extended(double value)
{
    const auto bits = bitsOfDouble(value);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
    // A biased exponent of 0 means there is no implicit leading bit. Otherwise the bit is added,
    // and 1075 is 1023 + 52: 1.0 has the biased exponent 1023 and becomes 2^52 * 2^-52.
    if (biased == 0)
        *this = fromMagnitude(negative, fraction, doubleFormat.qMin);
    else  // infinities and NaNs are never passed; they would come out as large finite values
        *this = fromMagnitude(negative, fraction | (std::uint64_t(1) << 52), biased - 1075);
}

Extended::Extended(long double value)
{
    if (value == 0) {
        *this = fromBits(std::signbit(value), 0, 0);
        return;
    }
    // Split into the leading 64 bits and the rest, in the type's own exact
    // arithmetic, and round once.
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
    const long double scaled = std::ldexp(fraction, 64);
    const long double whole = std::floor(scaled);
    // Two more bits and a sticky bit: all that binary128's extra bits can add.
    const long double rest4 = (scaled - whole) * 4;
    const long double restBits = std::floor(rest4);
    // 66 bits in all, the precision + 2 that roundToFormat asks for along with a sticky bit; hence
    // exponent - 66 below.
    const u128 sig = (u128(static_cast<std::uint64_t>(whole)) << 2) | static_cast<unsigned>(restBits);
    const bool sticky = rest4 != restBits;
    const Rounded r = roundToFormat(sig, exponent - 66, sticky, extendedFormat);
    if (r.overflow)  // binary128 reaches past the extended range
        throw overflow();
    *this = pack(std::signbit(value), r);
}

bool operator==(const Extended& a, const Extended& b)
{
    if (a.isZero() && b.isZero())
        return true;
    return a.negative_ == b.negative_ && a.exponent_ == b.exponent_ && a.significand_ == b.significand_;
}

std::partial_ordering operator<=>(const Extended& a, const Extended& b)
{
    const auto signOf = [](const Extended& x) { return x.isZero() ? 0 : x.negative_ ? -1 : 1; };
    const int sa = signOf(a);
    const int sb = signOf(b);
    // Differing signs settle the order at once, and two zeros compare equal whatever their signs.
    if (sa != sb || sa == 0)
        return sa <=> sb;
    // Same sign: (exponent, significand) orders the magnitudes, subnormals
    // (exponent 0) below every normal number.
    const bool aLarger = a.exponent_ != b.exponent_ ? a.exponent_ > b.exponent_ : a.significand_ > b.significand_;
    return aLarger == (sa > 0) ? std::partial_ordering::greater : std::partial_ordering::less;
}

Extended absolute(Extended x)
{
    return x.negative() ? -x : x;
}

ExtendedResult addRaw(Extended a, Extended b)
{
    // Only -0 + -0 keeps the minus sign; the other pairs of zeros give +0.
    if (a.isZero() && b.isZero())
        return {Extended::fromBits(a.negative() && b.negative(), 0, 0)};
    if (b.isZero())
        return {a};
    if (a.isZero())
        return {b};

    Unpacked ua = unpack(a);
    Unpacked ub = unpack(b);
    bool signA = a.negative();
    bool signB = b.negative();
    // The signs must be swapped along with the operands. Afterwards ua.q - ub.q is not negative
    // and can serve as a shift count.
    if (ua.q < ub.q) {
        std::swap(ua, ub);
        std::swap(signA, signB);
    }
    // 63 guard bits below each significand, and one bit of headroom.
    const u128 big = u128(ua.significand) << 63;
    // A shift of up to 63 pushes out nothing but the zero guard bits; beyond that the jammed
    // lowest bit records what was lost.
    const u128 small = shiftRightJamming(u128(ub.significand) << 63, ua.q - ub.q);
    const int q = ua.q - 63;
    if (signA == signB)
        return fromRounded(signA, roundToFormat(big + small, q, false, extendedFormat));
    if (big == small)
        return {Extended{}};  // an exact cancellation gives +0
    if (big > small)
        return fromRounded(signA, roundToFormat(big - small, q, false, extendedFormat));
    return fromRounded(signB, roundToFormat(small - big, q, false, extendedFormat));
}

ExtendedResult subRaw(Extended a, Extended b)
{
    // Flipping the sign is exact, so the only rounding is the one in addRaw.
    return addRaw(a, -b);
}

ExtendedResult mulRaw(Extended a, Extended b)
{
    const bool negative = a.negative() != b.negative();
    if (a.isZero() || b.isZero())
        return {Extended::fromBits(negative, 0, 0)};
    const Unpacked ua = unpack(a);
    const Unpacked ub = unpack(b);
    // Two 64-bit factors fit into 128 bits, so the product is exact and needs no sticky bit.
    const u128 product = u128(ua.significand) * ub.significand;
    return fromRounded(negative, roundToFormat(product, ua.q + ub.q, false, extendedFormat));
}

ExtendedResult divRaw(Extended a, Extended b)
{
    if (b.isZero())
        return {{}, a.isZero() ? Status::invalid : Status::divisionByZero};
    const bool negative = a.negative() != b.negative();
    if (a.isZero())
        return {Extended::fromBits(negative, 0, 0)};
    // Subnormals have leading zeros; left in place, they could give a quotient with too few bits
    // to round from.
    const Unpacked ua = normalized(unpack(a));
    const Unpacked ub = normalized(unpack(b));
    // Both significands in [2^63, 2^64): the first quotient has 64 or 65
    // bits; two more bits and the remainder's sticky bit make it exact
    // enough to round.
    const u128 numerator = u128(ua.significand) << 64;
    const u128 first = numerator / ub.significand;
    const u128 remainder = (numerator % ub.significand) << 2;
    const u128 quotient = (first << 2) | (remainder / ub.significand);
    const bool sticky = remainder % ub.significand != 0;
    // For 1 / 1, 2^127 / 2^63 is 2^64, the two extra bits make it 2^66, and q = -63 + 63 - 66
    // brings the value back to 1.
    return fromRounded(negative, roundToFormat(quotient, ua.q - ub.q - 66, sticky, extendedFormat));
}

DoubleResult toDoubleRaw(Extended x)
{
    const std::uint64_t sign = x.negative() ? std::uint64_t(1) << 63 : 0;
    if (x.isZero())
        return {doubleFromBits(sign)};
    const Unpacked u = unpack(x);
    const Rounded r = roundToFormat(u.significand, u.q, false, doubleFormat);
    if (r.overflow)
        return {0, Status::overflow};
    // Too small even for a double's subnormals: a zero that keeps the sign.
    if (r.significand == 0)
        return {doubleFromBits(sign)};
    // Bit 52 is not stored in a double: it is masked off, and a nonzero biased exponent implies
    // it.
    const bool normal = (r.significand >> 52) != 0;
    const std::uint64_t biased = normal ? static_cast<std::uint64_t>(r.q + 1075) : 0;
    const std::uint64_t fraction = r.significand & ((std::uint64_t(1) << 52) - 1);
    return {doubleFromBits(sign | biased << 52 | fraction)};
}

IntegerResult roundToInteger(Extended x)
{
    if (x.isZero())
        return {0};
    const Unpacked u = unpack(x);
    if (u.q >= 0)  // a normal significand times 2^q >= 2^63
        return {0, Status::invalid};
    const int shift = -u.q;
    std::uint64_t whole = 0;
    bool half = false;
    bool rest = false;
    if (shift < 64) {
        whole = u.significand >> shift;
        // 2.5 is 5 * 2^61 with q -62: whole is 2, half is set and rest is clear, so the even 2
        // stays; 3.5 goes to 4 in the same way. shift is at least 1 here, which keeps shift - 1
        // valid.
        half = ((u.significand >> (shift - 1)) & 1) != 0;
        rest = (u.significand & ((std::uint64_t(1) << (shift - 1)) - 1)) != 0;
    } else if (shift == 64) {
        // Magnitudes from 0.5 to below 1. Smaller ones skip both branches and round to 0.
        half = (u.significand >> 63) != 0;
        rest = (u.significand << 1) != 0;
    }
    if (half && (rest || (whole & 1) != 0))
        ++whole;
    // Rounding up can still reach 2^63, as it does for 2^63 - 0.5. The test ignores the sign, so
    // -2^63 is refused as well, by the check on q above.
    if (whole >= (std::uint64_t(1) << 63))
        return {0, Status::invalid};
    const auto magnitude = static_cast<std::int64_t>(whole);
    return {x.negative() ? -magnitude : magnitude};
}

namespace {
// Callers have already ruled out Status::ok, so the default case stands for invalid.
Failure failureFor(Status status)
{
    switch (status) {
    case Status::overflow:
        return overflow();
    case Status::divisionByZero:
        return divisionByZero();
    default:
        return invalidOperation();
    }
}

// The value means something only with Status::ok, so the status is looked at first.
Extended checked(const ExtendedResult& r)
{
    if (r.status != Status::ok)
        throw failureFor(r.status);
    return r.value;
}
}  // namespace

Extended add(Extended a, Extended b)
{
    return checked(addRaw(a, b));
}
Extended sub(Extended a, Extended b)
{
    return checked(subRaw(a, b));
}
Extended mul(Extended a, Extended b)
{
    return checked(mulRaw(a, b));
}
Extended div(Extended a, Extended b)
{
    return checked(divRaw(a, b));
}

double toDouble(Extended x)
{
    const DoubleResult r = toDoubleRaw(x);
    if (r.status != Status::ok)
        throw failureFor(r.status);
    return r.value;
}

}  // namespace talvenor
