#pragma once

#include "numbers/civil_date.h"
#include "numbers/regional_settings.h"
#include "estimators/outcome.h"
#include "export/export_lines.h"

#include <functional>
#include <optional>
#include <string_view>

namespace talvenor {

// The calculate and clear buttons by name: the one table every shell uses.
// Reads the panel's texts through text, the date through today (only the
// harvest date reads it); nullopt for a name that is no such button.
std::optional<Outcome> calculatorClick(std::string_view button, const TextLookup& text,
                                       const std::function<CivilDate()>& today, const RegionalSettings& settings);

// The buttons that Enter and Esc click on the visible panel. On the
// dry-mass panel the dry-matter box comes first: while it is open its
// buttons answer, else those of the reference-plant box.
struct KeyButtons {
    const char* enter;
    const char* escape;
};
KeyButtons keyButtons(Panel visible, bool dryMatterBoxOpen);

// The panel a menu button shows.
std::optional<Panel> panelOpenedBy(std::string_view button);

}  // namespace talvenor
