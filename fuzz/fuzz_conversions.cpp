// The conversions either return a value or fail with the exact conversion
// message naming the whole text.

#include "numbers/conversions.h"
#include "entry/entry_rules.h"
#include "numbers/failure.h"
#include "fuzz_checks.h"

#include <cmath>
#include <cstdlib>

using namespace talvenor;
using talvenor::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const RegionalSettings settings{(data[0] & 1) ? ',' : '.', "dd.MM.yyyy"};
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    try {
        toInteger(text);
    } catch (const Failure& f) {
        check(f.message == "'" + text + "' is not a valid integer value", "integer conversion message");
    }
    // A text the integer rule produced is refused only above 2147483647.
    const std::string clean = integerEntryRule(text);
    try {
        const auto value = toInteger(clean);
        check(std::to_string(value) == clean, "integer conversion of a clean text");
    } catch (const Failure&) {
        check(clean.size() > 10 || (clean.size() == 10 && clean > "2147483647"), "clean integer refused");
    }

    try {
        const Extended value = toDecimal(text, settings);
        // Canonical: normal numbers with the integer bit, subnormals without.
        check(value.biasedExponent() < 0x7fff && (value.biasedExponent() == 0) == (value.significand() >> 63 == 0),
              "decimal conversion canonical");
    } catch (const Failure& f) {
        check(f.message == "'" + text + "' is not a valid floating point value", "decimal conversion message");
    }
    return 0;
}
