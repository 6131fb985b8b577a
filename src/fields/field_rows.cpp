#include "fields/field_rows.h"

#include "fields/field_texts.h"
#include "numbers/display.h"
#include "numbers/failure.h"

#include <algorithm>
#include <exception>

namespace talvenor {

namespace {

std::string date(const CivilDate& d, const RegionalSettings& settings)
{
    return dateDisplay(d, settings.shortDateFormat);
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

}  // namespace

std::string panelCaption(Panel panel)
{
    switch (panel) {
    case Panel::Erntetermin:
        return std::string(fieldText(FieldText::PanelErntetermin));
    case Panel::Frischmasse:
        return std::string(fieldText(FieldText::PanelFrischmasse));
    case Panel::Trockenmasse:
        return std::string(fieldText(FieldText::PanelTrockenmasse));
    case Panel::Kornertrag:
        return std::string(fieldText(FieldText::PanelKornertrag));
    }
    return {};
}

std::string figuresText(const KeyFigures& k, char sep)
{
    std::vector<std::string> parts;
    if (k.dryMatter)
        parts.push_back(fieldText(FieldText::FiguresDryMatter, {withOneDecimal(*k.dryMatter, sep)}));
    const auto yield = k.freshYield ? k.freshYield : k.dryYield;
    if (yield)
        parts.push_back(fieldText(FieldText::FiguresYield, {withOneDecimal(*yield, sep)}));
    if (k.grainYield || k.ccmYield) {
        std::string text;
        if (k.grainYield)
            text = fieldText(FieldText::FiguresGrain, {withOneDecimal(*k.grainYield, sep)});
        if (k.ccmYield)
            text += (text.empty() ? "" : " · ") + fieldText(FieldText::FiguresCcm, {withOneDecimal(*k.ccmYield, sep)});
        parts.push_back(fieldText(FieldText::FiguresYield, {text}));
    }
    if (k.plants && yield)
        parts.push_back(fieldText(FieldText::FiguresPlants, {std::to_string(*k.plants)}));
    std::string out;
    for (const auto& p : parts)
        out += (out.empty() ? "" : " · ") + p;
    return out.empty() ? std::string(fieldText(FieldText::FiguresNone)) : out;
}

FieldRow fieldRow(const FieldSummary& f, const RegionalSettings& settings)
{
    FieldRow row{f.field.id, f.field.name, {}, {}, {}};
    if (f.last) {
        row.lastDate = shownOrNote([&] { return date(f.last->date, settings); });
        if (f.last->figures.dryMatter)
            row.dryMatter =
                fieldText(FieldText::Percent, {withOneDecimal(*f.last->figures.dryMatter, settings.decimalSeparator)});
        row.figures = shownOrNote([&] { return figuresText(f.last->figures, settings.decimalSeparator); });
    }
    return row;
}

std::vector<FieldRow> fieldRows(const Records& records, const RegionalSettings& settings)
{
    std::vector<FieldRow> rows;
    for (const FieldSummary& f : records.fieldsWithLastSample())
        rows.push_back(fieldRow(f, settings));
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

}  // namespace talvenor
