#include "fields/season_csv.h"

#include "export/csv_cells.h"

#include "export/windows1252.h"
#include "fields/field_rows.h"
#include "fields/field_texts.h"
#include "numbers/display.h"

#include <algorithm>
#include <string_view>

namespace talvenor {

namespace {

std::string date(const CivilDate& d, const RegionalSettings& settings)
{
    return dateDisplay(d, settings.shortDateFormat);
}

std::string number(const std::optional<double>& x, char separator)
{
    return x ? withOneDecimal(*x, separator) : std::string();
}

}  // namespace

std::string seasonCsv(const Records& records, const std::vector<std::string>& fieldIds,
                      const RegionalSettings& settings)
{
    const char sep = settings.decimalSeparator;
    std::string out = std::string(fieldText(FieldText::SeasonCsvHeader)) + "\r\n";
    for (const FieldSummary& f : records.fieldsWithLastSample()) {
        if (std::find(fieldIds.begin(), fieldIds.end(), f.field.id) == fieldIds.end())
            continue;
        for (const Sample& s : records.samplesOf(f.field.id)) {
            const KeyFigures& k = s.figures;
            out += csvTypedCell(f.field.name) + ";" + date(s.date, settings) + ";" + panelCaption(s.panel) + ";" +
                   number(k.dryMatter, sep) + ";" + number(k.freshYield, sep) + ";" + number(k.dryYield, sep) + ";" +
                   number(k.grainYield, sep) + ";" + number(k.ccmYield, sep) + ";" +
                   (k.plants ? std::to_string(*k.plants) : std::string()) + "\r\n";
        }
    }
    return toWindows1252(out);
}

}  // namespace talvenor
