#pragma once

#include "fields/field_rows.h"
#include "numbers/civil_date.h"
#include "numbers/regional_settings.h"
#include "records/records.h"

#include <string>
#include <vector>

namespace talvenor {

// The lines about a field's details that are given ("Sorte: …", "Aussaat:
// …", a line of its own for each line of the notes): the report's and the
// field's view's.
std::vector<std::string> fieldDetailLines(const Field& field, const RegionalSettings& settings);

// A field's page for the farmer: heading, lines about the field, the sample
// table and the forecast; the chart comes from drawChart.
struct FieldReport {
    std::string title;
    std::vector<std::string> about;
    std::vector<SampleRow> samples;
    std::string forecast;
};
FieldReport fieldReport(const Records& records, const std::string& fieldId, double target, const CivilDate& today,
                        const std::string& advisor, const RegionalSettings& settings);

}  // namespace talvenor
