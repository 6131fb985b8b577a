#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace talvenor {

// The four calculator panels stacked on one spot; exactly one is visible.
enum class Panel { Erntetermin, Frischmasse, Trockenmasse, Kornertrag };

inline constexpr std::array<Panel, 4> allPanels{Panel::Erntetermin, Panel::Frischmasse, Panel::Trockenmasse,
                                                Panel::Kornertrag};

// The panel's control name, "Formular_Erntetermin" and so on.
const char* panelName(Panel panel);
std::optional<Panel> panelNamed(std::string_view name);

}  // namespace talvenor
