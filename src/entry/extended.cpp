/*
 * Computes each operation in long double and passes the result through one check, so an infinity
 * or a NaN leaves as a thrown failure.
 */
#include "entry/extended.h"

#include "entry/failure.h"

#include <cmath>

namespace talvenor {

namespace {
Extended finite(Extended r)
{
    if (std::isinf(r))
        throw overflow();
    if (std::isnan(r))
        throw invalidOperation();
    return r;
}
}  // namespace

Extended add(Extended a, Extended b) { return finite(a + b); }
Extended sub(Extended a, Extended b) { return finite(a - b); }
Extended mul(Extended a, Extended b) { return finite(a * b); }

Extended div(Extended a, Extended b)
{
    // Tested before dividing, because x / 0 gives an infinity that finite would report as an
    // overflow.
    if (b == 0)
        throw a == 0 ? invalidOperation() : divisionByZero();
    return finite(a / b);
}

double toDouble(Extended x)
{
    // A finite extended value beyond the double range, such as 1e400, turns infinite here.
    const double d = static_cast<double>(x);
    if (std::isinf(d))
        throw overflow();
    return d;
}

}  // namespace talvenor
