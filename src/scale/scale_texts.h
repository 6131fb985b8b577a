#pragma once

#include "scale/scale_reader.h"

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace talvenor {

// The German words a shell shows beside a weight field while a scale is
// connected: the scale's code holds no German of its own. "{0}", "{1}" ...
// take values (text/slots.h).
enum class ScaleText {
    Stable,  // "{0}" the grams
    Unstable,
    Overload,
    UnloadFirst,
    Taken,  // "{0}" the grams
    Unsuccessful,
    Unreadable,  // "{0}" the packet's bytes
};

struct ScaleTextRow {
    ScaleText text;
    std::string_view key;
    std::string_view german;
};
std::span<const ScaleTextRow> scaleTextRows();

std::string_view scaleText(ScaleText text);
// The text of a key such as "UnloadFirst"; "" for an unknown key.
std::string_view scaleText(std::string_view key);
// A template's text with its slots filled, the first value "{0}".
std::string scaleText(ScaleText text, std::initializer_list<std::string_view> values);

// What the shell shows beside the field for an event: "Waage: 650 g stabil",
// "Waage: unruhig", "Waage: Überlast", "Erst entlasten: Gewicht zurück auf
// null", "Waage: 650 g übernommen".
std::string scaleEventText(const ScaleEvent& event);

}  // namespace talvenor
