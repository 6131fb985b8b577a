#include "fields/field_view.h"

#include "export/windows1252.h"
#include "numbers/display.h"
#include "season/forecast.h"
#include "season/margin.h"

#include <algorithm>
#include <cmath>

namespace talvenor {

namespace {

std::string date(const CivilDate& d, const RegionalSettings& settings)
{
    return dateDisplay(d, settings.shortDateFormat);
}

std::vector<DryMatterPoint> dryMatterPoints(const std::vector<Sample>& samples)
{
    std::vector<DryMatterPoint> points;
    for (const Sample& s : samples)
        if (s.figures.dryMatter)
            points.push_back({daysFromCivil(s.date), *s.figures.dryMatter});
    return points;
}

// A CSV cell: quoted where the text holds the separator, a quote or a line break.
std::string cell(const std::string& text)
{
    if (text.find_first_of(";\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (const char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string number(const std::optional<double>& x, char separator)
{
    return x ? withOneDecimal(*x, separator) : std::string();
}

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

std::string figuresText(const KeyFigures& k, char sep)
{
    std::vector<std::string> parts;
    if (k.dryMatter)
        parts.push_back("TM " + withOneDecimal(*k.dryMatter, sep) + " %");
    const auto yield = k.freshYield ? k.freshYield : k.dryYield;
    if (yield)
        parts.push_back(withOneDecimal(*yield, sep) + " dt/ha");
    if (k.grainYield || k.ccmYield) {
        std::string text;
        if (k.grainYield)
            text = "Korn " + withOneDecimal(*k.grainYield, sep);
        if (k.ccmYield)
            text += (text.empty() ? "" : " · ") + std::string("CCM ") + withOneDecimal(*k.ccmYield, sep);
        parts.push_back(text + " dt/ha");
    }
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
            row.lastDate = date(f.last->date, settings);
            if (f.last->figures.dryMatter)
                row.dryMatter = withOneDecimal(*f.last->figures.dryMatter, settings.decimalSeparator) + " %";
            row.figures = figuresText(f.last->figures, settings.decimalSeparator);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<SampleRow> sampleRows(const Records& records, const std::string& fieldId, const RegionalSettings& settings)
{
    std::vector<SampleRow> rows;
    for (const Sample& s : records.samplesOf(fieldId))
        rows.push_back(
            {s.id, date(s.date, settings), panelCaption(s.panel), figuresText(s.figures, settings.decimalSeparator)});
    return rows;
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
    if (points.empty())
        return "Noch keine Probe mit Trockenmasse (Erntetermin): keine Vorhersage.";
    const auto forecast = harvestForecast(points, target);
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
        low = std::min(low, std::floor(p.dryMatter / 5) * 5);
        high = std::max(high, std::ceil(p.dryMatter / 5) * 5);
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
    const auto y = [&](double dm) { return c.plot.y + c.plot.height * (high - dm) / (high - low); };
    c.band = {c.plot.x, y(35), c.plot.width, y(30) - y(35)};
    for (double dm = low; dm <= high; dm += 5) {
        c.grid.push_back({c.plot.x, y(dm), c.plot.x + c.plot.width, y(dm), false});
        c.labels.push_back(
            {c.plot.x - 6, y(dm) + 4, withOneDecimal(dm, settings.decimalSeparator).substr(0, 2) + " %", true});
    }
    const std::int64_t step = std::max<std::int64_t>(7, ((last - first) / 5 + 6) / 7 * 7);
    for (std::int64_t day = first; day <= last; day += step) {
        const std::string d = dateDisplay(civilFromDays(day), settings.shortDateFormat).substr(0, 6);
        c.labels.push_back({x(day) - 18, c.plot.y + c.plot.height + 18, d, false});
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
    c.description = "Trockenmasse in % nach Datum, " + std::to_string(points.size()) + " Proben; Zielbereich 30–35 %.";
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
            out += cell(f.field.name) + ";" + date(s.date, settings) + ";" + panelCaption(s.panel) + ";" +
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
    if (!field)
        return r;
    r.title = "Erntebericht: " + field->name;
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
