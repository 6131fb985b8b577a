#include "fields/field_chart.h"

#include "fields/field_forecast.h"
#include "fields/field_texts.h"
#include "numbers/display.h"
#include "season/forecast.h"

#include <algorithm>
#include <cmath>

namespace talvenor {

namespace {

// An axis label of whole percent ("5 %", "100 %"), from the whole number:
// the one-decimal text cut short read "5, %" and dropped a digit of 100.
std::string wholePercent(std::int64_t percent)
{
    return fieldText(FieldText::Percent, {integerDisplay(percent)});
}

// The short date format without its year, for the chart's axis: "dd.MM.yyyy"
// gives "dd.MM.", "M/d/yyyy" "M/d", "yyyy-MM-dd" "MM-dd", "yyyy年M月d日"
// "M月d日". The year goes with the one mark that parts it from the rest; a dot
// before it stays, which in a German date belongs to the month. A format
// without a day or a month would name no day: the German day and month then.
std::string dayMonthFormat(const std::string& format)
{
    const auto token = [](char c) { return c == 'd' || c == 'M' || c == 'y'; };
    const auto continues = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    std::string out = format;
    for (std::size_t begin; (begin = out.find('y')) != std::string::npos;) {
        std::size_t end = std::min(out.find_first_not_of('y', begin), out.size());
        if (end < out.size() && !token(out[end])) {
            // One character after the year, of as many bytes as it takes.
            ++end;
            while (end < out.size() && continues(out[end]))
                ++end;
        } else if (begin > 0 && !token(out[begin - 1]) && out[begin - 1] != '.') {
            --begin;
            while (begin > 0 && continues(out[begin]))
                --begin;
        }
        out.erase(begin, end - begin);
    }
    if (out.find('d') == std::string::npos || out.find('M') == std::string::npos)
        return "dd.MM.";
    return out;
}

}  // namespace

ChartDrawing drawChart(const Records& records, const std::string& fieldId, double target, double width, double height,
                       const RegionalSettings& settings, const FieldOutlook* outlook)
{
    ChartDrawing c;
    c.width = width;
    c.height = height;
    const auto points = dryMatterPoints(records.samplesOf(fieldId));
    std::optional<HarvestForecast> forecast;
    if (!points.empty()) {
        const auto f = harvestForecast(points, target);
        if (const auto* h = std::get_if<HarvestForecast>(&f); h && !h->reached)
            forecast = *h;
        if (outlook && outlook->method == OutlookMethod::Weather) {
            // The weather's day, where it gives one and the latest sample is below the target.
            forecast.reset();
            if (outlook->targetDay && points.back().dryMatter < target && *outlook->targetDay >= points.back().day) {
                forecast = HarvestForecast{};
                forecast->day = *outlook->targetDay;
            }
        }
    }

    // Days: the samples and the forecast day, at least two weeks wide.
    std::int64_t first = points.empty() ? 0 : points.front().day;
    std::int64_t last = first;
    double low = 25, high = 40;
    for (const auto& p : points) {
        first = std::min(first, p.day);
        last = std::max(last, p.day);
        // Within 0-100 %, whatever a record holds: the grid below counts up to
        // the top, and a share beyond is drawn at the edge.
        low = std::max(0.0, std::min(low, std::floor(p.dryMatter / 5) * 5));
        high = std::min(100.0, std::max(high, std::ceil(p.dryMatter / 5) * 5));
    }
    if (forecast)
        last = std::max(last, forecast->day);
    if (last - first < 14)
        last = first + 14;

    const double left = 44, right = 12, top = 12, bottom = 28;
    c.plot = {left, top, width - left - right, height - top - bottom};
    const auto x = [&](std::int64_t day) {
        return c.plot.x + c.plot.width * static_cast<double>(day - first) / static_cast<double>(last - first);
    };
    const auto y = [&](double dm) {
        return c.plot.y + c.plot.height * (high - std::clamp(dm, low, high)) / (high - low);
    };
    c.band = {c.plot.x, y(35), c.plot.width, y(30) - y(35)};
    for (double dm = low; dm <= high; dm += 5) {
        c.grid.push_back({c.plot.x, y(dm), c.plot.x + c.plot.width, y(dm), false});
        c.labels.push_back({c.plot.x - 6, y(dm) + 4, wholePercent(std::llround(dm)), true});
    }
    // Without a sample there are no days to name: a note instead of dates.
    if (points.empty())
        c.labels.push_back({c.plot.x + 8, c.plot.y + c.plot.height / 2 + 4,
                            std::string(fieldText(FieldText::ChartWithoutSamples)), false});
    // Over the turn of a year a day and month alone would be ambiguous.
    const bool withYear = civilFromDays(first).year != civilFromDays(last).year;
    const std::string format = withYear ? settings.shortDateFormat : dayMonthFormat(settings.shortDateFormat);
    const double labelWidth = withYear ? chartDateLabelWidth : chartDayLabelWidth;
    // As many dates as fit side by side, less one: the last ends at its day,
    // and where that is the right edge it is pulled in by the margin it would
    // reach past. At most six, a whole number of weeks apart; where only two
    // fit, the first and the last day.
    const double room = c.plot.width / labelWidth;
    const std::int64_t fit = room >= 3 ? static_cast<std::int64_t>(std::min(room, 1000.0)) - 1 : 1;
    const std::int64_t fewest = fit > 1 ? (last - first + fit - 2) / (fit - 1) : last - first + 1;
    const std::int64_t days = std::max((last - first) / 5, fewest);
    const std::int64_t weeks = std::max<std::int64_t>(7, (days + 6) / 7 * 7);
    const std::int64_t step = fit == 2 ? std::min(weeks, last - first) : weeks;
    // A date starts half its width left of its day; the last one ends there
    // instead, and at the latest at the chart's right edge, which the day
    // itself may lie on.
    for (std::int64_t day = first; !points.empty() && day <= last; day += step) {
        const std::string d = dateDisplay(civilFromDays(day), format);
        const double below = c.plot.y + c.plot.height + 18;
        if (day + step > last)
            c.labels.push_back({std::min(x(day) + labelWidth / 2, width - 2), below, d, true});
        else
            c.labels.push_back({std::max(x(day) - labelWidth / 2, 2.0), below, d, false});
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        c.dots.push_back({x(points[i].day), y(points[i].dryMatter)});
        if (i > 0)
            c.data.push_back(
                {x(points[i - 1].day), y(points[i - 1].dryMatter), x(points[i].day), y(points[i].dryMatter), false});
    }
    if (forecast && !points.empty())
        c.forecast =
            ChartDrawing::Line{x(points.back().day), y(points.back().dryMatter), x(forecast->day), y(target), true};
    const std::string count =
        points.size() == 1 ? std::string(fieldText(FieldText::ChartOneSample))
                           : std::to_string(points.size()) + " " + std::string(fieldText(FieldText::ChartSamples));
    c.description = std::string(fieldText(FieldText::ChartDescription)) + ", " + count + "; " +
                    std::string(fieldText(FieldText::ChartTargetBand)) + ".";
    return c;
}

}  // namespace talvenor
