// MosmixReader told a file's events as a parser tells them, without expat:
// on every build, the page's WebAssembly too, whose parser is the browser's.
#include "numbers/civil_date.h"
#include "weather/mosmix_reader.h"
#include "weather/weather_texts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace talvenor {
namespace {

// Hourly ISO steps from a UTC day and hour, as DWD writes them.
std::vector<std::string> hourly(CivilDate from, int hour, int count)
{
    std::vector<std::string> out;
    const std::int64_t first = daysFromCivil(from) * 24 + hour;
    for (std::int64_t h = first; h < first + count; ++h) {
        const CivilDate c = civilFromDays(h / 24);
        char text[64];
        std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02d:00:00.000Z", static_cast<long long>(c.year), c.month,
                      c.day, static_cast<int>(h % 24));
        out.emplace_back(text);
    }
    return out;
}

// The reader as a parser without line numbers drives it (the page's): the
// refusals that name a line say none, the first refusal stands, and the
// character data may come in any pieces.
TEST(MosmixReader, EventsFromAParserWithoutLines)
{
    const auto text = [](MosmixReader& r) {
        auto out = r.finish();
        return std::holds_alternative<std::string>(out) ? std::get<std::string>(out) : std::string("read");
    };
    {
        MosmixReader r;
        EXPECT_TRUE(r.bytes(1000));
        EXPECT_FALSE(r.notXml(0));
        EXPECT_EQ(text(r), weatherText(WeatherText::MosmixNotXmlUnplaced));
    }
    {
        MosmixReader r;
        r.notXml(12);
        EXPECT_NE(text(r).find("in Zeile 12 kein"), std::string::npos);
    }
    {
        MosmixReader r;
        EXPECT_FALSE(r.doctype());
        EXPECT_FALSE(r.notXml(0));
        EXPECT_FALSE(r.start("http://www.opengis.net/kml/2.2", "kml", {}));
        EXPECT_TRUE(r.refused());
        EXPECT_NE(text(r).find("DOCTYPE"), std::string::npos);
    }
    for (const std::uint64_t size : {std::uint64_t{mosmixLargest} + 1, std::uint64_t{1} << 40}) {
        MosmixReader r;
        EXPECT_FALSE(r.bytes(size));
        EXPECT_NE(text(r).find("64 MiB"), std::string::npos);
    }
    {
        MosmixReader r;
        EXPECT_TRUE(r.markup(mosmixMostMarkup));
        EXPECT_FALSE(r.markup(mosmixMostMarkup + 1));
        EXPECT_FALSE(r.start("http://www.opengis.net/kml/2.2", "kml", {}));
        EXPECT_EQ(text(r), weatherText(WeatherText::MosmixTooMuchMarkup, {"200000"}));
    }
    {
        MosmixReader r;
        bool reading = true;
        for (int i = 0; i < 40 && reading; ++i)
            reading = r.start("http://www.opengis.net/kml/2.2", i == 0 ? "kml" : "Folder", {});
        EXPECT_FALSE(reading);
        EXPECT_EQ(text(r), weatherText(WeatherText::MosmixTooDeepUnplaced, {"32"}));
    }

    // A dwd:value in pieces, as a browser gives text and CDATA nodes, and
    // the attribute's value a view that dies with the call.
    const std::string_view kmlNs = "http://www.opengis.net/kml/2.2";
    const std::string_view dwdNs = "https://opendata.dwd.de/weather/lib/pointforecast_dwd_extension_V1_0.xsd";
    MosmixReader r;
    ASSERT_TRUE(r.bytes(0));
    const auto element = [&](std::string_view space, std::string_view local, std::vector<std::string> pieces = {}) {
        ASSERT_TRUE(r.start(space, local, {}));
        for (const auto& p : pieces)
            ASSERT_TRUE(r.characters(p));
    };
    element(kmlNs, "kml");
    element(kmlNs, "Document");
    element(kmlNs, "ExtendedData");
    element(dwdNs, "ProductDefinition");
    element(dwdNs, "ForecastTimeSteps");
    for (const auto& s : hourly({2026, 9, 13}, 22, 24)) {
        element(dwdNs, "TimeStep", {s.substr(0, 7), s.substr(7)});
        r.end();
    }
    for (int i = 0; i < 3; ++i)
        r.end();
    element(kmlNs, "Placemark");
    element(kmlNs, "name", {" 106", "37\n"});
    r.end();
    element(kmlNs, "ExtendedData");
    {
        std::string name = "TTT";
        const MosmixAttribute attributes[] = {{"http://www.w3.org/2000/xmlns/", "dwd", dwdNs},
                                              {dwdNs, "elementName", name}};
        ASSERT_TRUE(r.start(dwdNs, "Forecast", attributes));
        name = "XXX";
    }
    std::vector<std::string> pieces;
    for (int i = 0; i < 24; ++i)
        pieces.push_back(" 28"), pieces.push_back(std::to_string(i % 10) + ".15");
    element(dwdNs, "value", pieces);
    for (int i = 0; i < 3; ++i)
        r.end();
    element(kmlNs, "Point");
    element(kmlNs, "coordinates", {"13.404", "954,52.5", "20008,34"});
    for (int i = 0; i < 4; ++i)
        r.end();
    ASSERT_FALSE(r.refused());
    const auto f = std::get<MosmixForecast>(r.finish());
    EXPECT_EQ(f.station, "10637");
    // The nearest doubles to what the file says, on every build: the page's
    // library reads numbers with code of its own.
    EXPECT_EQ(f.latitude, 52.520008);
    EXPECT_EQ(f.longitude, 13.404954);
    ASSERT_EQ(f.days.size(), 1u);
    EXPECT_EQ(f.days[0].min, 280.15 - 273.15);
    EXPECT_EQ(f.days[0].max, 289.15 - 273.15);
}

}  // namespace
}  // namespace talvenor
