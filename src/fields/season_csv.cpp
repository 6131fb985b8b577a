#include "fields/season_csv.h"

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
            out += typedCell(f.field.name) + ";" + date(s.date, settings) + ";" + panelCaption(s.panel) + ";" +
                   number(k.dryMatter, sep) + ";" + number(k.freshYield, sep) + ";" + number(k.dryYield, sep) + ";" +
                   number(k.grainYield, sep) + ";" + number(k.ccmYield, sep) + ";" +
                   (k.plants ? std::to_string(*k.plants) : std::string()) + "\r\n";
        }
    }
    return toWindows1252(out);
}

}  // namespace talvenor
