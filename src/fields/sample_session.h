#pragma once

#include "numbers/civil_date.h"
#include "numbers/regional_settings.h"
#include "records/records.h"
#include "session/session.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace talvenor {

// The visible panel as a sample on that day; its id and field are the
// records' to give.
Sample sampleOfVisiblePanel(const Session& session, const CivilDate& day, const RegionalSettings& settings);

// Opens a saved sample into its panel, which becomes the visible one; the
// other panels keep their entries. The effects show the whole window, as
// Session::restore's do; a German reason, and nothing changed, for a part
// that cannot be read.
std::variant<std::vector<Effect>, std::string> openSample(Session& session, std::string_view part);

}  // namespace talvenor
