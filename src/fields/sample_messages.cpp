#include "fields/sample_messages.h"

#include "numbers/display.h"

namespace talvenor {

namespace {

std::string date(const CivilDate& d, const RegionalSettings& settings)
{
    return dateDisplay(d, settings.shortDateFormat);
}

}  // namespace

std::string sampleSavedMessage(const std::string& fieldName, const CivilDate& day, const RegionalSettings& settings)
{
    return "Probe vom " + date(day, settings) + " im Feld „" + fieldName + "“ gespeichert.";
}

std::string sampleSavingMessage(const std::string& fieldName, const CivilDate& day, const RegionalSettings& settings)
{
    return "Probe vom " + date(day, settings) + " im Feld „" + fieldName + "“ wird gespeichert …";
}

std::string sampleNotSavedMessage(const std::string& fieldName, const CivilDate& day, const RegionalSettings& settings)
{
    return "Probe vom " + date(day, settings) + " im Feld „" + fieldName + "“ ist nicht auf dem Gerät gespeichert.";
}

std::string sampleMovedMessage(const std::string& fieldName, const CivilDate& day, const RegionalSettings& settings)
{
    return "Probe vom " + date(day, settings) + " nach „" + fieldName + "“ verschoben.";
}

}  // namespace talvenor
