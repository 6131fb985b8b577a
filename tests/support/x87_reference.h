#pragma once

// The x87 FPU as the reference for the portable extended type: operands and
// results cross over bit for bit, and the hardware's exception flags stand
// for the statuses. x86 only; shared by the differential test and its fuzz
// target.

#include "numbers/extended.h"
#include "numbers/extended_decimal.h"

#include <cfenv>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

static_assert(LDBL_MANT_DIG == 64, "the reference needs the x87 80-bit long double");

namespace talvenor::x87 {

inline long double toHardware(Extended x)
{
    long double h = 0;
    const std::uint64_t significand = x.significand();
    const std::uint16_t top = static_cast<std::uint16_t>(x.biasedExponent() | (x.negative() ? 0x8000 : 0));
    std::memcpy(&h, &significand, 8);
    std::memcpy(reinterpret_cast<char*>(&h) + 8, &top, 2);
    return h;
}

inline Extended fromHardware(long double h)
{
    std::uint64_t significand = 0;
    std::uint16_t top = 0;
    std::memcpy(&significand, &h, 8);
    std::memcpy(&top, reinterpret_cast<const char*>(&h) + 8, 2);
    return Extended::fromBits((top & 0x8000) != 0, static_cast<std::uint16_t>(top & 0x7fff), significand);
}

inline bool sameBits(Extended a, Extended b)
{
    return a.negative() == b.negative() && a.biasedExponent() == b.biasedExponent() &&
           a.significand() == b.significand();
}

// The status the hardware flags raised since clearFlags().
inline void clearFlags()
{
    std::feclearexcept(FE_ALL_EXCEPT);
}
inline Status flaggedStatus()
{
    if (std::fetestexcept(FE_INVALID))
        return Status::invalid;
    if (std::fetestexcept(FE_DIVBYZERO))
        return Status::divisionByZero;
    if (std::fetestexcept(FE_OVERFLOW))
        return Status::overflow;
    return Status::ok;
}

enum class Op { add, sub, mul, div };

inline ExtendedResult hardware(Op op, Extended a, Extended b)
{
    volatile long double x = toHardware(a);
    volatile long double y = toHardware(b);
    clearFlags();
    volatile long double r = 0;
    switch (op) {
    case Op::add:
        r = x + y;
        break;
    case Op::sub:
        r = x - y;
        break;
    case Op::mul:
        r = x * y;
        break;
    case Op::div:
        r = x / y;
        break;
    }
    const Status s = flaggedStatus();
    return {s == Status::ok ? fromHardware(r) : Extended{}, s};
}

inline ExtendedResult portable(Op op, Extended a, Extended b)
{
    switch (op) {
    case Op::add:
        return addRaw(a, b);
    case Op::sub:
        return subRaw(a, b);
    case Op::mul:
        return mulRaw(a, b);
    default:
        return divRaw(a, b);
    }
}

inline bool sameResult(const ExtendedResult& a, const ExtendedResult& b)
{
    return a.status == b.status && (a.status != Status::ok || sameBits(a.value, b.value));
}

inline DoubleResult hardwareToDouble(Extended x)
{
    volatile long double h = toHardware(x);
    clearFlags();
    volatile double d = static_cast<double>(h);
    return {d, std::fetestexcept(FE_OVERFLOW) ? Status::overflow : Status::ok};
}

inline bool sameResult(const DoubleResult& a, const DoubleResult& b)
{
    if (a.status != b.status)
        return false;
    if (a.status != Status::ok)
        return true;
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::memcpy(&x, &a.value, 8);
    std::memcpy(&y, &b.value, 8);
    return x == y;
}

// The integer rounding as the hardware does it: nearest, halves to even,
// refused from a magnitude of 2^63 on.
inline IntegerResult hardwareRoundToInteger(Extended x)
{
    const long double h = toHardware(x);
    constexpr long double twoTo63 = 9223372036854775808.0L;
    if (!(std::fabs(h) < twoTo63))
        return {0, Status::invalid};
    const long double r = std::nearbyint(h);
    if (!(std::fabs(r) < twoTo63))
        return {0, Status::invalid};
    return {static_cast<std::int64_t>(r)};
}

// The first 18 significant digits as libstdc++ prints the x87 value.
inline DecimalDigits hardwareDigits(Extended x, int count)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(toHardware(x)),
                                   std::chars_format::scientific, count - 1)
                         .ptr;
    const std::string text(buffer, end);
    const std::size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.')
            digits += c;
    return {digits, std::stoi(text.substr(e + 1)) + 1};
}

// glibc's correctly rounded strtold on a text with '.' as the mark, for the
// texts it reads to their end. A separator without any digit ("-.", ".e5")
// is zero by the program's rule, with its sign, while strtold converts
// nothing there and answers +0; other texts it stops early in are no
// reference at all (nullopt).
inline std::optional<ExtendedResult> hardwareDecimal(const std::string& plain)
{
    char* end = nullptr;
    const long double h = std::strtold(plain.c_str(), &end);
    if (end != plain.c_str() + plain.size()) {
        if (plain.find('.') == std::string::npos || plain.find_first_of("0123456789") != std::string::npos)
            return std::nullopt;
        const std::size_t sign = plain.find_first_not_of(' ');
        const bool negative = sign != std::string::npos && plain[sign] == '-';
        return ExtendedResult{Extended(negative ? -0.0 : 0.0)};
    }
    if (std::isinf(h))
        return ExtendedResult{{}, Status::overflow};
    return ExtendedResult{fromHardware(h)};
}

// Operands that find the corners: random bit patterns over the whole range,
// subnormals, the largest values, integers near 2^63, powers of ten, and
// neighbours of one another (ties and cancellations).
class OperandSource {
public:
    explicit OperandSource(std::uint64_t seed) : random_(seed) {}

    std::uint64_t bits() { return random_(); }

    Extended next()
    {
        const bool negative = (bits() & 1) != 0;
        switch (bits() % 10) {
        case 0:  // anywhere in the range
            return Extended::fromBits(negative, static_cast<std::uint16_t>(bits() % 32767),
                                      bits() | (std::uint64_t(1) << 63));
        case 1:  // subnormal, often tiny
            return Extended::fromBits(negative, 0, bits() >> (bits() % 64));
        case 2:  // near the top
            return Extended::fromBits(negative, static_cast<std::uint16_t>(32766 - bits() % 4), ~(bits() % 16));
        case 3:  // integers around 2^63, and halves near them
            return Extended::fromBits(negative, static_cast<std::uint16_t>(16383 + 61 + bits() % 3),
                                      bits() | (std::uint64_t(1) << 63));
        case 4: {  // powers of ten
            const Extended p = powerOfTen(static_cast<int>(bits() % 9865) - 4951);
            return negative ? -p : p;
        }
        case 5:  // short significands: exact halves and ties
            return Extended::fromBits(negative, static_cast<std::uint16_t>(16383 + bits() % 200 - 100),
                                      (bits() % 256 | 0x80) << 56 | (bits() % 2));
        case 6:  // a neighbour of the previous operand
            return Extended::fromBits(previous_.negative() != (bits() % 4 == 0),
                                      static_cast<std::uint16_t>(previous_.biasedExponent() + bits() % 3),
                                      previous_.significand() ^ (bits() % 8));
        case 7: {  // doubles, as the program's stored values are
            const Extended d(std::ldexp(static_cast<double>(bits() >> 11), static_cast<int>(bits() % 2100) - 1128));
            return negative ? -d : d;
        }
        case 8:  // near the smallest normal numbers
            return Extended::fromBits(negative, static_cast<std::uint16_t>(bits() % 3),
                                      bits() | (std::uint64_t(1) << 63));
        default:
            return Extended::fromBits(negative, 0, 0);
        }
    }

    Extended nextRemembered()
    {
        previous_ = next();
        // Only canonical encodings: no infinities, unnormals or pseudo-denormals.
        std::uint16_t exponent = previous_.biasedExponent();
        std::uint64_t significand = previous_.significand();
        if (exponent >= 0x7fff)
            exponent = 0x7ffe;
        if (exponent == 0 && (significand >> 63) != 0)
            exponent = 1;
        if (exponent != 0)
            significand |= std::uint64_t(1) << 63;
        previous_ = Extended::fromBits(previous_.negative(), exponent, significand);
        return previous_;
    }

    // A decimal text of up to 30 digits with an optional mark and an
    // exponent up to +-5000, and the same text with '.' for strtold.
    std::pair<std::string, std::string> decimalText()
    {
        std::string digits;
        const int count = 1 + static_cast<int>(bits() % 30);
        for (int i = 0; i < count; ++i)
            digits += static_cast<char>('0' + bits() % 10);
        std::string withComma = (bits() % 4 == 0) ? "-" : "";
        const std::size_t mark = bits() % (digits.size() + 2);
        if (mark <= digits.size())
            withComma += digits.substr(0, mark) + "," + digits.substr(mark);
        else
            withComma += digits;
        if (bits() % 4 != 0)
            withComma += "E" + std::to_string(static_cast<int>(bits() % 10001) - 5000);
        std::string withPoint = withComma;
        for (char& c : withPoint)
            if (c == ',')
                c = '.';
        return {withComma, withPoint};
    }

private:
    Extended powerOfTen(int p)
    {
        if (powersOfTen_.empty())
            for (int k = -4951; k <= 4913; ++k)
                powersOfTen_.push_back(decimalToExtended(false, "1", k).value);
        return powersOfTen_[static_cast<std::size_t>(p + 4951)];
    }

    std::vector<Extended> powersOfTen_;
    std::mt19937_64 random_;
    Extended previous_;
};

}  // namespace talvenor::x87
