#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace talvenor {

// The German words of the harvest plan's view and its CSV: its code holds
// no German of its own. "{0}", "{1}" ... take values (text/slots.h); "{0}"
// is a field's name where one is named. planHarvest's refusals stay with
// the weather's texts.
enum class PlanText {
    Title,
    Capacity,  // "{0}" ha a day
    CapacityNotANumber,  // "{0}" the text typed
    CapacityTooFine,  // "{0}" the text typed
    // Why a field is left out.
    NoArea,
    AreaOutside,  // "{1}" the area, "{2}" the largest taken
    NoWindow,
    NoWindowBecause,  // "{1}" the forecast's reason
    NoAreaNoWindow,
    NoAreaNoWindowBecause,  // "{1}" the forecast's reason
    // Planned without tonnes; "{0}" the fields' names in quotes.
    WithoutYield,
    YieldOutside,  // "{1}" the yield, "{2}" the largest taken
    // A day's share, "{0}" the name, "{1}" the hectares; a span of days.
    DayShare,
    DaySpan,  // "{0}" the first day, "{1}" the last
    NoTonnes,
    IdleMark,
    LateMark,
    LegendLate,
    LegendIdle,
    LegendTonnes,
    LegendWeather,
    // The summary: "{0}" the fields, "{1}" the hectares, "{2}" the tonnes or
    // the days, and so on.
    Summary,  // "{0}" fields, "{1}" ha, "{2}" t, "{3}" days, "{4}" idle, "{5}" late
    SummaryNoTonnes,  // "{0}" fields, "{1}" ha, "{2}" days, "{3}" idle, "{4}" late
    OneField,
    Fields,  // "{0}" the count
    OneIdleDay,
    IdleDays,  // "{0}" the count
    NoIdleDay,
    OneLateField,
    LateFields,  // "{0}" the count
    NoLateField,
    // Weekdays, "Mo" to "So".
    Monday,
    Tuesday,
    Wednesday,
    Thursday,
    Friday,
    Saturday,
    Sunday,
    // The CSV.
    CsvDayHeader,
    CsvFieldHeader,
    CsvYes,
    CsvName,
};

struct PlanTextRow {
    PlanText text;
    std::string_view key;
    std::string_view german;
};
std::span<const PlanTextRow> planTextRows();

std::string_view planText(PlanText text);
// The text of a key such as "NoArea"; "" for an unknown key.
std::string_view planText(std::string_view key);
// A template's text with its slots filled, the first value "{0}".
std::string planText(PlanText text, std::initializer_list<std::string_view> values);

}  // namespace talvenor
