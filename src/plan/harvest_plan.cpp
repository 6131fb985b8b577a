#include "plan/harvest_plan.h"

#include "weather/weather_texts.h"

#include <algorithm>
#include <cmath>
#include <queue>

namespace talvenor {

namespace {

// About 270,000 years from 1970 either way: a day beyond is no season's,
// and the bound keeps every difference of days far from overflowing.
constexpr std::int64_t farthestDay = 100'000'000;

std::int64_t hundredths(double hectares)
{
    return static_cast<std::int64_t>(std::llround(hectares * 100));
}

std::string whole(double v)
{
    return std::to_string(static_cast<long long>(v));
}

}  // namespace

std::variant<HarvestPlan, std::string> planHarvest(std::span<const PlanField> fields, double capacity)
{
    if (!(capacity > 0 && capacity <= largestChopperCapacity) || hundredths(capacity) == 0)
        return weatherText(WeatherText::PlanCapacityInvalid, {whole(largestChopperCapacity)});
    if (fields.empty())
        return std::string(weatherText(WeatherText::PlanNoFields));
    if (fields.size() > mostPlanFields)
        return weatherText(WeatherText::PlanTooManyFields, {std::to_string(mostPlanFields)});
    const auto readyDay = [&](const PlanField& f) {
        return f.notBefore ? std::max(f.targetDay, *f.notBefore) : f.targetDay;
    };
    std::int64_t firstTarget = readyDay(fields[0]), lastTarget = firstTarget;
    std::int64_t totalArea = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto& f = fields[i];
        // The name the advisor knows the field by; a position only where it has none.
        const std::string number = f.name.empty() ? std::to_string(i + 1) : "„" + f.name + "“";
        if (!(f.area > 0 && f.area <= largestPlanArea) || hundredths(f.area) == 0)
            return weatherText(WeatherText::PlanAreaInvalid, {number, whole(largestPlanArea)});
        if (!(f.yield >= 0 && f.yield <= largestPlanYield))
            return weatherText(WeatherText::PlanYieldInvalid, {number, whole(largestPlanYield)});
        if (f.targetDay < -farthestDay || f.targetDay > farthestDay || f.upperDay < -farthestDay ||
            f.upperDay > farthestDay)
            return weatherText(WeatherText::PlanDayInvalid, {number});
        if (f.notBefore && (*f.notBefore < -farthestDay || *f.notBefore > farthestDay))
            return weatherText(WeatherText::PlanDayInvalid, {number});
        if (f.upperDay < f.targetDay)
            return weatherText(WeatherText::PlanWindowInvalid, {number});
        firstTarget = std::min(firstTarget, readyDay(f));
        lastTarget = std::max(lastTarget, readyDay(f));
        totalArea += hundredths(f.area);
    }
    // No plan is longer than the wait for the last field plus the chopping
    // of all; checked before a day is made.
    const std::int64_t perDay = hundredths(capacity);
    if (lastTarget - firstTarget > longestPlan || (totalArea + perDay - 1) / perDay > longestPlan)
        return weatherText(WeatherText::PlanTooLong, {std::to_string(longestPlan)});

    std::vector<std::size_t> byTarget(fields.size());
    for (std::size_t i = 0; i < byTarget.size(); ++i)
        byTarget[i] = i;
    std::stable_sort(byTarget.begin(), byTarget.end(),
                     [&](std::size_t a, std::size_t b) { return readyDay(fields[a]) < readyDay(fields[b]); });
    // The ready fields, the first to pass 35 % on top.
    auto later = [&](std::size_t a, std::size_t b) {
        const auto& x = fields[a];
        const auto& y = fields[b];
        if (x.upperDay != y.upperDay)
            return x.upperDay > y.upperDay;
        if (x.targetDay != y.targetDay)
            return x.targetDay > y.targetDay;
        return a > b;
    };
    std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(later)> ready(later);

    HarvestPlan plan;
    plan.fields.reserve(fields.size());
    std::size_t arrived = 0;
    std::int64_t left = 0;  // of the field begun, in hundredths of a hectare
    for (std::int64_t day = firstTarget; arrived < byTarget.size() || !ready.empty() || left > 0; ++day) {
        while (arrived < byTarget.size() && readyDay(fields[byTarget[arrived]]) <= day)
            ready.push(byTarget[arrived++]);
        PlanDay today;
        today.day = day;
        std::int64_t room = perDay;
        while (room > 0 && (left > 0 || !ready.empty())) {
            if (left == 0) {
                const std::size_t next = ready.top();
                ready.pop();
                plan.fields.push_back({next, day, day, false});
                left = hundredths(fields[next].area);
            }
            PlannedField& current = plan.fields.back();
            const std::int64_t cut = std::min(room, left);
            const double area = static_cast<double>(cut) / 100;
            const double tonnes = fields[current.field].yield * area / 10;
            today.shares.push_back({current.field, area, tonnes});
            today.area += area;
            today.tonnes += tonnes;
            room -= cut;
            left -= cut;
            current.lastDay = day;
            if (day > fields[current.field].upperDay)
                current.late = true;
        }
        if (today.idle())
            ++plan.idleDays;
        plan.days.push_back(std::move(today));
    }
    for (const auto& f : plan.fields)
        plan.lateFields += f.late ? 1 : 0;
    return plan;
}

}  // namespace talvenor
