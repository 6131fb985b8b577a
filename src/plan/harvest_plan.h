#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace talvenor {

// A field as the plan takes it: its forecast window and what it yields.
struct PlanField {
    double area = 0;  // ha
    std::int64_t targetDay = 0;  // daysFromCivil: the target DM's day, the earliest to chop
    std::int64_t upperDay = 0;  // the day 35 % DM is passed
    double yield = 0;  // fresh mass, dt/ha
    std::string name = {};  // as the refusals name it; without one, its position from 1
    // The first day the plan may chop it (today, for a plan made during the
    // harvest): a field whose target day has passed is ready from then, and
    // one past its 35 % day is late wherever it goes.
    std::optional<std::int64_t> notBefore = {};
};

inline constexpr double defaultChopperCapacity = 10;  // ha per day
// More than the largest self-propelled choppers manage in a long day.
inline constexpr double largestChopperCapacity = 200;
inline constexpr double largestPlanArea = 10000;  // ha, one field
inline constexpr double largestPlanYield = 1500;  // dt/ha fresh mass
inline constexpr std::size_t mostPlanFields = 100000;
inline constexpr std::int64_t longestPlan = 3660;  // days

// One field's share of a day.
struct PlanShare {
    std::size_t field = 0;  // its index in the input
    double area = 0;  // ha chopped that day
    double tonnes = 0;  // fresh mass: yield dt/ha * ha / 10
};

struct PlanDay {
    std::int64_t day = 0;
    std::vector<PlanShare> shares;  // in the order chopped
    double area = 0;
    double tonnes = 0;
    bool idle() const { return shares.empty(); }
};

struct PlannedField {
    std::size_t field = 0;
    std::int64_t firstDay = 0;
    std::int64_t lastDay = 0;
    bool late = false;  // some of it chopped after its 35 % day
};

struct HarvestPlan {
    // Every day from the first chopped to the last, idle ones too.
    std::vector<PlanDay> days;
    // The fields in the order chopped.
    std::vector<PlannedField> fields;
    std::size_t idleDays = 0;
    std::size_t lateFields = 0;
};

// One chopper, day by day, from the first day a field is ready (its target
// day, or notBefore where later). On each day the field begun is finished first;
// then, of the fields whose target day has come, the one that passes 35 %
// earliest (the earlier target day, then the input's order, on a tie). A
// field larger than what is left of the day goes on the next. A day where no
// field is ready is idle. Areas and capacity are counted in hundredths of a
// hectare, so that a field's last bit is no rounding's remainder.
//
// Refused in German, naming the field: a capacity not above 0 or above
// largestChopperCapacity; no field or more than mostPlanFields; an area not
// above 0 or above largestPlanArea; a yield outside 0..largestPlanYield; a
// day beyond any season, a 35 % day before the target day; a plan longer than longestPlan days.
std::variant<HarvestPlan, std::string> planHarvest(std::span<const PlanField> fields,
                                                   double capacity = defaultChopperCapacity);

}  // namespace talvenor
