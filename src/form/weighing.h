#pragma once

#include "form/panel.h"
#include "form/text_lookup.h"

#include <string>
#include <string_view>
#include <vector>

namespace talvenor {

// The order in which a panel's weights are typed: one table for the
// desktop's Tab key, the phone's "Weiter" key and the captions of the
// phone's plant cards.

// One column of a plant grid as a plant's card shows it.
struct WeighingColumn {
    int column;  // E<panel>_<plant>_<column>
    const char* caption;  // the card's caption above the field
    bool everyPlant;  // every plant has it (the main plant, its cob, the first cob)
};

// A panel's grid columns in the order of its cards; none on the harvest-date panel.
const std::vector<WeighingColumn>& weighingColumns(Panel panel);

// The column of a plant's field, nullptr for any other control.
const WeighingColumn* weighingColumnOf(std::string_view field);

// The panel's fields, check boxes and buttons in the desktop's Tab order:
// on the fresh- and dry-mass panels the columns every plant has come first,
// plant by plant, then the other columns; the grain panel goes plant by plant.
std::vector<std::string> tabOrder(Panel panel);

// The field that the phone's "Weiter" key goes to from field: the next field
// that every plant has, then the next plant. From a field that only some
// plants have (a side shoot, a further cob), the next such field of the same
// card while this one holds a weight. After the grid the panel's other
// fields in the phone's order, those of a closed dry-matter box left out;
// "" after the last one.
std::string nextField(Panel panel, std::string_view field, const TextLookup& text, bool dryMatterBoxOpen);

}  // namespace talvenor
