#include "fields/field_report.h"

#include "fields/field_forecast.h"
#include "numbers/display.h"
#include "season/margin.h"

namespace talvenor {

namespace {

std::string date(const CivilDate& d, const RegionalSettings& settings)
{
    return dateDisplay(d, settings.shortDateFormat);
}

}  // namespace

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
