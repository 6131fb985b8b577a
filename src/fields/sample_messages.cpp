#include "fields/sample_messages.h"

#include "fields/field_texts.h"
#include "numbers/display.h"

namespace talvenor {

namespace {

std::string message(FieldText text, const std::string& fieldName, const CivilDate& day,
                    const RegionalSettings& settings)
{
    return fieldText(text, {dateDisplay(day, settings.shortDateFormat), fieldName});
}

}  // namespace

std::string sampleSavedMessage(const std::string& fieldName, const CivilDate& day, const RegionalSettings& settings)
{
    return message(FieldText::SampleSaved, fieldName, day, settings);
}

std::string sampleSavingMessage(const std::string& fieldName, const CivilDate& day, const RegionalSettings& settings)
{
    return message(FieldText::SampleSaving, fieldName, day, settings);
}

std::string sampleNotSavedMessage(const std::string& fieldName, const CivilDate& day, const RegionalSettings& settings)
{
    return message(FieldText::SampleNotSaved, fieldName, day, settings);
}

std::string sampleMovedMessage(const std::string& fieldName, const CivilDate& day, const RegionalSettings& settings)
{
    return message(FieldText::SampleMoved, fieldName, day, settings);
}

}  // namespace talvenor
