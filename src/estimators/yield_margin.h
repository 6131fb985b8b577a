#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace talvenor {

// The t distribution's 97.5 % quantile for the given degrees of freedom
// (at least 1): tabulated to four decimals up to 30, then 1.96 + 2.4/df,
// which stays within 0.0021 of the true value (the most at 31).
double tQuantile975(std::int64_t degreesOfFreedom);

// How far the yield can be trusted from the spread of the weighed plants.
// Only + − × ÷ and sqrt on doubles, so every processor gives the same bits.
struct YieldMargin {
    std::int64_t plants = 0;
    double mean = 0;  // g per plant
    double standardDeviation = 0;  // g, sample (n − 1)
    double variation = 0;  // CV, a fraction
    double t = 0;  // t(0.975, n − 1)
    double relative = 0;  // the 95 % half-width as a fraction of the yield
    double absolute = 0;  // the same in dt/ha
    std::int64_t plantsForFivePercent = 0;
};

// The masses as the calculation sums them per plant (main plant plus side
// shoots), and the yield as the panel displays it. Fewer than 3 plants, a
// mean of 0 or a negative mass give a German reason instead.
std::variant<YieldMargin, std::string> yieldMargin(std::span<const double> masses, double yield);

}  // namespace talvenor
