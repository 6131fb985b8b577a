#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace talvenor {

// The German words of the weather's reader, the temperature sums, the
// forecast over them and the harvest plan: their code holds no German of
// its own. "{0}", "{1}" ... take values (text/slots.h).
enum class WeatherText {
    // The DWD daily file; "{0}" the line's number where one is named.
    DwdTooLarge,  // "{0}" the cap in MiB
    DwdEmpty,
    DwdNotDwd,
    DwdColumnMissing,  // "{0}" the column's name
    DwdColumnTwice,  // "{0}" the column's name
    DwdFieldCount,  // "{1}" the fields found, "{2}" the header's
    DwdTooManyFields,  // "{1}" the header's columns
    DwdStationInvalid,  // "{1}" the text
    DwdOtherStation,  // "{1}" this line's station, "{2}" the first line's
    DwdDateInvalid,  // "{1}" the text
    DwdDateOutOfOrder,  // "{1}" the date
    DwdDateTwice,  // "{1}" the date
    DwdNotANumber,  // "{1}" the column, "{2}" the text
    DwdOutOfRange,  // "{1}" the column, "{2}" the value
    DwdMinAboveMax,
    DwdNoDays,
    // DWD's station description (Metadaten_Geographie); "{0}" the line's
    // number where one is named.
    GeoTooLarge,  // "{0}" the cap in MiB
    GeoEmpty,
    GeoNotGeography,
    GeoColumnMissing,  // "{0}" the column's name
    GeoColumnTwice,  // "{0}" the column's name
    GeoFieldCount,  // "{1}" the fields found, "{2}" the header's
    GeoTooManyFields,  // "{1}" the header's columns
    GeoStationInvalid,  // "{1}" the text
    GeoOtherStation,  // "{1}" this line's station, "{2}" the first line's
    GeoNotANumber,  // "{1}" the column, "{2}" the text
    GeoOutOfRange,  // "{1}" the column, "{2}" the value, "{3}" and "{4}" the range's ends
    GeoDateInvalid,  // "{1}" the column, "{2}" the text
    GeoPeriodReversed,  // "{1}" von_datum, "{2}" bis_datum
    GeoPeriodTwice,  // "{1}" the date
    GeoNameMissing,
    GeoNameInvalid,
    GeoNameTooLong,  // "{1}" the most characters taken
    GeoNoRows,
    // The temperature sums; "{0}" a date.
    SumNoWeather,
    SumStartsLater,  // "{0}" the start, "{1}" the first day with weather
    SumGapTooLong,  // "{0}" the first missing day, "{1}" the count, "{2}" the longest gap filled
    SumStartInvalid,
    // The forecast over the temperature sums.
    ForecastTargetInvalid,  // "{0}" and "{1}" the range's ends
    ForecastSownOtherYear,  // "{0}" the sowing date, "{1}" the season's year
    ForecastSampleInvalid,  // "{0}" the sample's date
    ForecastSampleDateInvalid,
    ForecastSampleBeforeStart,  // "{0}" the sample's date, "{1}" the start
    ForecastSampleLeftOut,  // "{0}" the sample's date
    ForecastSamplesLeftOut,  // "{0}" their dates
    ForecastMaturityMissing,
    ForecastMaturityOutside,  // "{0}" the number, "{1}" and "{2}" the published range
    ForecastFlat,
    ForecastFalling,
    ForecastNotThisYear,  // "{0}" the share, "{1}" the last day projected
    ForecastNoWeatherAhead,  // "{0}" the last observed day
    ForecastWeatherInvalid,  // "{0}" the day
    ForecastNumbers,  // a sum, slope or day that overflowed or divided by zero
    ForecastMethodFit,
    ForecastMethodOneSample,
    ForecastMethodMaturity,
    // The harvest plan; "{0}" the field's name in quotes (its position
    // without one) where one is named.
    PlanCapacityInvalid,  // "{0}" the largest capacity taken
    PlanNoFields,
    PlanTooManyFields,  // "{0}" the most taken
    PlanAreaInvalid,  // "{1}" the largest area taken
    PlanYieldInvalid,  // "{1}" the largest yield taken
    PlanWindowInvalid,
    PlanDayInvalid,
    PlanTooLong,  // "{0}" the most days taken
    // DWD's MOSMIX_L forecast (KML).
    MosmixTooLarge,  // "{0}" the cap in MiB
    MosmixDoctype,
    MosmixNotXml,  // "{0}" the line
    MosmixTooDeep,  // "{0}" the line, "{1}" the deepest taken
    MosmixNotKml,
    MosmixNotMosmix,
    MosmixNoSteps,
    MosmixTooManySteps,  // "{0}" the most taken
    MosmixStepInvalid,  // "{0}" the text
    MosmixStepOrder,  // "{0}" the time
    MosmixNoStation,
    MosmixStations,
    MosmixNoTemperature,
    MosmixElementTwice,  // "{0}" the element
    MosmixCount,  // "{0}" the element, "{1}" its values, "{2}" the time steps
    MosmixNotANumber,  // "{0}" the element, "{1}" the time, "{2}" the text
    MosmixOutOfRange,  // "{0}" the element, "{1}" the time, "{2}" the value in °C
    // Where the parser names no line (the page's).
    MosmixNotXmlUnplaced,
    MosmixTooDeepUnplaced,  // "{0}" the deepest taken
    MosmixPositionInvalid,  // "{0}" the text
    MosmixPositionOffGlobe,  // "{0}" the text
    MosmixTooMuchMarkup,  // "{0}" the most taken
    // The stations' weather as the season keeps it, and the files picked.
    RecordNotJson,
    RecordKey,  // "{0}" the key
    RecordValue,  // "{0}" the key, "{1}" what it must be: one of the Record...Expected
    RecordKindExpected,
    RecordStationExpected,
    RecordNameExpected,
    RecordLatitudeExpected,
    RecordLongitudeExpected,
    RecordPlaceExpected,
    RecordIdExpected,
    RecordDaysExpected,
    RecordDayShape,
    RecordDayValues,
    RecordDay,  // "{0}" the day's place from 1, "{1}" what is wrong
    RecordDayOrder,  // "{0}" the day's place from 1
    RecordTooManyDays,  // "{0}" the most taken
    RecordTooLarge,  // "{0}" the largest record in MiB
    RecordUnreadable,  // "{0}" the record's id or "?", "{1}" the reason
    ArchiveWeatherNotList,
    ArchiveWeather,  // "{0}" the station's place in the list from 1, "{1}" the reason
    ArchiveWeatherTwice,
    FilesNoWeather,  // "{0}" the file's name
    FilesTwoProducts,  // "{0}" the file's name
    FilesTwoForecasts,  // "{0}" the file's name
    FilesRefused,  // "{0}" the file's name, "{1}" the entry, "{2}" the reason
    FilesKmlElsewhere,  // "{0}" the file's name
    FilesOtherStation,  // "{0}" the file's name, "{1}" the geography's station, "{2}" the days'
    FileFolder,  // "{0}" the file's name
    FileNotRegular,  // "{0}" the file's name
    FileUnreadable,  // "{0}" the file's name
    UnzipDamaged,  // "{0}" the file's name
    UnzipTooManyEntries,  // "{0}" the file's name, "{1}" the most taken
    UnzipTooLarge,  // "{0}" the file's name, "{1}" the largest entry in MiB, "{2}" all in MiB
    UnzipEncrypted,  // "{0}" the file's name
    StationObserved,  // "{0}" the station's name, "{1}" its id; "{0}" empty: StationObservedId
    StationObservedId,  // "{0}" the id
    StationForecast,  // "{0}" the id
    WeatherLoaded,  // "{0}" the station, "{1}" the first day, "{2}" the last
    ForecastLoaded,  // "{0}" the station, "{1}" the first day, "{2}" the last
    WeatherSaving,
    WeatherNotSaved,  // "{0}" the station
    WeatherFromArchive,  // "{0}" the count of stations
    WeatherFromArchiveOne,
    WeatherStationInvalid,  // "{0}" the station's id as read
    WeatherDaysInvalid,  // "{0}" the station, "{1}" what is wrong: RecordDay...
    // A field's outlook.
    OutlookStraightLine,
    OutlookWeather,  // "{0}" the method, "{1}" the station, "{2}" ", Vorhersage …" or ""
    OutlookWithForecast,  // "{0}" the forecast's station
    OutlookAt,  // "{0}" the target, "{1}" the day
    OutlookFitRange,  // "{0}" the earliest, "{1}" the latest
    OutlookFitFrom,  // "{0}" the earliest
    OutlookYears,  // "{0}" the warmest year, "{1}" its day, "{2}" the coolest, "{3}" its day
    OutlookOneYear,  // "{0}" the only earlier year that gets there, "{1}" its day
    OutlookYearsSame,  // "{0}" the first year, "{1}" the last, "{2}" the day each gives
    OutlookYearsShort,  // "{0}" how many of the earlier years do not get there this year
    OutlookYearShort,  // one of them does not
    OutlookOtherYearSamples,  // "{0}" how many samples of other years are left out
    OutlookNoForecastNear,  // forecasts are loaded, none within reach of the station
    PlanPastSeason,  // "{0}" the year the window lay in
    OutlookWindow,  // "{0}" the target, "{1}" the upper share, "{2}" the first day, "{3}" the last
    OutlookFilled,  // "{0}" the count of days
    OutlookOneFilled,
    OutlookSpan,  // "{0}" the last observed day, "{1}" OutlookYearsMean or OutlookYearOnly
    OutlookSpanForecast,  // "{0}" the last observed, "{1}" the last forecast, "{2}" as OutlookSpan's "{1}"
    OutlookYearsMean,  // "{0}" the years' first, "{1}" their last
    OutlookYearOnly,  // "{0}" the one earlier year
    OutlookSpanNoYears,  // "{0}" the last observed day
    OutlookSource,
    OutlookOtherYear,  // "{0}" the weather's year
    OutlookStations,  // several observed stations, the field without a position
    OutlookStationsUnplaced,  // several, not each of them placed
};

struct WeatherTextRow {
    WeatherText text;
    std::string_view key;
    std::string_view german;
};
std::span<const WeatherTextRow> weatherTextRows();

std::string_view weatherText(WeatherText text);
// The text of a key such as "DwdNotDwd"; "" for an unknown key.
std::string_view weatherText(std::string_view key);
// A template's text with its slots filled, the first value "{0}".
std::string weatherText(WeatherText text, std::initializer_list<std::string_view> values);

// A day as the messages name it: "14.09.2026".
std::string weatherDate(long long days);

}  // namespace talvenor
