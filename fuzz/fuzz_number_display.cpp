// The number display of any finite double is well formed and parses back,
// with the same separator, to within 15 significant digits.

#include "numbers/conversions.h"
#include "numbers/display.h"
#include "numbers/rounding.h"
#include "numbers/failure.h"
#include "fuzz_checks.h"
#include "support/caption_grammar.h"

#include <cfloat>
#include <cmath>
#include <cstring>

using namespace talvenor;
using talvenor::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    if (size < 9)
        return 0;
    const char sep = (data[0] & 1) ? ',' : '.';
    double x = 0;
    std::memcpy(&x, data + 1, sizeof x);
    if (!std::isfinite(x))
        return 0;

    const std::string shown = numberDisplay(x, sep);
    check(!shown.empty(), "display never empty");
    check(testing::wellFormedNumber(shown, sep), "display well formed");
    const Extended back = toDecimal(shown, RegionalSettings{sep, "dd.MM.yyyy"});
    const Extended error = absolute(sub(back, x));
    check(error <= mul(absolute(x), 1e-14) || error <= 5e-324, "display parses back");

    // The rounding to one decimal either fails as an invalid operation or
    // gives a value whose display has at most one decimal below |x| < 1e14.
    try {
        const double rounded = roundToOneDecimal(x);
        check(std::isfinite(rounded), "rounding finite");
        const std::string r = numberDisplay(rounded, sep);
        const auto point = r.find(sep);
        if (std::fabs(x) < 1e14 && std::fabs(x) >= 0.1)
            check(point == std::string::npos || r.size() - point - 1 <= 1, "one decimal at most");
    } catch (const Failure& f) {
        check(f == invalidOperation(), "rounding fails only as invalid operation");
    }
    return 0;
}
