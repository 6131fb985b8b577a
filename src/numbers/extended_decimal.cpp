#include "numbers/extended_decimal.h"

#include "numbers/extended_rounding.h"

// Exact decimal <-> binary needs integers of up to some 56,000 bits (a
// subnormal's digits); Boost's header-only cpp_int provides them.
#include <boost/multiprecision/cpp_int.hpp>

#include <cmath>
#include <ostream>

namespace talvenor {

using namespace detail;
// Expression templates off: plain values are all this needs.
using cpp_int = boost::multiprecision::number<boost::multiprecision::cpp_int_backend<>, boost::multiprecision::et_off>;

namespace {

// Every extended value and every midpoint between two neighbours has at most
// about 11,520 significant digits. Digits beyond this many can only tell
// whether the rest is zero, and a single '1' in their place says it is not.
constexpr std::size_t keptDigits = 12000;
// 10^4933 lies above the largest extended value (1.19 * 10^4932); anything
// below 10^-4951 lies below half the smallest subnormal (1.8 * 10^-4951).
constexpr std::int64_t overflowingPower = 4933;
constexpr std::int64_t vanishingPower = -4951;

cpp_int powerOf5(std::int64_t n)
{
    return boost::multiprecision::pow(cpp_int(5), static_cast<unsigned>(n));
}

std::uint64_t low64(const cpp_int& x)
{
    return static_cast<std::uint64_t>(x & cpp_int(~std::uint64_t(0)));
}

u128 toU128(const cpp_int& x)
{
    return (u128(low64(x >> 64)) << 64) | low64(x);
}

// Multiplies by 2^q, for either sign of q, on whichever side keeps it whole.
void scaleByPowerOf2(cpp_int& numerator, cpp_int& denominator, std::int64_t q)
{
    if (q >= 0)
        numerator <<= static_cast<unsigned>(q);
    else
        denominator <<= static_cast<unsigned>(-q);
}

// numerator / denominator * 2^q, rounded to the extended format.
Rounded roundRatio(cpp_int numerator, cpp_int denominator, std::int64_t q)
{
    // Scale so that the quotient has 67 or 68 bits: enough to round from.
    const std::int64_t t = static_cast<std::int64_t>(msb(denominator)) + 67 - static_cast<std::int64_t>(msb(numerator));
    scaleByPowerOf2(numerator, denominator, t);
    cpp_int quotient;
    cpp_int remainder;
    divide_qr(numerator, denominator, quotient, remainder);
    return roundToFormat(toU128(quotient), static_cast<int>(q - t), remainder != 0, extendedFormat);
}

cpp_int digitsToInteger(std::string_view digits)
{
    cpp_int value = 0;
    std::size_t i = 0;
    while (i < digits.size()) {
        const std::size_t chunk = std::min<std::size_t>(19, digits.size() - i);
        std::uint64_t part = 0;
        std::uint64_t scale = 1;
        for (std::size_t k = 0; k < chunk; ++k, ++i) {
            part = part * 10 + static_cast<std::uint64_t>(digits[i] - '0');
            scale *= 10;
        }
        value = value * scale + part;
    }
    return value;
}

}  // namespace

ExtendedResult decimalToExtended(bool negative, std::string_view digits, std::int64_t exponent10)
{
    const Extended zero = Extended::fromBits(negative, 0, 0);
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string_view::npos)
        return {zero};
    digits.remove_prefix(first);
    while (digits.back() == '0') {
        digits.remove_suffix(1);
        ++exponent10;
    }

    // 10^(magnitude - 1) <= value < 10^magnitude
    const std::int64_t magnitude = static_cast<std::int64_t>(digits.size()) + exponent10;
    if (magnitude - 1 >= overflowingPower)
        return {{}, Status::overflow};
    if (magnitude <= vanishingPower)
        return {zero};

    std::string shortened;
    if (digits.size() > keptDigits) {
        // The last digit is not 0, so what is cut off is not zero.
        shortened.assign(digits.substr(0, keptDigits)).push_back('1');
        exponent10 += static_cast<std::int64_t>(digits.size() - keptDigits) - 1;
        digits = shortened;
    }

    // digits * 10^e = digits * 5^e * 2^e
    cpp_int numerator = digitsToInteger(digits);
    cpp_int denominator = 1;
    if (exponent10 >= 0)
        numerator *= powerOf5(exponent10);
    else
        denominator = powerOf5(-exponent10);
    const Rounded r = roundRatio(std::move(numerator), std::move(denominator), exponent10);
    if (r.overflow)
        return {{}, Status::overflow};
    return {pack(negative, r)};
}

DecimalDigits significantDigits(Extended x, int count)
{
    const Unpacked u = unpack(x);
    const int leadingBit = bitLength(u.significand) - 1 + u.q;
    // An estimate of floor(log10 |x|); the loop mends it by one either way.
    int decimalExponent = static_cast<int>(std::floor(leadingBit * 0.30102999566398120));
    std::uint64_t lowest = 1;
    for (int i = 1; i < count; ++i)
        lowest *= 10;
    const std::uint64_t limit = lowest * 10;

    for (;;) {
        // N = |x| / 10^p = significand * 2^(q - p) * 5^(-p), rounded
        const int p = decimalExponent + 1 - count;
        cpp_int numerator = u.significand;
        cpp_int denominator = 1;
        if (p >= 0)
            denominator = powerOf5(p);
        else
            numerator *= powerOf5(-p);
        scaleByPowerOf2(numerator, denominator, static_cast<std::int64_t>(u.q) - p);
        cpp_int quotient;
        cpp_int remainder;
        divide_qr(numerator, denominator, quotient, remainder);
        const int halfComparison = cpp_int(remainder << 1).compare(denominator);
        if (halfComparison > 0 || (halfComparison == 0 && (low64(quotient) & 1) != 0))
            ++quotient;
        if (quotient >= limit) {
            ++decimalExponent;
        } else if (quotient < lowest) {
            --decimalExponent;
        } else {
            return {std::to_string(low64(quotient)), decimalExponent + 1};
        }
    }
}

std::ostream& operator<<(std::ostream& out, const Extended& x)
{
    if (x.isZero())
        return out << (x.negative() ? "-0" : "0");
    const DecimalDigits d = significantDigits(x, 19);
    return out << (x.negative() ? "-" : "") << "0." << d.digits << "e" << d.exponent;
}

}  // namespace talvenor
