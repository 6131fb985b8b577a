#pragma once

#include "numbers/civil_date.h"
#include "numbers/regional_settings.h"

#include <string>

namespace talvenor {

// What the shells say once a sample is saved, being saved, not saved or moved.

// "Probe vom 01.09.2026 im Feld „Nord“ gespeichert."
std::string sampleSavedMessage(const std::string& fieldName, const CivilDate& day, const RegionalSettings& settings);
// "Probe vom 01.09.2026 im Feld „Nord“ wird gespeichert …", while its write
// has not landed; and what is said instead of "gespeichert" when it failed.
std::string sampleSavingMessage(const std::string& fieldName, const CivilDate& day, const RegionalSettings& settings);
std::string sampleNotSavedMessage(const std::string& fieldName, const CivilDate& day, const RegionalSettings& settings);
// "Probe vom 01.09.2026 nach „Süd“ verschoben."
std::string sampleMovedMessage(const std::string& fieldName, const CivilDate& day, const RegionalSettings& settings);

}  // namespace talvenor
