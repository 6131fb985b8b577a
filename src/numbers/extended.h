#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>

namespace talvenor {

// The program's extended precision, the same on every processor: the 80-bit
// format's 64-bit significand (integer bit explicit) and 15-bit exponent,
// subnormals included, every operation rounded to nearest with ties to even.
// Computed in integer arithmetic, so x86, ARM and WebAssembly give the same
// bits as the x87 FPU does. Holds finite values only: where the hardware would
// produce an infinity or a NaN, the operation reports a Status instead.
class Extended {
public:
    static constexpr int exponentBias = 16383;
    static constexpr int maxBiasedExponent = 32766;

    constexpr Extended() = default;  // +0
    Extended(std::int32_t value);
    Extended(std::int64_t value);
    Extended(double value);
    // Exact where long double is the x87 format or a double; elsewhere
    // (binary128) rounded to nearest. Lets literals like 0.75L stand for
    // values that all formats hold exactly. Beyond the extended range it
    // throws the overflow Failure.
    Extended(long double value);

    static constexpr Extended fromBits(bool negative, std::uint16_t biasedExponent, std::uint64_t significand)
    {
        Extended x;
        x.negative_ = negative;
        x.exponent_ = biasedExponent;
        x.significand_ = significand;
        return x;
    }

    constexpr bool negative() const { return negative_; }
    constexpr std::uint16_t biasedExponent() const { return exponent_; }
    constexpr std::uint64_t significand() const { return significand_; }
    constexpr bool isZero() const { return significand_ == 0; }

    Extended operator-() const { return fromBits(!negative_, exponent_, significand_); }

    // Numeric comparison: +0 equals -0.
    friend bool operator==(const Extended& a, const Extended& b);
    friend std::partial_ordering operator<=>(const Extended& a, const Extended& b);

private:
    bool negative_ = false;
    std::uint16_t exponent_ = 0;
    std::uint64_t significand_ = 0;
};

// Not named abs: an unqualified abs(double) would find ::abs(int) first.
Extended absolute(Extended x);

// Writes the value with 21 significant digits, for test diagnostics.
std::ostream& operator<<(std::ostream& out, const Extended& x);

// What an operation met instead of a finite result.
enum class Status { ok, overflow, invalid, divisionByZero };

struct ExtendedResult {
    Extended value;
    Status status = Status::ok;
};

// The raw operations: the correctly rounded result, or the status where the
// hardware would have produced an infinity or a NaN.
ExtendedResult addRaw(Extended a, Extended b);
ExtendedResult subRaw(Extended a, Extended b);
ExtendedResult mulRaw(Extended a, Extended b);
ExtendedResult divRaw(Extended a, Extended b);

struct DoubleResult {
    double value = 0;
    Status status = Status::ok;
};
DoubleResult toDoubleRaw(Extended x);

// Nearest integer, halves to even; invalid from a magnitude of 2^63 on.
struct IntegerResult {
    std::int64_t value = 0;
    Status status = Status::ok;
};
IntegerResult roundToInteger(Extended x);

// Checked operations: a division by zero, 0 / 0 and an overflow throw the
// matching Failure instead of producing an infinity or a NaN.
Extended add(Extended a, Extended b);
Extended sub(Extended a, Extended b);
Extended mul(Extended a, Extended b);
Extended div(Extended a, Extended b);
// Storing an extended value into a double may overflow too.
double toDouble(Extended x);

}  // namespace talvenor
