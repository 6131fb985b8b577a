#pragma once

#include "form/inventory.h"
#include "form/text_lookup.h"
#include "numbers/regional_settings.h"

#include <string>
#include <vector>

namespace talvenor {

// After a calculation that succeeded: German hints at entries that are most
// likely typing errors, which change nothing of the result. A plant's weight
// more than three times the median of its column, or under a third of it,
// in columns with at least five weights; a row spacing outside 0,3–1,5 m.
std::vector<std::string> implausibleEntries(Calculation calculation, const TextLookup& text,
                                            const RegionalSettings& settings);

}  // namespace talvenor
