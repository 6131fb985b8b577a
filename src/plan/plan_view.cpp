#include "plan/plan_view.h"

#include "export/csv_cells.h"
#include "export/windows1252.h"
#include "numbers/civil_date.h"
#include "numbers/display.h"
#include "plan/plan_texts.h"
#include "text/typed_text.h"
#include "text/utf8.h"
#include "weather/weather_texts.h"

#include <cmath>
#include <string_view>

namespace talvenor {

namespace {

// The most digits of a whole number of hectares read: far above the
// largest capacity, far below what an int64 of hundredths holds.
constexpr int mostWholeDigits = 9;

std::int64_t hundredthsOf(double hectares)
{
    return static_cast<std::int64_t>(std::llround(hectares * 100));
}

std::int64_t tenthsOf(double tonnes)
{
    return static_cast<std::int64_t>(std::llround(tonnes * 10));
}

// A value held in units of 10^-decimals, its fraction without trailing
// zeros; thousands grouped with `group` unless it is 0.
std::string scaled(std::int64_t value, int decimals, char separator, char group)
{
    std::int64_t unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    const bool negative = value < 0;
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(value + 1)) + 1 : static_cast<std::uint64_t>(value);
    const std::uint64_t whole = magnitude / static_cast<std::uint64_t>(unit);
    std::uint64_t fraction = magnitude % static_cast<std::uint64_t>(unit);
    std::string digits = std::to_string(whole);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (group != 0 && i > 0 && (digits.size() - i) % 3 == 0)
            out += group;
        out += digits[i];
    }
    if (fraction != 0) {
        std::string tail = std::to_string(fraction);
        tail.insert(0, static_cast<std::size_t>(decimals) - tail.size(), '0');
        while (tail.back() == '0')
            tail.pop_back();
        out += separator;
        out += tail;
    }
    return negative ? "-" + out : out;
}

// The display's numbers: the settings' decimal mark, thousands grouped with
// the other mark, as a German reader expects "1.130 t".
struct Display {
    const RegionalSettings& settings;

    char group() const { return settings.decimalSeparator == ',' ? '.' : ','; }
    std::string hectares(std::int64_t hundredths) const
    {
        return scaled(hundredths, 2, settings.decimalSeparator, group());
    }
    std::string tonnes(std::int64_t tenths) const { return scaled(tenths, 1, settings.decimalSeparator, group()); }
    std::string tonnes(const std::optional<std::int64_t>& tenths) const
    {
        return tenths ? tonnes(*tenths) : std::string(planText(PlanText::NoTonnes));
    }
    std::string date(std::int64_t day) const { return dateDisplay(civilFromDays(day), settings.shortDateFormat); }
    // "14.09.–21.09.2026": the year once where both days share it and the
    // format ends with it; one date for one day.
    std::string span(std::int64_t first, std::int64_t last) const
    {
        if (first == last)
            return date(first);
        const std::string& format = settings.shortDateFormat;
        const std::string_view year = "yyyy";
        std::string head = date(first);
        if (civilFromDays(first).year == civilFromDays(last).year && format.size() > year.size() &&
            format.ends_with(year)) {
            // The German day keeps its full stop ("14.09."); another mark
            // before the year goes with it ("9/14–9/21/2026").
            std::string shorter = format.substr(0, format.size() - year.size());
            if (shorter.back() != '.')
                shorter.pop_back();
            if (!shorter.empty())
                head = dateDisplay(civilFromDays(first), shorter);
        }
        return planText(PlanText::DaySpan, {head, date(last)});
    }
    std::string weekday(std::int64_t day) const
    {
        // 1 January 1970 was a Thursday.
        static constexpr PlanText fromThursday[] = {PlanText::Thursday, PlanText::Friday, PlanText::Saturday,
                                                    PlanText::Sunday,   PlanText::Monday, PlanText::Tuesday,
                                                    PlanText::Wednesday};
        return std::string(planText(fromThursday[((day % 7) + 7) % 7]));
    }
};

std::string quoted(const std::string& name)
{
    return "„" + name + "“";
}

// The outlook's reason as a parenthesis: without its closing full stop.
std::string reason(std::string why)
{
    why = std::string(trimmedTyped(why));
    if (!why.empty() && why.back() == '.')
        why.pop_back();
    return why;
}

std::string countText(std::size_t n, PlanText none, PlanText one, PlanText many)
{
    if (n == 0)
        return std::string(planText(none));
    if (n == 1)
        return std::string(planText(one));
    return planText(many, {std::to_string(n)});
}

// The CSV's fixed forms, whatever the settings the view was made with.
std::string csvDate(std::int64_t day)
{
    return dateDisplay(civilFromDays(day), "dd.MM.yyyy");
}

std::string csvHectares(std::int64_t hundredths)
{
    return scaled(hundredths, 2, ',', 0);
}

std::string csvTonnes(const std::optional<std::int64_t>& tenths)
{
    return tenths ? scaled(*tenths, 1, ',', 0) : std::string();
}

std::string csvFlag(bool set)
{
    return set ? std::string(planText(PlanText::CsvYes)) : std::string();
}

}  // namespace

std::variant<double, std::string> chopperCapacity(const std::string& text, const RegionalSettings& settings)
{
    const std::string_view typed = trimmedTyped(text);
    if (typed.empty())
        return defaultChopperCapacity;
    const auto notANumber = [&] { return planText(PlanText::CapacityNotANumber, {quotedText(typed)}); };
    const auto outside = [] {
        return weatherText(WeatherText::PlanCapacityInvalid,
                           {std::to_string(static_cast<long long>(largestChopperCapacity))});
    };
    std::string_view rest = typed;
    const bool negative = rest.front() == '-' || rest.starts_with("−");
    if (negative)
        rest.remove_prefix(rest.front() == '-' ? 1 : std::string_view("−").size());
    // A point is the decimal mark only where the settings write one: in
    // German "1.200" would be a thousand and more.
    const auto isMark = [&](char c) { return c == ',' || (c == '.' && settings.decimalSeparator == '.'); };
    std::int64_t whole = 0;
    int wholeDigits = 0;
    std::string fraction;
    bool after = false, any = false;
    for (const char c : rest) {
        if (isMark(c) && !after) {
            after = true;
            continue;
        }
        if (c < '0' || c > '9')
            return notANumber();
        any = true;
        if (after) {
            fraction += c;
        } else if (whole != 0 || c != '0') {
            if (++wholeDigits > mostWholeDigits)
                return outside();
            whole = whole * 10 + (c - '0');
        }
    }
    if (!any)
        return notANumber();
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (fraction.size() > 2)
        return planText(PlanText::CapacityTooFine, {quotedText(typed)});
    fraction.resize(2, '0');
    const std::int64_t hundredths = whole * 100 + (fraction[0] - '0') * 10 + (fraction[1] - '0');
    if (negative || hundredths == 0 || hundredths > hundredthsOf(largestChopperCapacity))
        return outside();
    return static_cast<double>(hundredths) / 100;
}

PlanView planView(std::span<const PlanCandidate> candidates, const std::string& capacityText,
                  const RegionalSettings& settings)
{
    const Display show{settings};
    PlanView view;
    view.title = std::string(planText(PlanText::Title));
    const auto capacity = chopperCapacity(capacityText, settings);
    if (const auto* refusal = std::get_if<std::string>(&capacity)) {
        view.refusal = *refusal;
        return view;
    }
    const double perDay = std::get<double>(capacity);

    std::vector<PlanField> fields;
    std::vector<const PlanCandidate*> planned;
    std::vector<bool> withYield;
    std::vector<std::string> leftOut, notes, noYield;
    bool weather = false;
    const std::string largestArea = std::to_string(static_cast<long long>(largestPlanArea));
    for (const PlanCandidate& c : candidates) {
        const bool window = c.targetDay && c.upperDay;
        const std::string why = reason(c.noWindowWhy);
        if (!window && !c.area) {
            leftOut.push_back(why.empty() ? planText(PlanText::NoAreaNoWindow, {c.name})
                                          : planText(PlanText::NoAreaNoWindowBecause, {c.name, why}));
            continue;
        }
        if (!window) {
            leftOut.push_back(why.empty() ? planText(PlanText::NoWindow, {c.name})
                                          : planText(PlanText::NoWindowBecause, {c.name, why}));
            continue;
        }
        if (!c.area) {
            leftOut.push_back(planText(PlanText::NoArea, {c.name}));
            continue;
        }
        if (!(*c.area > 0 && *c.area <= largestPlanArea) || hundredthsOf(*c.area) == 0) {
            leftOut.push_back(planText(PlanText::AreaOutside,
                                       {c.name, numberDisplay(*c.area, settings.decimalSeparator), largestArea}));
            continue;
        }
        // A yield the plan cannot take leaves the field planned, only without
        // its tonnes: the day it is chopped matters more than the trailers.
        double yield = 0;
        bool known = false;
        if (!c.yield) {
            noYield.push_back(quoted(c.name));
        } else if (!(*c.yield >= 0 && *c.yield <= largestPlanYield)) {
            notes.push_back(
                planText(PlanText::YieldOutside, {c.name, numberDisplay(*c.yield, settings.decimalSeparator),
                                                  std::to_string(static_cast<long long>(largestPlanYield))}));
        } else {
            yield = *c.yield;
            known = true;
        }
        fields.push_back({*c.area, *c.targetDay, *c.upperDay, yield, c.name, c.notBefore});
        planned.push_back(&c);
        withYield.push_back(known);
        weather = weather || c.weather;
    }

    auto result = planHarvest(fields, perDay);
    if (const auto* refusal = std::get_if<std::string>(&result)) {
        view.refusal = *refusal;
        if (fields.empty())
            view.leftOut = std::move(leftOut);
        return view;
    }
    const HarvestPlan& plan = std::get<HarvestPlan>(result);
    view.capacity = planText(PlanText::Capacity, {show.hectares(hundredthsOf(perDay))});
    view.leftOut = std::move(leftOut);

    std::int64_t totalArea = 0;
    double totalTonnes = 0;
    bool anyTonnes = false;
    for (const PlanDay& d : plan.days) {
        PlanDayRow row;
        row.date = d.day;
        row.day = show.weekday(d.day) + " " + show.date(d.day);
        row.idle = d.idle();
        bool known = false;
        for (const PlanShare& s : d.shares) {
            const PlanField& f = fields[s.field];
            const std::int64_t area = hundredthsOf(s.area);
            row.shares.push_back({f.name, area});
            row.fields.push_back(planText(PlanText::DayShare, {f.name, show.hectares(area)}));
            row.areaHundredths += area;
            known = known || withYield[s.field];
            row.late = row.late || d.day > f.upperDay;
        }
        // An idle day carries nothing: 0 t, which the trailers need to know
        // as much as a full day's.
        if (known || row.idle)
            row.tonnesTenths = tenthsOf(d.tonnes);
        row.area = show.hectares(row.areaHundredths);
        row.tonnes = show.tonnes(row.tonnesTenths);
        if (row.idle)
            row.mark = std::string(planText(PlanText::IdleMark));
        else if (row.late)
            row.mark = std::string(planText(PlanText::LateMark));
        totalArea += row.areaHundredths;
        totalTonnes += d.tonnes;
        anyTonnes = anyTonnes || known;
        view.days.push_back(std::move(row));
    }
    for (const PlannedField& p : plan.fields) {
        const PlanField& f = fields[p.field];
        PlanFieldRow row;
        row.name = f.name;
        row.areaHundredths = hundredthsOf(f.area);
        row.area = show.hectares(row.areaHundredths);
        row.targetDay = f.targetDay;
        row.upperDay = f.upperDay;
        row.firstDay = p.firstDay;
        row.lastDay = p.lastDay;
        row.window = show.span(f.targetDay, f.upperDay);
        row.chopped = show.span(p.firstDay, p.lastDay);
        if (withYield[p.field])
            row.tonnesTenths = tenthsOf(f.yield * (static_cast<double>(row.areaHundredths) / 100) / 10);
        row.tonnes = show.tonnes(row.tonnesTenths);
        row.late = p.late;
        if (p.late)
            row.mark = std::string(planText(PlanText::LateMark));
        view.fields.push_back(std::move(row));
    }

    const std::string count = countText(plan.fields.size(), PlanText::Fields, PlanText::OneField, PlanText::Fields);
    const std::string days = show.span(plan.days.front().day, plan.days.back().day);
    const std::string idle = countText(plan.idleDays, PlanText::NoIdleDay, PlanText::OneIdleDay, PlanText::IdleDays);
    const std::string late =
        countText(plan.lateFields, PlanText::NoLateField, PlanText::OneLateField, PlanText::LateFields);
    view.summary = anyTonnes ? planText(PlanText::Summary, {count, show.hectares(totalArea),
                                                            show.tonnes(tenthsOf(totalTonnes)), days, idle, late})
                             : planText(PlanText::SummaryNoTonnes, {count, show.hectares(totalArea), days, idle, late});

    view.legend.push_back(std::string(planText(PlanText::LegendLate)));
    view.legend.push_back(std::string(planText(PlanText::LegendIdle)));
    view.legend.push_back(std::string(planText(PlanText::LegendTonnes)));
    if (!noYield.empty()) {
        std::string names;
        for (const std::string& n : noYield)
            names += (names.empty() ? "" : ", ") + n;
        view.legend.push_back(planText(PlanText::WithoutYield, {names}));
    }
    for (std::string& n : notes)
        view.legend.push_back(std::move(n));
    if (weather)
        view.legend.push_back(std::string(planText(PlanText::LegendWeather)));
    return view;
}

std::string planCsv(const PlanView& view)
{
    std::string out = std::string(planText(PlanText::CsvDayHeader)) + "\r\n";
    for (const PlanDayRow& d : view.days) {
        std::string names;
        for (const PlanDayShare& s : d.shares)
            names +=
                (names.empty() ? "" : ", ") + planText(PlanText::DayShare, {s.name, csvHectares(s.areaHundredths)});
        out += csvDate(d.date) + ";" + csvTypedCell(names) + ";" + csvHectares(d.areaHundredths) + ";" +
               csvTonnes(d.tonnesTenths) + ";" + csvFlag(d.idle) + ";" + csvFlag(d.late) + "\r\n";
    }
    out += "\r\n";
    out += std::string(planText(PlanText::CsvFieldHeader)) + "\r\n";
    for (const PlanFieldRow& f : view.fields)
        out += csvTypedCell(f.name) + ";" + csvHectares(f.areaHundredths) + ";" + csvDate(f.targetDay) + ";" +
               csvDate(f.upperDay) + ";" + csvDate(f.firstDay) + ";" + csvDate(f.lastDay) + ";" +
               csvTonnes(f.tonnesTenths) + ";" + csvFlag(f.late) + "\r\n";
    return toWindows1252(out);
}

std::string planCsvName()
{
    return std::string(planText(PlanText::CsvName));
}

}  // namespace talvenor
