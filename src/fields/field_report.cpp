#include "fields/field_report.h"

#include "fields/field_forecast.h"
#include "fields/field_texts.h"
#include "numbers/display.h"
#include "records/field_details.h"
#include "text/lines.h"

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

FieldReport fieldReport(const Records& records, const std::string& fieldId, double target, const CivilDate& today,
                        const std::string& advisor, const RegionalSettings& settings)
{
    FieldReport r;
    const Field* field = records.field(fieldId);
    if (!field)
        return r;
    r.title = fieldText(FieldText::ReportTitle, {field->name});
    r.about = fieldDetailLines(*field, settings);
    r.about.push_back(advisor.empty() ? fieldText(FieldText::ReportAsOf, {date(today, settings)})
                                      : fieldText(FieldText::ReportAsOfAdvisor, {date(today, settings), advisor}));
    r.samples = sampleRows(records, fieldId, settings);
    r.forecast = forecastLine(records, fieldId, target, settings);
    return r;
}

}  // namespace talvenor
