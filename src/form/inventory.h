#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvenor {

enum class EntryRule { Integer, Decimal, None };

struct FieldSpec {
    std::string name;
    std::string initialText;
    EntryRule rule;
};

struct ResultSpec {
    std::string name;
    std::string initialCaption;
};

// "E2_17_3": panel 2, plant 17, column 3.
std::string gridFieldName(int panel, int plant, int column);

// Every entry field of the window with its starting text and its rule.
const std::vector<FieldSpec>& entryFields();
// The entry field of that name, or nullptr.
const FieldSpec* findEntryField(std::string_view name);
// Every result panel with its placeholder caption.
const std::vector<ResultSpec>& resultPanels();

}  // namespace talvenor
