#include "numbers/civil_date.h"
#include "season/forecast.h"
#include "weather/temperature_sum.h"
#include "weather/weather_forecast.h"
#include "weather/weather_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace talvenor {
namespace {

std::int64_t day(std::int64_t y, unsigned m, unsigned d)
{
    return daysFromCivil({y, m, d});
}

// Days from `from` through `to`, each at `t` °C.
std::vector<DailyTemperatures> constant(std::int64_t from, std::int64_t to, double t)
{
    std::vector<DailyTemperatures> out;
    for (std::int64_t d = from; d <= to; ++d)
        out.push_back({d, t, t, t});
    return out;
}

WeatherForecast forecast(const WeatherForecastInput& in)
{
    auto r = weatherForecast(in);
    if (auto* refusal = std::get_if<std::string>(&r))
        ADD_FAILURE() << *refusal;
    return std::get_if<WeatherForecast>(&r) ? std::get<WeatherForecast>(r) : WeatherForecast{};
}

std::string refusal(const WeatherForecastInput& in)
{
    auto r = weatherForecast(in);
    EXPECT_TRUE(std::holds_alternative<std::string>(r));
    return std::holds_alternative<std::string>(r) ? std::get<std::string>(r) : "";
}

// 15 °C gives 9 °Cd a day, so the published 0.06 points per °Cd give 0.54
// points a day: 28 % on 1 August is 32 % after 66.7 °Cd, on the eighth day.
TEST(WeatherForecast, OneSampleAtConstantFifteenDegrees)
{
    const auto observed = constant(day(2026, 4, 1), day(2026, 8, 1), 15);
    const auto ahead = constant(day(2026, 8, 2), day(2026, 8, 31), 15);
    const SeasonSample samples[] = {{{2026, 8, 1}, 28}};
    WeatherForecastInput in{observed, ahead, 2026, std::nullopt, samples, std::nullopt, 32};
    const auto f = forecast(in);
    EXPECT_EQ(f.method, WeatherMethod::OneSample);
    EXPECT_DOUBLE_EQ(f.slope, 0.06);
    EXPECT_NEAR(f.pointsPerDay, 0.54, 1e-12);
    EXPECT_EQ(f.start, day(2026, 4, 20));
    EXPECT_EQ(f.lastObserved, day(2026, 8, 1));
    EXPECT_EQ(f.lastForecast, day(2026, 8, 31));
    EXPECT_DOUBLE_EQ(f.sumToDate, 9.0 * (day(2026, 8, 1) - day(2026, 4, 20) + 1));
    EXPECT_EQ(f.target.day, day(2026, 8, 9));
    EXPECT_EQ(f.upper.day, day(2026, 8, 14));  // 7 points: 116.7 °Cd, the thirteenth day
    EXPECT_FALSE(f.reached);
    EXPECT_FALSE(f.target.fitEarliest);
    EXPECT_FALSE(f.target.warmestYearDay);  // no earlier year
    EXPECT_EQ(f.filledDays, 0u);
}

TEST(WeatherForecast, ACoolerForecastGivesALaterDay)
{
    const auto observed = constant(day(2026, 4, 1), day(2026, 8, 1), 15);
    const SeasonSample samples[] = {{{2026, 8, 1}, 28}};
    std::int64_t previous = 0;
    for (const double t : {20.0, 16.0, 12.0, 9.0}) {
        SCOPED_TRACE(t);
        const auto ahead = constant(day(2026, 8, 2), day(2026, 10, 31), t);
        const auto f = forecast({observed, ahead, 2026, std::nullopt, samples, std::nullopt, 32});
        EXPECT_GT(f.target.day, previous);
        EXPECT_GT(f.upper.day, f.target.day);
        EXPECT_NEAR(f.pointsPerDay, 0.06 * (t - 6), 1e-12);
        previous = f.target.day;
    }
}

// Without samples, the maturity number's sum to 32 %: at 9 °Cd a day from
// 20 April, the day the sum first reaches it; and 35 % 50 °Cd later.
TEST(WeatherForecast, ReproducesLfLSumsWithoutSamples)
{
    const auto start = day(2026, 4, 20);
    // Last year gives the calendar's mean days after the observed ones.
    const auto observed = constant(day(2025, 1, 1), day(2026, 6, 30), 15);
    const struct {
        int maturity;
        double sum;
    } cases[] = {{190, 1430}, {220, 1430}, {225, 1430}, {230, 1500},
                 {250, 1500}, {255, 1500}, {260, 1570}, {300, 1570}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maturity);
        const auto f = forecast({observed, {}, 2026, std::nullopt, {}, c.maturity, 32});
        EXPECT_EQ(f.method, WeatherMethod::MaturitySum);
        EXPECT_DOUBLE_EQ(f.targetSum, c.sum);
        EXPECT_NEAR(f.upperSum, c.sum + 50, 1e-9);
        EXPECT_EQ(f.target.day, start + static_cast<std::int64_t>(std::ceil(c.sum / 9)) - 1);
        EXPECT_EQ(f.upper.day, start + static_cast<std::int64_t>(std::ceil((c.sum + 50) / 9 - 1e-9)) - 1);
        // The one earlier year is both the coolest and the warmest.
        EXPECT_EQ(f.target.warmestYear, 2025);
        EXPECT_EQ(f.target.coolestYearDay, f.target.day);
    }
    EXPECT_NE(refusal({observed, {}, 2026, std::nullopt, {}, 180, 32}).find("S180"), std::string::npos);
    EXPECT_NE(refusal({observed, {}, 2026, std::nullopt, {}, 310, 32}).find("S190 bis S300"), std::string::npos);
    EXPECT_NE(refusal({observed, {}, 2026, std::nullopt, {}, std::nullopt, 32}).find("Reifezahl"), std::string::npos);
}

TEST(WeatherForecast, CoolestAndWarmestYearsGiveTheRange)
{
    auto observed = constant(day(2024, 4, 1), day(2024, 12, 31), 12);
    const auto warm = constant(day(2025, 4, 1), day(2025, 12, 31), 18);
    const auto season = constant(day(2026, 4, 1), day(2026, 7, 31), 15);
    observed.insert(observed.end(), warm.begin(), warm.end());
    observed.insert(observed.end(), season.begin(), season.end());
    const SeasonSample samples[] = {{{2026, 7, 31}, 25}};
    const auto f = forecast({observed, {}, 2026, std::nullopt, samples, std::nullopt, 32});
    ASSERT_TRUE(f.target.warmestYearDay && f.target.coolestYearDay);
    EXPECT_EQ(*f.target.warmestYear, 2025);
    EXPECT_EQ(*f.target.coolestYear, 2024);
    EXPECT_LT(*f.target.warmestYearDay, f.target.day);  // the mean of 12 and 18 °C is 15 °C
    EXPECT_GT(*f.target.coolestYearDay, f.target.day);
    // 7 points are 116.7 °Cd: 10 days at 18 °C (12 °Cd), 13 at their mean
    // (9 °Cd), 20 at 12 °C (6 °Cd).
    EXPECT_EQ(*f.target.warmestYearDay, day(2026, 8, 10));
    EXPECT_EQ(f.target.day, day(2026, 8, 13));
    EXPECT_EQ(*f.target.coolestYearDay, day(2026, 8, 20));
}

TEST(WeatherForecast, FitsTheSamplesOverTheSum)
{
    const auto observed = constant(day(2025, 1, 1), day(2026, 8, 20), 15);
    // On a line of 0.05 points per °Cd: 9 °Cd a day, 0.45 points a day.
    const auto start = day(2026, 4, 20);
    auto onLine = [&](std::int64_t d) { return 20 + 0.05 * 9 * static_cast<double>(d - day(2026, 8, 1)); };
    const SeasonSample two[] = {{{2026, 8, 1}, onLine(day(2026, 8, 1))}, {{2026, 8, 11}, onLine(day(2026, 8, 11))}};
    auto f = forecast({observed, {}, 2026, std::nullopt, two, 250, 32});
    EXPECT_EQ(f.method, WeatherMethod::Fit);
    EXPECT_NEAR(f.slope, 0.05, 1e-12);
    // 12 points at 0.45 a day: 26.7 days after 1 August.
    EXPECT_EQ(f.target.day, day(2026, 8, 28));
    EXPECT_FALSE(f.target.fitEarliest);  // two points say nothing of their spread
    EXPECT_GE(f.sumToDate, 9.0 * static_cast<double>(day(2026, 8, 20) - start));

    // Five with scatter: a range around the day.
    const SeasonSample five[] = {
        {{2026, 8, 1}, 20.2}, {{2026, 8, 4}, 21.4}, {{2026, 8, 7}, 22.7}, {{2026, 8, 10}, 24.2}, {{2026, 8, 13}, 25.4}};
    f = forecast({observed, {}, 2026, std::nullopt, five, std::nullopt, 32});
    ASSERT_TRUE(f.target.fitEarliest && f.target.fitLatest);
    EXPECT_LT(*f.target.fitEarliest, f.target.day);
    EXPECT_GT(*f.target.fitLatest, f.target.day);
    EXPECT_LE(*f.upper.fitEarliest, f.upper.day);

    // Samples on one day are one sample of their mean.
    const SeasonSample sameDay[] = {{{2026, 8, 1}, 27}, {{2026, 8, 1}, 29}};
    f = forecast({observed, {}, 2026, std::nullopt, sameDay, std::nullopt, 32});
    EXPECT_EQ(f.method, WeatherMethod::OneSample);
    EXPECT_EQ(f.target.day, day(2026, 8, 9));

    // A target already passed is reached on an observed day.
    const SeasonSample ripe[] = {{{2026, 8, 10}, 33}};
    f = forecast({observed, {}, 2026, std::nullopt, ripe, std::nullopt, 32});
    EXPECT_TRUE(f.reached);
    EXPECT_LE(f.target.day, day(2026, 8, 10));
}

TEST(WeatherForecast, GivesNoDateWithItsReason)
{
    const auto observed = constant(day(2025, 1, 1), day(2026, 8, 20), 15);
    const auto season = constant(day(2026, 4, 1), day(2026, 8, 20), 15);
    const SeasonSample flat[] = {{{2026, 8, 1}, 28}, {{2026, 8, 11}, 28}};
    const SeasonSample falling[] = {{{2026, 8, 1}, 29}, {{2026, 8, 11}, 27}};
    const SeasonSample early[] = {{{2026, 4, 10}, 20}};
    const SeasonSample wrong[] = {{{2026, 8, 1}, 120}};
    const SeasonSample slow[] = {{{2026, 8, 20}, 10}};
    const SeasonSample one[] = {{{2026, 8, 1}, 28}};
    const SeasonSample noDay[] = {{{2026, 2, 30}, 28}};
    const auto cold = constant(day(2026, 8, 21), day(2026, 12, 31), 5);
    const auto thisYear = constant(day(2026, 1, 1), day(2026, 8, 20), 15);
    const auto tenDays = constant(day(2026, 8, 21), day(2026, 8, 30), 15);
    const struct {
        const char* what;
        WeatherForecastInput in;
        std::string says;
    } cases[] = {
        {"flat", {observed, {}, 2026, std::nullopt, flat, 250, 32}, "steigt mit der Temperatursumme nicht"},
        {"falling", {observed, {}, 2026, std::nullopt, falling, 250, 32}, "fällt"},
        {"before the start", {observed, {}, 2026, std::nullopt, early, 250, 32}, "vor dem Beginn"},
        {"a share over 100", {observed, {}, 2026, std::nullopt, wrong, 250, 32}, "zwischen 0 und 100"},
        {"no such day", {observed, {}, 2026, std::nullopt, noDay, 250, 32}, "Datum einer Probe"},
        {"a target of 45", {observed, {}, 2026, std::nullopt, one, 250, 45}, "zwischen 28 und 40"},
        {"no other year",
         {season, {}, 2026, std::nullopt, slow, 250, 32},
         "Nach dem 20.08.2026 fehlen Vorhersage und Vorjahre"},
        {"only this year, a high target",
         {thisYear, {}, 2026, std::nullopt, one, 250, 40},
         "Nach dem 20.08.2026 fehlen"},
        {"a forecast, no other year",
         {season, tenDays, 2026, std::nullopt, slow, 250, 32},
         "bis zum 30.08.2026 nicht erreicht"},
        {"sown the year before",
         {observed, {}, 2026, CivilDate{2025, 4, 25}, one, 250, 32},
         "Das Saatdatum 25.04.2025 liegt nicht in der Saison 2026"},
        {"sown the year after", {observed, {}, 2026, CivilDate{2027, 1, 2}, one, 250, 32}, "Saatdatum 02.01.2027"},
        {"sown centuries before", {observed, {}, 2026, CivilDate{1800, 5, 1}, one, 250, 32}, "Saatdatum 01.05.1800"},
        {"too cold for it", {season, cold, 2026, std::nullopt, slow, 250, 32}, "bis zum 31.12.2026 nicht"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(refusal(c.in).find(c.says), std::string::npos) << refusal(c.in);
    }
}

TEST(WeatherForecast, SaysHowManyDaysWereFilled)
{
    auto observed = constant(day(2025, 1, 1), day(2026, 8, 1), 15);
    // Two days of this season without a maximum.
    for (auto& d : observed)
        if (d.day == day(2026, 6, 1) || d.day == day(2026, 6, 2))
            d.max.reset();
    const SeasonSample samples[] = {{{2026, 8, 1}, 28}};
    auto f = forecast({observed, {}, 2026, std::nullopt, samples, std::nullopt, 32});
    EXPECT_EQ(f.filledDays, 2u);
    EXPECT_EQ(f.target.day, day(2026, 8, 9));
    EXPECT_EQ(weatherMethodText(WeatherMethod::Fit), "Temperatursumme, Ausgleichsgerade der Proben");
}

void expectSame(const WeatherForecast& a, const WeatherForecast& b)
{
    EXPECT_EQ(a.method, b.method);
    EXPECT_EQ(a.slope, b.slope);
    EXPECT_EQ(a.targetSum, b.targetSum);
    EXPECT_EQ(a.start, b.start);
    EXPECT_EQ(a.lastObserved, b.lastObserved);
    EXPECT_EQ(a.lastForecast, b.lastForecast);
    EXPECT_EQ(a.sumToDate, b.sumToDate);
    EXPECT_EQ(a.filledDays, b.filledDays);
    EXPECT_EQ(a.pointsPerDay, b.pointsPerDay);
    EXPECT_EQ(a.reached, b.reached);
    for (const auto& [x, y] : {std::pair{a.target, b.target}, std::pair{a.upper, b.upper}}) {
        EXPECT_EQ(x.day, y.day);
        EXPECT_EQ(x.fitEarliest, y.fitEarliest);
        EXPECT_EQ(x.fitLatest, y.fitLatest);
        EXPECT_EQ(x.warmestYearDay, y.warmestYearDay);
        EXPECT_EQ(x.warmestYear, y.warmestYear);
        EXPECT_EQ(x.coolestYearDay, y.coolestYearDay);
        EXPECT_EQ(x.coolestYear, y.coolestYear);
    }
}

// A station prepared once answers every field as the whole input does, and a
// record of centuries gives the days its last two years give.
TEST(WeatherForecast, APreparedStationAnswersEachFieldAlike)
{
    std::vector<DailyTemperatures> observed;
    for (std::int64_t d = day(2023, 1, 1); d <= day(2026, 8, 20); ++d) {
        const double t = 10 + 8 * std::sin(static_cast<double>(d) / 58.1) + static_cast<double>(d % 7) / 3;
        observed.push_back({d, t - 4, t + 4, t});
    }
    observed[400].max.reset();  // a short gap, filled
    observed[401].min.reset();
    const auto ahead = constant(day(2026, 8, 21), day(2026, 8, 30), 17);
    const SeasonSample one[] = {{{2026, 8, 1}, 27}};
    const SeasonSample three[] = {{{2026, 7, 25}, 24}, {{2026, 8, 5}, 27.5}, {{2026, 8, 15}, 29.1}};
    const struct {
        const char* what;
        FieldForecastInput field;
    } cases[] = {
        {"maturity", {ahead, std::nullopt, {}, 250, 32}},
        {"sown in May", {ahead, CivilDate{2026, 5, 2}, one, std::nullopt, 32}},
        {"a fit", {{}, std::nullopt, three, std::nullopt, 33}},
        {"refused", {{}, std::nullopt, {}, std::nullopt, 32}},
    };
    const auto prepared = prepareWeather(observed, 2026);
    ASSERT_TRUE(std::holds_alternative<PreparedWeather>(prepared));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto& f = c.field;
        const auto once = weatherForecast({observed, f.forecast, 2026, f.sown, f.samples, f.maturity, f.target});
        const auto each = weatherForecast(std::get<PreparedWeather>(prepared), f);
        ASSERT_EQ(once.index(), each.index());
        if (const auto* r = std::get_if<std::string>(&once))
            EXPECT_EQ(*r, std::get<std::string>(each));
        else
            expectSame(std::get<WeatherForecast>(once), std::get<WeatherForecast>(each));
    }

    // 245 years of one constant day after day: the same days as two years.
    const auto centuries = constant(day(1782, 1, 1), day(2026, 8, 20), 15);
    const auto twoYears = constant(day(2025, 1, 1), day(2026, 8, 20), 15);
    const auto longRecord = forecast({centuries, {}, 2026, std::nullopt, three, std::nullopt, 32});
    auto shortRecord = forecast({twoYears, {}, 2026, std::nullopt, three, std::nullopt, 32});
    EXPECT_EQ(longRecord.target.warmestYear, 1782);
    EXPECT_EQ(longRecord.target.coolestYear, 1782);
    shortRecord.target.warmestYear = shortRecord.target.coolestYear = 1782;
    shortRecord.upper.warmestYear = shortRecord.upper.coolestYear = 1782;
    expectSame(longRecord, shortRecord);
    EXPECT_TRUE(std::holds_alternative<std::string>(prepareWeather(observed, 1500)));
}

// The latest sample decides whether the target is reached, in this forecast
// as in the straight line over the days; the fit cannot put the day before a
// latest sample still below it, nor after one already past it.
TEST(WeatherForecast, TheLatestSampleDecidesWhetherTheTargetIsReached)
{
    const auto observed = constant(day(2025, 1, 1), day(2026, 8, 20), 15);
    const struct {
        const char* what;
        std::vector<SeasonSample> samples;
        bool reached;
    } cases[] = {
        {"a peak before a lower latest",
         {{{2026, 8, 1}, 28}, {{2026, 8, 4}, 30}, {{2026, 8, 7}, 33}, {{2026, 8, 10}, 31.5}},
         false},
        {"a latest just past it",
         {{{2026, 8, 1}, 30}, {{2026, 8, 4}, 32}, {{2026, 8, 7}, 30.6}, {{2026, 8, 10}, 32.05}},
         true},
        {"a steady rise past it",
         {{{2026, 8, 1}, 28}, {{2026, 8, 4}, 30}, {{2026, 8, 7}, 31.2}, {{2026, 8, 10}, 33}},
         true},
        {"two on the latest day",
         {{{2026, 8, 1}, 28}, {{2026, 8, 7}, 33}, {{2026, 8, 10}, 31}, {{2026, 8, 10}, 32.6}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto f = forecast({observed, {}, 2026, std::nullopt, c.samples, std::nullopt, 32});
        EXPECT_EQ(f.reached, c.reached);
        const std::int64_t latest = day(2026, 8, 10);
        for (const auto d : {std::optional(f.target.day), f.target.fitEarliest, f.target.fitLatest,
                             f.target.warmestYearDay, f.target.coolestYearDay}) {
            EXPECT_TRUE(!d || (c.reached ? *d <= latest : *d >= latest)) << weatherDate(d.value_or(0));
        }
        std::vector<DryMatterPoint> points;
        for (const auto& s : c.samples)
            points.push_back({daysFromCivil(s.date), s.dryMatter});
        const auto line = harvestForecast(points, 32);
        ASSERT_TRUE(std::holds_alternative<HarvestForecast>(line));
        EXPECT_EQ(std::get<HarvestForecast>(line).reached, c.reached);
    }
}

// A sample after the last observed day takes its sum from the forecast's
// days; one after those too is left out and named, and the forecast stands.
TEST(WeatherForecast, SamplesAfterTheWeatherAreLeftOutAndNamed)
{
    const auto observed = constant(day(2025, 1, 1), day(2026, 8, 20), 15);
    const auto ahead = constant(day(2026, 8, 21), day(2026, 8, 30), 15);
    const struct {
        const char* what;
        std::vector<SeasonSample> samples;
        std::optional<int> maturity;
        WeatherMethod method;
        std::vector<std::int64_t> leftOut;
        std::string says;
    } cases[] = {
        {"today's, on a forecast day",
         {{{2026, 8, 10}, 26}, {{2026, 8, 25}, 29.5}},
         std::nullopt,
         WeatherMethod::Fit,
         {},
         ""},
        {"one beyond the forecast",
         {{{2026, 8, 10}, 26}, {{2026, 9, 5}, 30}},
         std::nullopt,
         WeatherMethod::OneSample,
         {day(2026, 9, 5)},
         "Die Probe vom 05.09.2026 liegt nach den Wetterdaten und der Vorhersage"},
        {"all beyond it",
         {{{2026, 9, 5}, 30}, {{2026, 9, 1}, 29}},
         250,
         WeatherMethod::MaturitySum,
         {day(2026, 9, 5), day(2026, 9, 1)},
         "Die Proben vom 05.09.2026, 01.09.2026 liegen nach"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto f = forecast({observed, ahead, 2026, std::nullopt, c.samples, c.maturity, 32});
        EXPECT_EQ(f.method, c.method);
        EXPECT_EQ(f.samplesLeftOut, c.leftOut);
        EXPECT_EQ(samplesLeftOutText(f).find(c.says), 0u) << samplesLeftOutText(f);
        EXPECT_EQ(samplesLeftOutText(f).empty(), c.says.empty());
    }
    // Fifteen days of 9 °Cd apart, partly forecast: 3.5 points over 135 °Cd.
    const SeasonSample today[] = {{{2026, 8, 10}, 26}, {{2026, 8, 25}, 29.5}};
    const auto f = forecast({observed, ahead, 2026, std::nullopt, today, std::nullopt, 32});
    EXPECT_NEAR(f.slope, 3.5 / 135, 1e-12);
    const SeasonSample beyond[] = {{{2026, 9, 5}, 30}};
    EXPECT_NE(refusal({observed, ahead, 2026, std::nullopt, beyond, std::nullopt, 32}).find("Reifezahl"),
              std::string::npos);
}

// An earlier year's long gap cuts its days short there instead of dropping
// the year: it gives a day where its days before the gap get there.
TEST(WeatherForecast, AYearsLongGapEndsItsDaysThere)
{
    const auto warm = constant(day(2025, 4, 1), day(2025, 12, 31), 18);
    const auto season = constant(day(2026, 4, 1), day(2026, 7, 31), 15);
    const SeasonSample samples[] = {{{2026, 7, 31}, 25}};
    const struct {
        const char* what;
        std::int64_t gapFrom, gapTo;
        std::optional<std::int64_t> coolestYear;
    } cases[] = {
        {"in autumn", day(2024, 10, 1), day(2024, 10, 10), 2024},
        {"the day after a week", day(2024, 8, 8), day(2024, 8, 31), std::nullopt},
        {"from the first day", day(2024, 8, 1), day(2024, 8, 20), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<DailyTemperatures> observed;
        for (const auto& d : constant(day(2024, 4, 1), day(2024, 12, 31), 12))
            if (d.day < c.gapFrom || d.day > c.gapTo)
                observed.push_back(d);
        observed.insert(observed.end(), warm.begin(), warm.end());
        observed.insert(observed.end(), season.begin(), season.end());
        const auto f = forecast({observed, {}, 2026, std::nullopt, samples, std::nullopt, 32});
        EXPECT_EQ(f.target.warmestYear, 2025);
        if (c.coolestYear) {
            EXPECT_EQ(f.target.coolestYear, c.coolestYear);
            EXPECT_EQ(f.target.coolestYearDay, day(2026, 8, 20));  // as without a gap
        } else {
            EXPECT_EQ(f.target.coolestYear, 2025);
        }
    }
}

// The fit's range holds the day whether the share lies above the samples'
// mean DM or below it, where the flatter slope comes first.
TEST(WeatherForecast, TheFitsRangeHoldsTheDayOnEitherSideOfTheSamplesMean)
{
    const auto observed = constant(day(2025, 1, 1), day(2026, 8, 20), 15);
    const SeasonSample scattered[] = {
        {{2026, 8, 1}, 29.8}, {{2026, 8, 4}, 31.6}, {{2026, 8, 7}, 31.7}, {{2026, 8, 10}, 33.6}, {{2026, 8, 13}, 34.1}};
    for (const double target : {28.0, 30.0, 33.0, 36.0}) {
        SCOPED_TRACE(target);
        const auto f = forecast({observed, {}, 2026, std::nullopt, scattered, std::nullopt, target});
        ASSERT_TRUE(f.target.fitEarliest && f.target.fitLatest);
        EXPECT_LT(*f.target.fitEarliest, f.target.day);
        EXPECT_GT(*f.target.fitLatest, f.target.day);
    }
}

}  // namespace
}  // namespace talvenor
