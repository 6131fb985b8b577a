#include "plan/plan_texts.h"

#include "text/slots.h"
#include "text/text_table.h"

namespace talvenor {

namespace {

constexpr PlanTextRow table[] = {
    {PlanText::Title, "Title", "Ernteplan"},
    {PlanText::Capacity, "Capacity", "Häcksler: {0} ha am Tag"},
    {PlanText::CapacityNotANumber, "CapacityNotANumber",
     "Die Leistung des Häckslers „{0}“ ist keine Zahl; erwartet werden ha am Tag, etwa 10 oder 12,5."},
    {PlanText::CapacityTooFine, "CapacityTooFine",
     "Die Leistung des Häckslers „{0}“ hat mehr als zwei Nachkommastellen; geplant wird auf hundertstel ha "
     "genau."},
    {PlanText::NoArea, "NoArea", "„{0}“: keine Fläche angegeben."},
    {PlanText::AreaOutside, "AreaOutside",
     "„{0}“: Die Fläche muss über 0 und höchstens {2} ha liegen, angegeben sind {1} ha."},
    {PlanText::NoWindow, "NoWindow", "„{0}“: kein Erntefenster."},
    {PlanText::NoWindowBecause, "NoWindowBecause", "„{0}“: kein Erntefenster ({1})."},
    {PlanText::NoAreaNoWindow, "NoAreaNoWindow", "„{0}“: keine Fläche angegeben und kein Erntefenster."},
    {PlanText::NoAreaNoWindowBecause, "NoAreaNoWindowBecause",
     "„{0}“: keine Fläche angegeben und kein Erntefenster ({1})."},
    {PlanText::WithoutYield, "WithoutYield",
     "Ohne Frischmasseertrag in den Proben, daher ohne Tonnen (–) und nicht in den Summen: {0}."},
    {PlanText::YieldOutside, "YieldOutside",
     "„{0}“: Der Frischmasseertrag {1} dt/ha liegt außerhalb von 0 bis {2} dt/ha; das Feld ist ohne Tonnen "
     "geplant."},
    {PlanText::DayShare, "DayShare", "{0} {1} ha"},
    {PlanText::DaySpan, "DaySpan", "{0}–{1}"},
    {PlanText::NoTonnes, "NoTonnes", "–"},
    {PlanText::IdleMark, "IdleMark", "Häcksler steht"},
    {PlanText::LateMark, "LateMark", "nach 35 % TM"},
    {PlanText::LegendLate, "LegendLate",
     "nach 35 % TM: Das Feld wird ganz oder zum Teil erst gehäckselt, nachdem es 35 % TM überschritten hat."},
    {PlanText::LegendIdle, "LegendIdle", "Häcksler steht: An diesem Tag ist kein Feld erntereif."},
    {PlanText::LegendTonnes, "LegendTonnes",
     "t Frischmasse: Frischmasseertrag der letzten Probe (dt/ha) × Fläche (ha) ÷ 10."},
    {PlanText::LegendWeather, "LegendWeather", "Wetterdaten: Deutscher Wetterdienst, CC BY 4.0"},
    {PlanText::Summary, "Summary", "{0}, {1} ha, {2} t Frischmasse, {3}; {4}; {5}."},
    {PlanText::SummaryNoTonnes, "SummaryNoTonnes", "{0}, {1} ha, {2}; {3}; {4}."},
    {PlanText::OneField, "OneField", "1 Feld"},
    {PlanText::Fields, "Fields", "{0} Felder"},
    {PlanText::OneIdleDay, "OneIdleDay", "1 Tag ohne Häckseln"},
    {PlanText::IdleDays, "IdleDays", "{0} Tage ohne Häckseln"},
    {PlanText::NoIdleDay, "NoIdleDay", "kein Tag ohne Häckseln"},
    {PlanText::OneLateField, "OneLateField", "1 Feld nach 35 % TM"},
    {PlanText::LateFields, "LateFields", "{0} Felder nach 35 % TM"},
    {PlanText::NoLateField, "NoLateField", "kein Feld nach 35 % TM"},
    {PlanText::Monday, "Monday", "Mo"},
    {PlanText::Tuesday, "Tuesday", "Di"},
    {PlanText::Wednesday, "Wednesday", "Mi"},
    {PlanText::Thursday, "Thursday", "Do"},
    {PlanText::Friday, "Friday", "Fr"},
    {PlanText::Saturday, "Saturday", "Sa"},
    {PlanText::Sunday, "Sunday", "So"},
    {PlanText::CsvDayHeader, "CsvDayHeader", "Datum;Felder;ha;t Frischmasse;Häcksler steht;nach 35 % TM"},
    {PlanText::CsvFieldHeader, "CsvFieldHeader",
     "Feld;ha;Erntefenster ab;Erntefenster bis;gehäckselt ab;gehäckselt bis;t Frischmasse;nach 35 % TM"},
    {PlanText::CsvYes, "CsvYes", "ja"},
    {PlanText::CsvName, "CsvName", "Ernteplan.csv"},
};

}  // namespace

std::span<const PlanTextRow> planTextRows()
{
    return table;
}

std::string_view planText(PlanText text)
{
    return germanOf(table, text);
}

std::string_view planText(std::string_view key)
{
    return germanOfKey(table, key);
}

std::string planText(PlanText text, std::initializer_list<std::string_view> values)
{
    return fillSlots(planText(text), values);
}

}  // namespace talvenor
