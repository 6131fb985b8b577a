#pragma once

#include "estimators/yield_margin.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace talvenor {

// The least-squares line of a field's dry matter over time or over the
// temperature sum, and how far its slope can be trusted: both forecasts take
// their day and its range from here, so that the two cannot drift apart.
struct LineFit {
    double meanX = 0;  // the line passes through the points' centre
    double meanY = 0;
    double sxx = 0;  // 0: all points on one x, and no slope
    double slope = 0;
    // Three or more points over more than one x: the 97.5 % quantile of t
    // with n - 2 degrees of freedom times the slope's standard error.
    std::optional<double> spread;
    double steep() const { return slope + spread.value_or(0); }
    double flat() const { return slope - spread.value_or(0); }
};

// Points x(i), y(i) for i below count; count is at least one.
template <class X, class Y>
LineFit fitLine(std::size_t count, X x, Y y)
{
    LineFit f;
    if (count == 0)
        return f;
    const double k = static_cast<double>(count);
    double sumX = 0, sumY = 0;
    for (std::size_t i = 0; i < count; ++i)
        sumX += x(i), sumY += y(i);
    f.meanX = sumX / k;
    f.meanY = sumY / k;
    double sxy = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double dx = x(i) - f.meanX;
        f.sxx += dx * dx;
        sxy += dx * (y(i) - f.meanY);
    }
    if (f.sxx == 0)
        return f;
    f.slope = sxy / f.sxx;
    if (count >= 3) {
        double squares = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const double e = y(i) - (f.meanY + f.slope * (x(i) - f.meanX));
            squares += e * e;
        }
        const double error = std::sqrt(squares / (k - 2) / f.sxx);
        f.spread = tQuantile975(static_cast<std::int64_t>(count) - 2) * error;
    }
    return f;
}

}  // namespace talvenor
