#include "scale/scale_texts.h"

#include "numbers/display.h"
#include "text/slots.h"
#include "text/text_table.h"

namespace talvenor {

namespace {

constexpr ScaleTextRow table[] = {
    {ScaleText::Stable, "Stable", "Waage: {0} g stabil"},
    {ScaleText::Unstable, "Unstable", "Waage: unruhig"},
    {ScaleText::Overload, "Overload", "Waage: Überlast"},
    {ScaleText::UnloadFirst, "UnloadFirst", "Erst entlasten: Gewicht zurück auf null"},
    {ScaleText::Taken, "Taken", "Waage: {0} g übernommen"},
    {ScaleText::Unsuccessful, "Unsuccessful", "Waage: Messung misslungen, bitte neu wiegen"},
    {ScaleText::Unreadable, "Unreadable", "Waage: Eine Meldung der Waage ist unlesbar ({0} Bytes)."},
};

}  // namespace

std::span<const ScaleTextRow> scaleTextRows()
{
    return table;
}

std::string_view scaleText(ScaleText text)
{
    return germanOf(table, text);
}

std::string_view scaleText(std::string_view key)
{
    return germanOfKey(table, key);
}

std::string scaleText(ScaleText text, std::initializer_list<std::string_view> values)
{
    return fillSlots(scaleText(text), values);
}

std::string scaleEventText(const ScaleEvent& event)
{
    const std::string grams = integerDisplay(event.reading.grams);
    switch (event.kind) {
    case ScaleEventKind::taken:
        return scaleText(ScaleText::Taken, {grams});
    case ScaleEventKind::unreadable:
        if (event.error == WeightMeasurementError::unsuccessful)
            return std::string(scaleText(ScaleText::Unsuccessful));
        return scaleText(ScaleText::Unreadable, {integerDisplay(static_cast<std::int64_t>(event.size))});
    case ScaleEventKind::shown:
        break;
    }
    if (event.unloadFirst)
        return std::string(scaleText(ScaleText::UnloadFirst));
    switch (event.reading.state) {
    case ScaleState::stable:
        return scaleText(ScaleText::Stable, {grams});
    case ScaleState::unstable:
        return std::string(scaleText(ScaleText::Unstable));
    case ScaleState::overload:
        break;
    }
    return std::string(scaleText(ScaleText::Overload));
}

}  // namespace talvenor
