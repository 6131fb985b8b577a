#include "estimators/yield_margin.h"

#include <array>
#include <cmath>

namespace talvenor {

namespace {

constexpr std::array<double, 30> tTable{
    12.7062, 4.3027, 3.1824, 2.7764, 2.5706, 2.4469, 2.3646, 2.3060, 2.2622, 2.2281,
    2.2010,  2.1788, 2.1604, 2.1448, 2.1314, 2.1199, 2.1098, 2.1009, 2.0930, 2.0860,
    2.0796,  2.0739, 2.0687, 2.0639, 2.0595, 2.0555, 2.0518, 2.0484, 2.0452, 2.0423,
};

// The margin itself needs three plants, so no smaller sample is advised
// even where the spread alone would allow two.
constexpr std::int64_t fewestPlants = 3;

double halfWidth(double variation, std::int64_t plants)
{
    return tQuantile975(plants - 1) * variation / std::sqrt(static_cast<double>(plants));
}

std::int64_t plantsForFivePercent(double variation)
{
    // t is above 1.96 everywhere, so no n' below (1.96 · CV / 0.05)² can do;
    // starting just below that bound skips the iterations that must fail.
    // The half-width falls with n', so the first n' that does is the smallest.
    const double bound = 39.2 * variation;
    std::int64_t n = fewestPlants;
    const double start = std::floor(bound * bound) - 2;
    if (start > static_cast<double>(n))
        n = static_cast<std::int64_t>(start);
    while (halfWidth(variation, n) > 0.05)
        ++n;
    return n;
}

}  // namespace

double tQuantile975(std::int64_t degreesOfFreedom)
{
    if (degreesOfFreedom <= static_cast<std::int64_t>(tTable.size()))
        return tTable[degreesOfFreedom - 1];
    return 1.96 + 2.4 / static_cast<double>(degreesOfFreedom);
}

std::variant<YieldMargin, std::string> yieldMargin(std::span<const double> masses, double yield)
{
    if (masses.size() < fewestPlants)
        return std::string("Für die Spanne des Ertrags sind mindestens 3 Pflanzen nötig.");
    double sum = 0;
    for (double m : masses) {
        if (!(m >= 0))
            return std::string("Für die Spanne des Ertrags darf keine Masse negativ sein.");
        sum += m;
    }
    YieldMargin r;
    r.plants = static_cast<std::int64_t>(masses.size());
    const double n = static_cast<double>(r.plants);
    r.mean = sum / n;
    if (r.mean == 0)
        return std::string("Ohne Masse der Pflanzen gibt es keine Spanne des Ertrags.");
    double squares = 0;
    for (double m : masses)
        squares += (m - r.mean) * (m - r.mean);
    r.standardDeviation = std::sqrt(squares / (n - 1));
    r.variation = r.standardDeviation / r.mean;
    r.t = tQuantile975(r.plants - 1);
    r.relative = halfWidth(r.variation, r.plants);
    r.absolute = r.relative * yield;
    r.plantsForFivePercent = plantsForFivePercent(r.variation);
    return r;
}

}  // namespace talvenor
