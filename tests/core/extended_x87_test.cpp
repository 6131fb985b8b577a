// The portable extended type against the x87 FPU, bit for bit, on seeded
// random and corner-case operands. TALVENOR_X87_CASES sets the number of
// cases per operation (10 million unless set).

#include "numbers/conversions.h"
#include "numbers/failure.h"
#include "numbers/rounding.h"
#include "support/x87_reference.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace talvenor {
namespace {

using namespace x87;

// Lets a quick run use fewer cases. The value applies to each loop separately, so the total work
// is a multiple of it.
long cases()
{
    const char* set = std::getenv("TALVENOR_X87_CASES");
    return set ? std::atol(set) : 10'000'000;
}

// Fixed, so a reported difference comes back on the next run. Each test adds its own offset, 0 to
// 3 for the operations and 10 to 14 for the conversions, to start from a different seed.
constexpr std::uint64_t seed = 20261214;

// Counts differences, reporting the first few in full.
class Differences {
public:
    // Takes a callable in place of a finished string, so the text is built for reported
    // differences and not for millions of matching cases. It is called before check returns, which
    // lets the callers capture their locals by reference.
    template <class Describe>
    void check(bool same, Describe describe)
    {
        if (same)
            return;
        // The count goes on after the fifth report, so the final check still gives the full
        // number.
        if (++count_ <= 5)
            ADD_FAILURE() << describe();
    }
    // Ends the test with the total when the object leaves scope. EXPECT is needed, as GoogleTest's
    // ASSERT macros cannot be used in a destructor.
    ~Differences() { EXPECT_EQ(count_, 0); }

private:
    long count_ = 0;
};

// Prints sign, exponent and significand in hexadecimal, because a decimal form could hide a
// difference in the last bit. 1.0 gives "+3fff:8000000000000000".
std::string show(Extended x)
{
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%s%04x:%016llx", x.negative() ? "-" : "+", x.biasedExponent(),
                  static_cast<unsigned long long>(x.significand()));
    return buffer;
}

// For a failed operation the value carries no meaning, so the status number is shown instead.
std::string show(const ExtendedResult& r)
{
    return r.status == Status::ok ? show(r.value) : "status " + std::to_string(static_cast<int>(r.status));
}

class Arithmetic : public ::testing::TestWithParam<Op> {};

TEST_P(Arithmetic, MatchesTheX87BitForBit)
{
    OperandSource source(seed + static_cast<int>(GetParam()));
    Differences differences;
    for (long i = 0; i < cases(); ++i) {
        // The operands are drawn in two statements to fix their order. As arguments of one call
        // they could be evaluated either way round, and the same seed would give different cases.
        const Extended a = source.nextRemembered();
        const Extended b = source.nextRemembered();
        const ExtendedResult mine = portable(GetParam(), a, b);
        const ExtendedResult x87 = hardware(GetParam(), a, b);
        differences.check(sameResult(mine, x87),
                          [&] { return show(a) + " op " + show(b) + ": " + show(mine) + ", x87 " + show(x87); });
    }
}

std::string opName(const ::testing::TestParamInfo<Op>& info)
{
    // Indexed by the enum's number, so the order here must follow that of Op.
    static const char* const names[] = {"add", "sub", "mul", "div"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(X87, Arithmetic, ::testing::Values(Op::add, Op::sub, Op::mul, Op::div), opName);

TEST(X87Conversions, ToDoubleAndTheIntegerRoundingMatch)
{
    OperandSource source(seed + 10);
    Differences differences;
    for (long i = 0; i < cases(); ++i) {
        const Extended x = source.nextRemembered();
        differences.check(sameResult(toDoubleRaw(x), hardwareToDouble(x)), [&] { return "to double " + show(x); });
        const IntegerResult mine = roundToInteger(x);
        const IntegerResult x87 = hardwareRoundToInteger(x);
        // The value is compared even when both sides report a failure, so both must leave the same
        // number there.
        differences.check(mine.status == x87.status && mine.value == x87.value,
                          [&] { return "integer rounding " + show(x); });
    }
}

TEST(X87Conversions, FromDoubleAndIntegersAreExact)
{
    OperandSource source(seed + 11);
    Differences differences;
    for (long i = 0; i < cases(); ++i) {
        const std::uint64_t bits = source.bits();
        double d = 0;
        // Copies random bits into a double, which reaches subnormals and extreme exponents that a
        // random number from a range would hardly hit. The patterns for infinity and NaN are
        // skipped below.
        std::memcpy(&d, &bits, 8);
        if (std::isfinite(d))
            differences.check(sameBits(Extended(d), fromHardware(d)),
                              [&] { return "from double " + std::to_string(d); });
        // The second draw chooses a shift of 0 to 63, so that short integers are tried as well as
        // long ones. The left operand of >> is evaluated first since C++17, which keeps the
        // sequence repeatable.
        const auto i64 = static_cast<std::int64_t>(source.bits() >> (source.bits() % 64));
        differences.check(sameBits(Extended(i64), fromHardware(static_cast<long double>(i64))),
                          [&] { return "from int64 " + std::to_string(i64); });
        const auto i32 = static_cast<std::int32_t>(source.bits());
        differences.check(sameBits(Extended(i32), fromHardware(static_cast<long double>(i32))),
                          [&] { return "from int32 " + std::to_string(i32); });
        // The low half of the rounded integer must equal plain truncation modulo 2^32: for 2^32 +
        // 5 both sides give 5.
        differences.check(low32(integerRound(i64)) == static_cast<std::int32_t>(static_cast<std::uint32_t>(i64)),
                          [&] { return "low 32 bits of " + std::to_string(i64); });
    }
}

// The rounding to one decimal, step by step in hardware as it used to be.
TEST(X87Conversions, RoundingToOneDecimalMatches)
{
    OperandSource source(seed + 12);
    Differences differences;
    for (long i = 0; i < cases(); ++i) {
        const DoubleResult asDouble = toDoubleRaw(source.nextRemembered());
        // An operand too large for a double is replaced by 1.0, so the case still runs.
        const double x = asDouble.status == Status::ok ? asDouble.value : 1.0;
        // Both sides become text, either the number or the failure's message, so one comparison
        // covers values and errors. std::to_string shows six decimals, enough for a result with
        // one.
        std::string mine;
        try {
            mine = std::to_string(roundToOneDecimal(x));
        } catch (const Failure& f) {
            mine = f.message;
        }
        std::string x87;
        // The steps are division by 0.1, rounding to an integer, multiplication by 0.1 and
        // narrowing to double. 2.34 gives about 23.4, then 23, then 2.3. The 0.1 is the double
        // constant, not the closer extended tenth, and this matters for bit-exact results.
        const ExtendedResult q = hardware(Op::div, x, 0.1);
        // After a failed division the default result is a placeholder; the condition below looks
        // at q's status first.
        const IntegerResult n = q.status == Status::ok ? hardwareRoundToInteger(q.value) : IntegerResult{};
        if (q.status != Status::ok || n.status != Status::ok) {
            x87 = q.status == Status::overflow ? overflow().message : invalidOperation().message;
        } else {
            const ExtendedResult product = hardware(Op::mul, n.value, 0.1);
            const DoubleResult r =
                product.status == Status::ok ? hardwareToDouble(product.value) : DoubleResult{0, product.status};
            // Failures of the product and of the narrowing both end here as an overflow.
            x87 = r.status == Status::ok ? std::to_string(r.value) : overflow().message;
        }
        differences.check(mine == x87,
                          [&] { return "one decimal of " + std::to_string(x) + ": " + mine + ", x87 " + x87; });
    }
}

TEST(X87Conversions, DecimalTextsMatchStrtold)
{
    OperandSource source(seed + 13);
    Differences differences;
    const RegionalSettings german = RegionalSettings::german();
    for (long i = 0; i < cases(); ++i) {
        // The same number in two spellings: text for the German conversion, plain for strtold.
        const auto [text, plain] = source.decimalText();
        ExtendedResult mine;
        try {
            mine = {toDecimal(text, german)};
        } catch (const Failure&) {
            // The generated texts are well-formed numbers, so a Failure is taken to mean overflow
            // and is compared with the hardware's status as such.
            mine = {{}, Status::overflow};
        }
        // Every generated text has a digit, so strtold reads it whole.
        const ExtendedResult x87 = hardwareDecimal(plain).value_or(ExtendedResult{{}, Status::invalid});
        differences.check(sameResult(mine, x87), [&] { return text + ": " + show(mine) + ", x87 " + show(x87); });
    }
}

TEST(X87Conversions, EighteenDigitsMatchTheLibrary)
{
    OperandSource source(seed + 14);
    Differences differences;
    for (long i = 0; i < cases(); ++i) {
        const Extended x = source.nextRemembered();
        // Zero has no first significant digit, so there is no digit string and exponent to
        // compare.
        if (x.isZero())
            continue;
        const DecimalDigits mine = significantDigits(x, 18);
        const DecimalDigits x87 = hardwareDigits(x, 18);
        // Both parts are needed: rounding 9.99... up to 10 changes the exponent as well as the
        // digits.
        differences.check(mine.digits == x87.digits && mine.exponent == x87.exponent, [&] {
            return show(x) + ": " + mine.digits + "e" + std::to_string(mine.exponent) + ", x87 " + x87.digits + "e" +
                   std::to_string(x87.exponent);
        });
    }
}

}  // namespace
}  // namespace talvenor
