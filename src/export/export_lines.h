#pragma once

#include "form/panel.h"
#include "form/registers.h"
#include "form/text_lookup.h"
#include "numbers/regional_settings.h"

#include <string>
#include <vector>

namespace talvenor {

// The last field of the reference plant's line in the dry-mass section.
inline constexpr const char* referenceMark = "Referenzpflanze";

// "D_Termin", "D_Frisch", "D_Trocken" or "D_Korn".
std::string suggestedExportName(Panel visible);

// The lines of the visible panel's section, without line ends. Copies texts,
// captions and registers; converts and validates nothing.
std::vector<std::string> buildExportLines(Panel visible, const TextLookup& text, const Registers& registers,
                                          const RegionalSettings& settings);

// Every line followed by CR LF.
std::string joinExportLines(const std::vector<std::string>& lines);

}  // namespace talvenor
