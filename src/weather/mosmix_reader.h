#pragma once

#include "weather/dwd_daily.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace talvenor {

// One station's MOSMIX_L forecast, as days for the temperature sums
// (WeatherForecastInput::forecast).
struct MosmixForecast {
    std::string station;  // the Placemark's kml:name, e.g. "10637" or "H721"
    // In degrees (WGS 84), from the Placemark's kml:Point; none where the
    // file has no position.
    std::optional<double> latitude, longitude;
    std::vector<DailyTemperatures> days;  // in order, each local day with a time step once
};

// A station's KML is about 1 MiB; the cap keeps a hostile file from holding
// the memory while it is read.
inline constexpr std::size_t mosmixLargest = 64u << 20;
// Far deeper than DWD's KML (about six levels), shallow enough that a
// nested bomb never reaches the stack's end.
inline constexpr int mosmixDeepest = 32;
// MOSMIX_L runs 240 hours ahead; more steps than this are no MOSMIX_L.
inline constexpr std::size_t mosmixMostSteps = 1000;
// A MOSMIX_L station file has about 115 elements of 4 tags each and 247 time
// steps of 2: some 1,000 tags. A file of more markup than this ('<' on the
// page, start tags on the desktop) is none, and is refused before a parser
// builds a tree of millions of tiny elements.
inline constexpr std::uint64_t mosmixMostMarkup = 200'000;
// Hourly values a local day needs for its extremes: with fewer, the night's
// minimum or the afternoon's maximum may be among the missing hours.
inline constexpr int mosmixDayHours = 18;

// An attribute as a namespace-aware XML parser reports it; space is "" for
// an attribute without a namespace.
struct MosmixAttribute {
    std::string_view space;
    std::string_view local;
    std::string_view value;
};

// What the KML of one MOSMIX_L station forecast says, told event by event by
// whichever XML parser the shell has (expat on the desktop, the browser's
// DOMParser on the page), so that both read the same file the same way and
// refuse it with the same words. The parser does the XML; everything this
// program decides about a MOSMIX file is here.
//
// What it relies on, as DWD describes its KML:
// - the namespaces kml "http://www.opengis.net/kml/2.2" and dwd
//   "https://opendata.dwd.de/weather/lib/pointforecast_dwd_extension_V1_0.xsd";
//   elements are matched by namespace and local name, not by prefix;
// - kml:kml/kml:Document/kml:ExtendedData/dwd:ProductDefinition/
//   dwd:ForecastTimeSteps/dwd:TimeStep, each an ISO time in UTC
//   ("2026-09-14T06:00:00.000Z"), hourly and in order (the order and the
//   full hour are checked; a day's hours are its steps with a TTT, so a
//   coarser forecast gives days without values rather than wrong ones);
// - kml:Document/kml:Placemark with kml:name (the station),
//   kml:Point/kml:coordinates ("8.6,50.05,112.0": longitude, latitude and
//   height, decimal points; optional) and kml:ExtendedData/dwd:Forecast
//   with the attribute dwd:elementName and a dwd:value: one value per time
//   step, separated by white space, "-" where missing. Read are TTT (the
//   temperature at 2 m), TX and TN (the maximum and minimum of the 12 hours
//   up to the step), all in Kelvin; the other elements are skipped unread.
//
// A local day is Europe/Berlin's: UTC+1, and UTC+2 from the last Sunday of
// March 01:00 UTC to the last Sunday of October 01:00 UTC (the EU's rule
// since 1996). Each local day with a time step gives one DailyTemperatures;
// its minimum and maximum are those of the day's hourly TTT and of the TN
// and TX given at the day's steps, in °C (K - 273.15), its mean the mean of
// the day's TTT; all three only where at least mosmixDayHours of the day's
// TTT are there, else missing (the first and last day of a forecast are
// mostly partial). TN and TX reach 12 h back, at 06 UTC into the night
// before: the night's minimum counts for the morning's day, as a grower
// reads it. The hourly values lie between the two extremes, so a minimum
// never comes out above the maximum.
//
// One station per file: a KML with more than one Placemark is refused, so
// that a station's days never mix with another's.
//
// Refused in German naming why: more than mosmixLargest bytes, more markup
// than mosmixMostMarkup, a DOCTYPE
// (no DTD is read and no entity expanded: the parser is told to read none,
// and the file is refused once one is seen), XML that does not parse,
// nesting deeper than mosmixDeepest, a document that is not KML or not
// MOSMIX's, no time steps or more than mosmixMostSteps, a time step that is
// no UTC hour or out of order, no station or more than one, a position that
// is no longitude,latitude[,height] or off the globe, no TTT, a value list
// whose length differs from the time steps, a value that is no number or
// outside -80..60 °C. The first refusal stands; each call answers whether
// the file is still being read, so that a parser may stop at once. Never
// throws; memory is bounded by what it is told.
//
// The order of calls: bytes() first, then what the parser reports as it
// comes (doctype(), start(), characters(), end(), or notXml() where the
// text does not parse), then finish() once.
class MosmixReader {
public:
    // The file's size, before any of its contents.
    bool bytes(std::uint64_t size);
    // The markup counted so far (the page's '<' before parsing, the
    // desktop's start tags as they come): more than mosmixMostMarkup is no
    // MOSMIX file.
    bool markup(std::uint64_t count);
    // The file has a DOCTYPE.
    bool doctype();
    // The file is no well-formed XML; line 0 where the parser does not say.
    bool notXml(int line);
    // An element's start; line 0 where the parser does not say.
    bool start(std::string_view space, std::string_view local, std::span<const MosmixAttribute> attributes,
               int line = 0);
    // Character data, in as many pieces as the parser likes (text and CDATA alike).
    bool characters(std::string_view text);
    bool end();
    std::variant<MosmixForecast, std::string> finish();

    bool refused() const { return !error_.empty(); }

    enum class Element { TTT, TX, TN };

private:
    struct Name {
        std::string_view space;
        std::string_view local;
        bool operator==(const Name&) const = default;
    };
    bool fail(std::string why);
    Name up(std::size_t back) const;

    std::string error_;
    // The open elements, the root first; only the names this reader knows,
    // others as an empty Name (its views point at constants, never at the
    // parser's buffers).
    std::vector<Name> open_;
    bool sawRoot_ = false;
    bool sawSteps_ = false;
    int placemarks_ = 0;
    bool named_ = false;
    std::string station_;
    std::optional<std::string> coordinates_;
    std::vector<std::string> steps_;
    std::optional<std::string> values_[3];  // by Element
    // What the text being collected belongs to.
    enum class Text { None, Step, Name, Coordinates, Value } text_ = Text::None;
    std::optional<Element> forecast_;  // the dwd:Forecast open, where one of ours
    bool forecastValued_ = false;
    std::string collected_;
};

// The local day (daysFromCivil) of a UTC time given as days and seconds
// since midnight: the rule above.
std::int64_t berlinDay(std::int64_t utcDay, int utcSecond);

}  // namespace talvenor
