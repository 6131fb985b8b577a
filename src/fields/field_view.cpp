#include "fields/field_view.h"

#include "export/windows1252.h"
#include "fields/field_texts.h"
#include "numbers/display.h"
#include "numbers/failure.h"
#include "season/forecast.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string_view>

namespace talvenor {

namespace {

std::string date(const CivilDate& d, const RegionalSettings& settings)
{
    return dateDisplay(d, settings.shortDateFormat);
}

// Only shares the readers take: the chart's scale and the forecast are
// bounded by them.
std::vector<DryMatterPoint> dryMatterPoints(const std::vector<Sample>& samples)
{
    std::vector<DryMatterPoint> points;
    for (const Sample& s : samples)
        if (s.figures.dryMatter && *s.figures.dryMatter >= 0 && *s.figures.dryMatter <= 100)
            points.push_back({daysFromCivil(s.date), *s.figures.dryMatter});
    return points;
}

// A line of a list that cannot be written says so in its place, so the
// other lines are still shown.
template <typename Write>
std::string shownOrNote(Write write)
{
    try {
        return write();
    } catch (const Failure&) {
    } catch (const std::exception&) {}
    return std::string(fieldText(FieldText::CannotShow));
}

// A CSV cell: quoted where the text holds the separator, a quote or a line break.
std::string cell(const std::string& text)
{
    if (text.find_first_of(";\"\r\n") == std::string::npos)
        return text;
    // An inner quote is doubled, so the text Nord;"A" becomes "Nord;""A""" and stays one column.
    std::string out = "\"";
    for (const char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// A cell of text someone typed, which a spreadsheet must not take for a
// formula: names come from other devices through the archive, and Calc and
// Excel run "=HYPERLINK(...)" even when quoted. An apostrophe before a
// leading =, +, -, @, tab or carriage return keeps it text; Calc's import may
// trim spaces, so a sign behind spaces and line breaks counts as leading. The
// program's own number cells do not come here: a negative yield stays a number.
std::string typedCell(const std::string& text)
{
    const std::size_t sign = text.find_first_not_of(" \t\r\n");
    const bool guarded =
        (!text.empty() && (text.front() == '\t' || text.front() == '\r')) ||
        (sign != std::string::npos && std::string_view("=+-@").find(text[sign]) != std::string_view::npos);
    return cell(guarded ? "'" + text : text);
}

// A missing figure becomes an empty cell, not "0,0", so that a reader can tell "not measured" from
// zero.
std::string number(const std::optional<double>& x, char separator)
{
    return x ? withOneDecimal(*x, separator) : std::string();
}

// Works character by character on the input, so the ampersands it writes itself are not escaped
// again. Single quotes pass unchanged, which is why attributes built with it must be enclosed in
// double quotes.
std::string escapeXml(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// An axis label of whole percent ("5 %", "100 %"), from the whole number:
// the one-decimal text cut short read "5, %" and dropped a digit of 100.
std::string wholePercent(std::int64_t percent)
{
    return integerDisplay(percent) + " %";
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

// Rounds to tenths and puts the digits together from integers. SVG needs a point as the decimal
// sign, so the regional separator must not be used here: 44.25 becomes 443 tenths and then "44.3".
std::string coordinate(double x)
{
    return std::to_string(std::llround(x * 10) / 10) + "." + std::to_string(std::llabs(std::llround(x * 10) % 10));
}

}  // namespace

std::string panelCaption(Panel panel)
{
    switch (panel) {
    case Panel::Erntetermin:
        return "Erntetermin";
    case Panel::Frischmasse:
        return "Frischmasse";
    case Panel::Trockenmasse:
        return "Trockenmasse";
    case Panel::Kornertrag:
        return "Kornertrag";
    }
    return {};
}

// Collects the parts that exist and joins them with a dot in the middle, so an absent figure
// leaves no stray separator. A fresh yield of 597.3 with 14 plants gives "597,3 dt/ha · 14
// Pflanzen"; with no figure at all the text is "ohne Ergebnis".
std::string figuresText(const KeyFigures& k, char sep)
{
    std::vector<std::string> parts;
    if (k.dryMatter)
        parts.push_back("TM " + withOneDecimal(*k.dryMatter, sep) + " %");
    // One mass yield is shown at most, and fresh mass wins if both are set.
    const auto yield = k.freshYield ? k.freshYield : k.dryYield;
    if (yield)
        parts.push_back(withOneDecimal(*yield, sep) + " dt/ha");
    // Grain and CCM share one unit at the end: 120.5 and 140.2 give "Korn 120,5 · CCM 140,2
    // dt/ha".
    if (k.grainYield || k.ccmYield) {
        std::string text;
        if (k.grainYield)
            text = "Korn " + withOneDecimal(*k.grainYield, sep);
        if (k.ccmYield)
            text += (text.empty() ? "" : " · ") + std::string("CCM ") + withOneDecimal(*k.ccmYield, sep);
        parts.push_back(text + " dt/ha");
    }
    // The plant count explains a mass yield, so it is left out when there is none.
    if (k.plants && yield)
        parts.push_back(std::to_string(*k.plants) + " Pflanzen");
    std::string out;
    for (const auto& p : parts)
        out += (out.empty() ? "" : " · ") + p;
    return out.empty() ? "ohne Ergebnis" : out;
}

std::vector<FieldRow> fieldRows(const Records& records, const RegionalSettings& settings)
{
    std::vector<FieldRow> rows;
    for (const FieldSummary& f : records.fieldsWithLastSample()) {
        FieldRow row{f.field.id, f.field.name, {}, {}, {}};
        if (f.last) {
            row.lastDate = shownOrNote([&] { return date(f.last->date, settings); });
            if (f.last->figures.dryMatter)
                row.dryMatter = withOneDecimal(*f.last->figures.dryMatter, settings.decimalSeparator) + " %";
            row.figures = shownOrNote([&] { return figuresText(f.last->figures, settings.decimalSeparator); });
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<SampleRow> sampleRows(const Records& records, const std::string& fieldId, const RegionalSettings& settings)
{
    std::vector<SampleRow> rows;
    for (const Sample& s : records.samplesOf(fieldId))
        rows.push_back({s.id, shownOrNote([&] { return date(s.date, settings); }), panelCaption(s.panel),
                        shownOrNote([&] { return figuresText(s.figures, settings.decimalSeparator); })});
    return rows;
}

std::string unreadableNote(const std::vector<UnreadableRecord>& unreadable)
{
    const auto samples = static_cast<std::size_t>(
        std::count_if(unreadable.begin(), unreadable.end(), [](const UnreadableRecord& u) { return u.isSample; }));
    return unreadableRecordsNote(unreadable.size() - samples, samples);
}

std::string sampleSavedMessage(const std::string& fieldName, const CivilDate& day, const RegionalSettings& settings)
{
    return "Probe vom " + date(day, settings) + " im Feld „" + fieldName + "“ gespeichert.";
}

std::string sampleSavingMessage(const std::string& fieldName, const CivilDate& day, const RegionalSettings& settings)
{
    return "Probe vom " + date(day, settings) + " im Feld „" + fieldName + "“ wird gespeichert …";
}

std::string sampleNotSavedMessage(const std::string& fieldName, const CivilDate& day, const RegionalSettings& settings)
{
    return "Probe vom " + date(day, settings) + " im Feld „" + fieldName + "“ ist nicht auf dem Gerät gespeichert.";
}

std::string sampleMovedMessage(const std::string& fieldName, const CivilDate& day, const RegionalSettings& settings)
{
    return "Probe vom " + date(day, settings) + " nach „" + fieldName + "“ verschoben.";
}

std::string forecastLine(const Records& records, const std::string& fieldId, double target,
                         const RegionalSettings& settings)
{
    const auto points = dryMatterPoints(records.samplesOf(fieldId));
    // Answered here so that harvestForecast is not asked about an empty series.
    if (points.empty())
        return "Noch keine Probe mit Trockenmasse (Erntetermin): keine Vorhersage.";
    const auto forecast = harvestForecast(points, target);
    // The forecast is either a result or a ready German sentence saying why there is none; that
    // sentence is shown as it stands.
    if (const auto* why = std::get_if<std::string>(&forecast))
        return *why;
    return forecastText(std::get<HarvestForecast>(forecast), target, settings);
}

ChartDrawing drawChart(const Records& records, const std::string& fieldId, double target, double width, double height,
                       const RegionalSettings& settings)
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

std::string chartSvg(const ChartDrawing& c)
{
    const auto line = [](const ChartDrawing::Line& l, const char* cls) {
        return "<line class=\"" + std::string(cls) + "\" x1=\"" + coordinate(l.x1) + "\" y1=\"" + coordinate(l.y1) +
               "\" x2=\"" + coordinate(l.x2) + "\" y2=\"" + coordinate(l.y2) + "\"/>";
    };
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" role=\"img\" viewBox=\"0 0 " +
                      coordinate(c.width) + " " + coordinate(c.height) + "\" aria-label=\"" + escapeXml(c.description) +
                      "\">";
    // SVG paints in document order, so the band comes first and lies behind the grid and the
    // curves, and the dots cover the joints of the data line. The forecast's dashes are left to
    // its class, as the dashed flag is not written.
    out += "<rect class=\"band\" x=\"" + coordinate(c.band.x) + "\" y=\"" + coordinate(c.band.y) + "\" width=\"" +
           coordinate(c.band.width) + "\" height=\"" + coordinate(c.band.height) + "\"/>";
    for (const auto& g : c.grid)
        out += line(g, "grid");
    for (const auto& d : c.data)
        out += line(d, "data");
    if (c.forecast)
        out += line(*c.forecast, "forecast");
    for (const auto& d : c.dots)
        out += "<circle class=\"dot\" cx=\"" + coordinate(d.x) + "\" cy=\"" + coordinate(d.y) + "\" r=\"4\"/>";
    for (const auto& l : c.labels)
        out += "<text x=\"" + coordinate(l.x) + "\" y=\"" + coordinate(l.y) + "\"" +
               (l.alignRight ? " text-anchor=\"end\"" : "") + ">" + escapeXml(l.text) + "</text>";
    return out + "</svg>";
}

std::string seasonCsv(const Records& records, const std::vector<std::string>& fieldIds,
                      const RegionalSettings& settings)
{
    const char sep = settings.decimalSeparator;
    std::string out = "Feld;Datum;Formular;TM %;Frischmasse dt/ha;Trockenmasse dt/ha;Korn dt/ha;CCM dt/ha;Pflanzen\r\n";
    for (const FieldSummary& f : records.fieldsWithLastSample()) {
        if (std::find(fieldIds.begin(), fieldIds.end(), f.field.id) == fieldIds.end())
            continue;
        for (const Sample& s : records.samplesOf(f.field.id)) {
            const KeyFigures& k = s.figures;
            out += typedCell(f.field.name) + ";" + date(s.date, settings) + ";" + panelCaption(s.panel) + ";" +
                   number(k.dryMatter, sep) + ";" + number(k.freshYield, sep) + ";" + number(k.dryYield, sep) + ";" +
                   number(k.grainYield, sep) + ";" + number(k.ccmYield, sep) + ";" +
                   (k.plants ? std::to_string(*k.plants) : std::string()) + "\r\n";
        }
    }
    return toWindows1252(out);
}

std::string olderSamplesLeftOut(std::size_t count)
{
    return count == 1 ? "1 ältere Probe steht nicht auf dieser Seite; der Saison-Export enthält alle."
                      : std::to_string(count) +
                            " ältere Proben stehen nicht auf dieser Seite; der Saison-Export enthält alle.";
}

FieldReport fieldReport(const Records& records, const std::string& fieldId, double target, const CivilDate& today,
                        const std::string& advisor, const RegionalSettings& settings)
{
    FieldReport r;
    const Field* field = records.field(fieldId);
    // An unknown field gives an empty report rather than an error, so an empty title is the
    // caller's sign that nothing was found.
    if (!field)
        return r;
    r.title = "Erntebericht: " + field->name;
    // Variety, sowing date and area are optional and take a line only where known; the line with
    // the report's date is always there.
    if (!field->variety.empty())
        r.about.push_back("Sorte: " + field->variety);
    if (field->sown)
        r.about.push_back("Aussaat: " + date(*field->sown, settings));
    if (field->areaHectares)
        r.about.push_back("Fläche: " + withOneDecimal(*field->areaHectares, settings.decimalSeparator) + " ha");
    r.about.push_back("Stand: " + date(today, settings) + (advisor.empty() ? "" : " · Berater: " + advisor));
    r.samples = sampleRows(records, fieldId, settings);
    r.forecast = forecastLine(records, fieldId, target, settings);
    return r;
}

}  // namespace talvenor
