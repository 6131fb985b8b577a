#include "plan/harvest_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace talvenor {
namespace {

constexpr std::int64_t d0 = 20700;  // any day

HarvestPlan plan(const std::vector<PlanField>& fields, double capacity = defaultChopperCapacity)
{
    auto r = planHarvest(fields, capacity);
    if (auto* refusal = std::get_if<std::string>(&r))
        ADD_FAILURE() << *refusal;
    return std::get_if<HarvestPlan>(&r) ? std::get<HarvestPlan>(r) : HarvestPlan{};
}

// The fields chopped each day, by their index.
std::vector<std::vector<std::size_t>> byDay(const HarvestPlan& p)
{
    std::vector<std::vector<std::size_t>> out;
    for (const auto& d : p.days) {
        out.emplace_back();
        for (const auto& s : d.shares)
            out.back().push_back(s.field);
    }
    return out;
}

TEST(HarvestPlan, ThreeFieldsThatFit)
{
    const auto p = plan({{8, d0, d0 + 5, 500}, {5, d0 + 1, d0 + 6, 450}, {6, d0 + 2, d0 + 7, 400}});
    EXPECT_EQ(byDay(p), (std::vector<std::vector<std::size_t>>{{0}, {1}, {2}}));
    ASSERT_EQ(p.days.size(), 3u);
    EXPECT_EQ(p.days[0].day, d0);
    EXPECT_DOUBLE_EQ(p.days[0].area, 8);
    EXPECT_DOUBLE_EQ(p.days[0].tonnes, 400);  // 500 dt/ha on 8 ha
    EXPECT_DOUBLE_EQ(p.days[1].tonnes, 225);
    EXPECT_DOUBLE_EQ(p.days[2].tonnes, 240);
    EXPECT_EQ(p.idleDays, 0u);
    EXPECT_EQ(p.lateFields, 0u);
    for (const auto& f : p.fields)
        EXPECT_FALSE(f.late);
}

TEST(HarvestPlan, AFieldThatMissesItsWindowIsMarked)
{
    // 15 ha each at 10 ha a day: the second is done a day after its 35 % day.
    const auto p = plan({{15, d0, d0 + 1, 500}, {15, d0, d0 + 1, 500}});
    EXPECT_EQ(byDay(p), (std::vector<std::vector<std::size_t>>{{0}, {0, 1}, {1}}));
    ASSERT_EQ(p.fields.size(), 2u);
    EXPECT_FALSE(p.fields[0].late);
    EXPECT_TRUE(p.fields[1].late);
    EXPECT_EQ(p.fields[1].firstDay, d0 + 1);
    EXPECT_EQ(p.fields[1].lastDay, d0 + 2);
    EXPECT_EQ(p.lateFields, 1u);
    EXPECT_DOUBLE_EQ(p.days[1].shares[0].area, 5);
    EXPECT_DOUBLE_EQ(p.days[1].shares[1].area, 5);
}

TEST(HarvestPlan, FieldsReadyOnOneDayGoByTheir35PercentDay)
{
    const struct {
        const char* what;
        std::vector<PlanField> fields;
        std::vector<std::vector<std::size_t>> days;
    } cases[] = {
        {"the later listed first", {{4, d0, d0 + 6, 500}, {4, d0, d0 + 3, 500}}, {{1, 0}}},
        {"three, one of them later ready",
         {{6, d0, d0 + 9, 500}, {6, d0 + 1, d0 + 2, 500}, {6, d0, d0 + 4, 500}},
         {{2, 0}, {0, 1}}},
        {"a tie, then the list", {{3, d0 + 1, d0 + 5, 500}, {3, d0, d0 + 5, 500}, {3, d0, d0 + 5, 500}}, {{1, 2}, {0}}},
        {"larger than a day", {{25, d0, d0 + 9, 500}}, {{0}, {0}, {0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(byDay(plan(c.fields)), c.days);
    }
}

TEST(HarvestPlan, MarksTheIdleDays)
{
    const auto p = plan({{4, d0, d0 + 2, 500}, {4, d0 + 3, d0 + 5, 500}});
    ASSERT_EQ(p.days.size(), 4u);
    EXPECT_FALSE(p.days[0].idle());
    EXPECT_TRUE(p.days[1].idle());
    EXPECT_TRUE(p.days[2].idle());
    EXPECT_DOUBLE_EQ(p.days[2].tonnes, 0);
    EXPECT_EQ(p.days[3].day, d0 + 3);
    EXPECT_EQ(p.idleDays, 2u);
}

TEST(HarvestPlan, CountsInHundredthsOfAHectare)
{
    // 0.1 + 0.2 ha at 0.3 ha a day is one day, not two with a rounding's rest.
    const auto p = plan({{0.1, d0, d0, 500}, {0.2, d0, d0, 500}}, 0.3);
    EXPECT_EQ(p.days.size(), 1u);
    EXPECT_EQ(plan({{10, d0, d0 + 3, 500}}, 3.33).days.size(), 4u);
}

TEST(HarvestPlan, RefusesInGerman)
{
    const std::vector<PlanField> one = {{5, d0, d0 + 3, 500}};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        std::vector<PlanField> fields;
        double capacity;
        std::string says;
    } cases[] = {
        {"capacity 0", one, 0, "Die Leistung des Häckslers muss über 0 und höchstens 200 ha am Tag liegen."},
        {"a negative capacity", one, -10, "Leistung des Häckslers"},
        {"no capacity", one, nan, "Leistung des Häckslers"},
        {"an absurd capacity", one, 5000, "Leistung des Häckslers"},
        {"less than a hundredth", one, 0.001, "Leistung des Häckslers"},
        {"no field", {}, 10, "mindestens ein Feld"},
        {"no area", {{5, d0, d0, 500}, {0, d0, d0, 500}}, 10, "Feld 2 des Ernteplans: Die Fläche"},
        {"a NaN area", {{nan, d0, d0, 500}}, 10, "Feld 1 des Ernteplans: Die Fläche"},
        {"a negative yield", {{5, d0, d0, -1}}, 10, "Frischmasseertrag"},
        {"the window backwards", {{5, d0 + 3, d0, 500}}, 10, "vor dem Tag der Ziel-TM"},
        {"years apart", {{5, d0, d0, 500}, {5, d0 + 5000, d0 + 5000, 500}}, 10, "länger als 3660 Tage"},
        {"days far apart",
         {{5, std::numeric_limits<std::int64_t>::min(), 0, 500}, {5, 0, 0, 500}},
         10,
         "Feld 1 des Ernteplans: Sein Tag"},
        {"a named field's area",
         {{5, d0, d0, 500, "Am Bach"}, {0, d0, d0, 500, "Hinterm Hof"}},
         10,
         "Feld „Hinterm Hof“ des Ernteplans: Die Fläche"},
        {"a named field's yield",
         {{5, d0, d0, 2000, "Lange Wiese"}},
         10,
         "Feld „Lange Wiese“ des Ernteplans: Der Frischmasseertrag"},
        {"a named field's window",
         {{5, d0 + 3, d0, 500, "Am Bach"}},
         10,
         "Feld „Am Bach“ des Ernteplans: Der Tag mit 35 % TM"},
        {"a named field's day",
         {{5, d0, d0, 500, "Ried"}, {5, std::numeric_limits<std::int64_t>::max(), 0, 500, "Ried 2"}},
         10,
         "Feld „Ried 2“ des Ernteplans: Sein Tag"},
        {"too much to chop", std::vector<PlanField>(400, {10000, d0, d0, 500}), 10, "länger als"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = planHarvest(c.fields, c.capacity);
        ASSERT_TRUE(std::holds_alternative<std::string>(r));
        EXPECT_NE(std::get<std::string>(r).find(c.says), std::string::npos) << std::get<std::string>(r);
    }
}

}  // namespace
}  // namespace talvenor
