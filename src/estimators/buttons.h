#pragma once

#include "form/inventory.h"
#include "form/text_lookup.h"
#include "numbers/civil_date.h"
#include "numbers/regional_settings.h"
#include "estimators/outcome.h"

#include <functional>

namespace talvenor {

// Runs the calculation behind a calculate or clear button of the control
// table. Reads the panel's texts through text, the date through today (only
// the harvest date reads it).
Outcome runCalculation(Calculation calculation, const TextLookup& text, const std::function<CivilDate()>& today,
                       const RegionalSettings& settings);

}  // namespace talvenor
