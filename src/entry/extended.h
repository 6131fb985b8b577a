#pragma once

#include <limits>

namespace talvenor {

// All arithmetic between stored values runs in the x87 80-bit format.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "Talvenor needs long double with a 64-bit mantissa (x87 extended)");
static_assert(std::numeric_limits<double>::digits == 53);

// Checked operations: a division by zero, 0 / 0 and an overflow throw the
// matching Failure instead of producing an infinity or a NaN.
Extended add(Extended a, Extended b);
Extended sub(Extended a, Extended b);
Extended mul(Extended a, Extended b);
Extended div(Extended a, Extended b);
// Storing an extended value into a double may overflow too.
double toDouble(Extended x);

}  // namespace talvenor
