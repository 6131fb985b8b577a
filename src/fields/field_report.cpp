#include "fields/field_report.h"

#include "fields/field_texts.h"
#include "fields/panel_part.h"
#include "numbers/display.h"
#include "records/field_details.h"
#include "session/margin_lines.h"
#include "text/lines.h"

#include <cmath>
#include <optional>
#include <string_view>

namespace talvenor {

namespace {

std::string date(const CivilDate& d, const RegionalSettings& settings)
{
    return dateDisplay(d, settings.shortDateFormat);
}

// "52,1234° N" from the box's "52,1234", "9,87° W" from "-9,87".
std::string degrees(std::string text, FieldText positive, FieldText negative, const RegionalSettings& settings)
{
    const bool below = text.starts_with('-');
    if (below)
        text.erase(0, 1);
    for (char& c : text)
        if (c == ',')
            c = settings.decimalSeparator;
    return text + "° " + std::string(fieldText(below ? negative : positive));
}

// The latest of the samples (oldest first) whose figure `of` gives.
template <typename Of>
const Sample* latestWith(const std::vector<Sample>& samples, Of of)
{
    for (auto s = samples.rbegin(); s != samples.rend(); ++s)
        if (of(s->figures))
            return &*s;
    return nullptr;
}

// The margin line the sample's panel showed when it was saved, read from the
// entries it holds; "" where the panel has none or the entries cannot be read.
std::string marginOf(const Sample& sample, const RegionalSettings& settings)
{
    const MarginLineSpec* line = marginLineOf(sample.panel);
    if (!line)
        return {};
    const auto state = readPanelPart(sample.snapshot, SessionState{});
    if (!std::holds_alternative<SessionState>(state))
        return {};
    return marginText(std::get<SessionState>(state), *line, settings);
}

void addYields(FieldReport& r, const std::vector<Sample>& samples, const Field& field, const RegionalSettings& settings)
{
    const char sep = settings.decimalSeparator;
    const struct {
        FieldText text;
        std::optional<double> KeyFigures::*figure;
    } kinds[] = {
        {FieldText::ReportFreshYield, &KeyFigures::freshYield},
        {FieldText::ReportDryYield, &KeyFigures::dryYield},
        {FieldText::ReportGrainYield, &KeyFigures::grainYield},
        {FieldText::ReportCcmYield, &KeyFigures::ccmYield},
    };
    for (const auto& kind : kinds) {
        const Sample* s = latestWith(samples, [&](const KeyFigures& k) { return (k.*kind.figure).has_value(); });
        if (!s)
            continue;
        const double yield = *(s->figures.*kind.figure);
        r.yields.push_back(
            {fieldText(kind.text, {withOneDecimal(yield, sep), date(s->date, settings)}), marginOf(*s, settings)});
        if (kind.figure == &KeyFigures::freshYield && field.areaHectares) {
            // dt/ha × ha is dt, a tenth of a tonne. A stored value no reader
            // takes any more may make it no number: then there is no total.
            const double tonnes = yield * *field.areaHectares / 10;
            if (std::isfinite(tonnes))
                r.total = fieldText(FieldText::ReportTotal,
                                    {withOneDecimal(tonnes, sep), withOneDecimal(*field.areaHectares, sep)});
        }
    }
}

}  // namespace

std::vector<std::string> fieldDetailLines(const Field& field, const RegionalSettings& settings)
{
    std::vector<std::string> about;
    if (!field.variety.empty())
        about.push_back(fieldText(FieldText::ReportVariety, {field.variety}));
    if (field.maturity)
        about.push_back(fieldText(FieldText::ReportMaturity, {std::to_string(*field.maturity)}));
    if (field.sown)
        about.push_back(fieldText(FieldText::ReportSown, {date(*field.sown, settings)}));
    if (field.areaHectares)
        about.push_back(
            fieldText(FieldText::ReportArea, {withOneDecimal(*field.areaHectares, settings.decimalSeparator)}));
    if (field.latitude || field.longitude) {
        const FieldBoxes boxes = fieldBoxes(field);
        std::string place;
        if (field.latitude)
            place = degrees(boxes.latitude, FieldText::North, FieldText::South, settings);
        if (field.longitude)
            place += (place.empty() ? "" : ", ") + degrees(boxes.longitude, FieldText::East, FieldText::West, settings);
        about.push_back(fieldText(FieldText::ReportPlace, {place}));
    }
    // A line of its own for each of the notes' lines, as the report sets them.
    bool first = true;
    for (const std::string_view line : splitLines(field.notes, LineEnd::CrLfOrLf)) {
        if (line.find_first_not_of(" \t") == std::string_view::npos)
            continue;
        about.push_back(first ? fieldText(FieldText::ReportNotes, {line}) : std::string(line));
        first = false;
    }
    return about;
}

ChartDrawing legendMarkDrawing(LegendMark mark)
{
    ChartDrawing d;
    d.width = 28;
    d.height = 12;
    d.plot = {0, 0, d.width, d.height};
    switch (mark) {
    case LegendMark::Band:
        d.band = d.plot;
        break;
    case LegendMark::Forecast:
        d.forecast = ChartDrawing::Line{3, d.height / 2, d.width - 3, d.height / 2, true};
        break;
    case LegendMark::Samples:
        d.dots.push_back({d.width / 2, d.height / 2});
        break;
    }
    return d;
}

FieldReport fieldReport(const Records& records, const std::string& fieldId, double target, const CivilDate& today,
                        const std::string& advisor, const FieldOutlook& outlook, const RegionalSettings& settings)
{
    FieldReport r;
    const Field* field = records.field(fieldId);
    if (!field)
        return r;
    r.title = fieldText(FieldText::ReportTitle, {field->name});
    r.about = fieldDetailLines(*field, settings);
    r.about.push_back(advisor.empty() ? fieldText(FieldText::ReportAsOf, {date(today, settings)})
                                      : fieldText(FieldText::ReportAsOfAdvisor, {date(today, settings), advisor}));
    addYields(r, records.samplesOf(fieldId), *field, settings);
    r.samples = sampleRows(records, fieldId, settings);
    r.target = fieldText(FieldText::ReportTarget, {numberDisplay(target, settings.decimalSeparator)});
    // The legend explains what the chart draws, and only that: the same
    // drawing asked of the core at any size has the same marks.
    const ChartDrawing chart = drawChart(records, fieldId, target, 400, 240, settings, &outlook);
    r.legend.push_back({LegendMark::Band, std::string(fieldText(FieldText::ReportLegendBand))});
    if (chart.forecast)
        r.legend.push_back({LegendMark::Forecast, std::string(fieldText(outlook.method == OutlookMethod::Weather
                                                                            ? FieldText::ReportLegendWeatherForecast
                                                                            : FieldText::ReportLegendForecast))});
    if (!chart.dots.empty())
        r.legend.push_back({LegendMark::Samples, std::string(fieldText(FieldText::ReportLegendSamples))});
    r.forecast = outlook.forecast;
    r.method = outlook.methodText;
    r.window = outlook.window;
    r.notes = outlook.notes;
    return r;
}

}  // namespace talvenor
