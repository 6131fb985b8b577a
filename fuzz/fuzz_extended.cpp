// The portable extended type against the x87 FPU, bit for bit: two operands
// from the first 20 bytes through every operation and conversion, and the
// rest as a decimal text against glibc's strtold.

#include "numbers/conversions.h"
#include "numbers/failure.h"
#include "fuzz_checks.h"
#include "support/x87_reference.h"

using namespace talvenor;
using namespace talvenor::x87;
using talvenor::fuzz::check;

namespace {

// Ten bytes as a canonical encoding: no infinities, NaNs, unnormals or
// pseudo-denormals.
Extended operand(const unsigned char* p)
{
    std::uint64_t significand = 0;
    std::uint16_t top = 0;
    std::memcpy(&significand, p, 8);
    std::memcpy(&top, p + 8, 2);
    std::uint16_t exponent = top & 0x7fff;
    if (exponent == 0x7fff)
        exponent = 0x7ffe;
    if (exponent == 0 && (significand >> 63) != 0)
        exponent = 1;
    if (exponent != 0)
        significand |= std::uint64_t(1) << 63;
    return Extended::fromBits((top & 0x8000) != 0, exponent, significand);
}

void checkText(const std::string& text)
{
    std::string plain = text;
    for (char& c : plain)
        if (c == ',')
            c = '.';
    ExtendedResult mine;
    try {
        mine = {toDecimal(text, RegionalSettings::german())};
    } catch (const Failure&) {
        mine = {{}, Status::overflow};
    }
    // strtold reads hexadecimal, "inf" and "nan" too, and stops early
    // where the conversion refuses: compare only texts of the one grammar.
    const bool plainDecimal = plain.find_first_not_of("0123456789.eE+- ") == std::string::npos;
    if (!plainDecimal || mine.status != Status::ok)
        return;
    const std::optional<ExtendedResult> reference = hardwareDecimal(plain);
    if (reference)
        check(sameResult(mine, *reference), "decimal text matches strtold");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    if (size < 20)
        return 0;
    const Extended a = operand(data);
    const Extended b = operand(data + 10);
    for (Op op : {Op::add, Op::sub, Op::mul, Op::div})
        check(sameResult(portable(op, a, b), hardware(op, a, b)), "arithmetic matches the x87");
    check(sameResult(toDoubleRaw(a), hardwareToDouble(a)), "to double matches the x87");
    const IntegerResult mine = roundToInteger(a);
    const IntegerResult x87 = hardwareRoundToInteger(a);
    check(mine.status == x87.status && mine.value == x87.value, "integer rounding matches the x87");
    if (!a.isZero()) {
        const DecimalDigits digits = significantDigits(a, 18);
        const DecimalDigits reference = hardwareDigits(a, 18);
        check(digits.digits == reference.digits && digits.exponent == reference.exponent, "digits match");
    }
    checkText(std::string(reinterpret_cast<const char*>(data + 20), size - 20));
    return 0;
}
