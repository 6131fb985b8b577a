#include "fields/field_forecast.h"

#include "fields/field_texts.h"
#include "season/forecast.h"

namespace talvenor {

std::vector<DryMatterPoint> dryMatterPoints(const std::vector<Sample>& samples)
{
    std::vector<DryMatterPoint> points;
    for (const Sample& s : samples)
        if (s.figures.dryMatter && *s.figures.dryMatter >= 0 && *s.figures.dryMatter <= 100)
            points.push_back({daysFromCivil(s.date), *s.figures.dryMatter});
    return points;
}

std::string forecastLine(const Records& records, const std::string& fieldId, double target,
                         const RegionalSettings& settings)
{
    return forecastLine(dryMatterPoints(records.samplesOf(fieldId)), target, settings);
}

std::string forecastLine(std::span<const DryMatterPoint> points, double target, const RegionalSettings& settings)
{
    if (points.empty())
        return std::string(fieldText(FieldText::ForecastNoSample));
    const auto forecast = harvestForecast(points, target);
    if (const auto* why = std::get_if<std::string>(&forecast))
        return *why;
    return forecastText(std::get<HarvestForecast>(forecast), target, settings);
}

}  // namespace talvenor
