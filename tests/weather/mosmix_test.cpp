#include "numbers/civil_date.h"
#include "text/utf8.h"
#include "weather/mosmix.h"
#include "weather/station_weather.h"
#include "weather/weather_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace talvenor {
namespace {

std::int64_t day(std::int64_t y, unsigned m, unsigned d)
{
    return daysFromCivil({y, m, d});
}

// Hourly ISO steps from a UTC day and hour, as DWD writes them.
std::vector<std::string> hourly(CivilDate from, int hour, int count)
{
    std::vector<std::string> out;
    std::int64_t d = daysFromCivil(from);
    for (int i = 0; i < count; ++i) {
        const CivilDate c = civilFromDays(d);
        char text[64];
        std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02d:00:00.000Z", static_cast<long long>(c.year), c.month,
                      c.day, hour);
        out.emplace_back(text);
        if (++hour == 24)
            hour = 0, ++d;
    }
    return out;
}

struct Element {
    std::string name;
    std::vector<std::string> values;
};

std::string join(const std::vector<std::string>& values)
{
    std::string out;
    for (const auto& v : values)
        out += "     " + v;
    return out;
}

// A KML in DWD's shape: its prefixes, its namespaces and its padding.
std::string kml(const std::vector<std::string>& steps, const std::vector<Element>& elements,
                const std::string& station = "10637", const std::string& prolog = "")
{
    std::string out =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>\n" + prolog +
        "<kml:kml xmlns:dwd=\"https://opendata.dwd.de/weather/lib/pointforecast_dwd_extension_V1_0.xsd\" "
        "xmlns:gx=\"http://www.google.com/kml/ext/2.2\" xmlns:xal=\"urn:oasis:names:tc:ciq:xsdschema:xAL:2.0\" "
        "xmlns:kml=\"http://www.opengis.net/kml/2.2\" xmlns:atom=\"http://www.w3.org/2005/Atom\">\n"
        "<kml:Document>\n<kml:ExtendedData>\n<dwd:ProductDefinition>\n"
        "<dwd:Issuer>Deutscher Wetterdienst</dwd:Issuer>\n<dwd:ProductID>MOSMIX</dwd:ProductID>\n"
        "<dwd:ForecastTimeSteps>\n";
    for (const auto& s : steps)
        out += "<dwd:TimeStep>" + s + "</dwd:TimeStep>\n";
    out += "</dwd:ForecastTimeSteps>\n</dwd:ProductDefinition>\n</kml:ExtendedData>\n";
    if (!station.empty()) {
        out += "<kml:Placemark>\n<kml:name>" + station +
               "</kml:name>\n<kml:description>FRANKFURT/M.</kml:description>\n"
               "<kml:ExtendedData>\n";
        for (const auto& e : elements)
            out += "<dwd:Forecast dwd:elementName=\"" + e.name + "\">\n<dwd:value>" + join(e.values) +
                   "</dwd:value>\n</dwd:Forecast>\n";
        out += "</kml:ExtendedData>\n<kml:Point><kml:coordinates>8.6,50.05,112.0</kml:coordinates></kml:Point>\n"
               "</kml:Placemark>\n";
    }
    out += "</kml:Document>\n</kml:kml>\n";
    return out;
}

std::vector<std::string> repeat(const std::string& v, int count)
{
    return std::vector<std::string>(static_cast<std::size_t>(count), v);
}

MosmixForecast read(const std::string& text)
{
    auto r = readMosmix(text);
    if (auto* refusal = std::get_if<std::string>(&r))
        ADD_FAILURE() << *refusal;
    return std::get_if<MosmixForecast>(&r) ? std::get<MosmixForecast>(r) : MosmixForecast{};
}

std::string refusal(const std::string& text)
{
    auto r = readMosmix(text);
    if (std::get_if<MosmixForecast>(&r)) {
        ADD_FAILURE() << "read what should be refused";
        return {};
    }
    return std::get<std::string>(r);
}

// Two September days in CEST (UTC+2): local 14.09 runs from 13.09 22:00 UTC.
TEST(Mosmix, TwoDaysGiveEachLocalDaysExtremesInCelsius)
{
    const auto steps = hourly({2026, 9, 13}, 22, 48);
    std::vector<std::string> ttt;
    for (int i = 0; i < 48; ++i)
        ttt.push_back(std::to_string(283.15 + (i % 24)));  // 10 .. 33 °C each local day
    ttt[30] = "280.65";  // 15.09 08:00 local: 7.5 °C
    const auto f = read(kml(steps, {{"TTT", ttt}, {"Td", repeat("280.00", 48)}}));
    EXPECT_EQ(f.station, "10637");
    ASSERT_EQ(f.days.size(), 2u);
    EXPECT_EQ(f.days[0].day, day(2026, 9, 14));
    EXPECT_NEAR(*f.days[0].min, 10, 1e-9);
    EXPECT_NEAR(*f.days[0].max, 33, 1e-9);
    EXPECT_NEAR(*f.days[0].mean, 21.5, 1e-9);
    EXPECT_EQ(f.days[1].day, day(2026, 9, 15));
    EXPECT_NEAR(*f.days[1].min, 7.5, 1e-9);
    EXPECT_NEAR(*f.days[1].max, 33, 1e-9);
}

// The conversion, TN and TX widening the hourly extremes, "-" as missing and
// the hours a day needs.
TEST(Mosmix, KelvinMissingValuesAndTooFewHours)
{
    struct Case {
        const char* what;
        int missing;  // hours of local 14.09 given as "-"
        std::string tn, tx;  // at 14.09 06:00 and 18:00 local, "-" for none
        std::optional<double> min, max;
    };
    const Case cases[] = {
        {"all hours", 0, "-", "-", 0, 23},
        {"TN below, TX above the hours", 0, "271.15", "298.15", -2, 25},
        {"TN and TX inside the hours", 0, "274.15", "290.15", 0, 23},
        {"six missing: 18 left", 6, "-", "-", 6, 23},
        {"seven missing: too few", 7, "-", "-", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto steps = hourly({2026, 9, 13}, 22, 24);
        std::vector<std::string> ttt, tn = repeat("-", 24), tx = repeat("-", 24);
        for (int i = 0; i < 24; ++i)
            ttt.push_back(i < c.missing ? "-" : std::to_string(273.15 + i));
        tn[6] = c.tn, tx[18] = c.tx;
        const auto f = read(kml(steps, {{"TX", tx}, {"TTT", ttt}, {"TN", tn}}));
        ASSERT_EQ(f.days.size(), 1u);
        EXPECT_EQ(f.days[0].min.has_value(), c.min.has_value());
        EXPECT_EQ(f.days[0].max.has_value(), c.max.has_value());
        EXPECT_EQ(f.days[0].mean.has_value(), c.min.has_value());
        if (c.min && f.days[0].min) {
            EXPECT_NEAR(*f.days[0].min, *c.min, 1e-9);
        }
        if (c.max && f.days[0].max) {
            EXPECT_NEAR(*f.days[0].max, *c.max, 1e-9);
        }
    }
}

// The days of the clock changes: 29.03.2026 has 23 hours, 25.10.2026 has 25,
// each starting at local midnight.
TEST(Mosmix, ClockChangeDaysFollowTheEuRule)
{
    EXPECT_EQ(berlinDay(day(2026, 3, 28), 22 * 3600), day(2026, 3, 28));  // 23:00 CET
    EXPECT_EQ(berlinDay(day(2026, 3, 28), 23 * 3600), day(2026, 3, 29));  // 00:00 CET
    EXPECT_EQ(berlinDay(day(2026, 3, 29), 21 * 3600), day(2026, 3, 29));  // 23:00 CEST
    EXPECT_EQ(berlinDay(day(2026, 3, 29), 22 * 3600), day(2026, 3, 30));  // 00:00 CEST
    EXPECT_EQ(berlinDay(day(2026, 10, 24), 21 * 3600), day(2026, 10, 24));
    EXPECT_EQ(berlinDay(day(2026, 10, 24), 22 * 3600), day(2026, 10, 25));  // 00:00 CEST
    EXPECT_EQ(berlinDay(day(2026, 10, 25), 22 * 3600), day(2026, 10, 25));  // 23:00 CET
    EXPECT_EQ(berlinDay(day(2026, 10, 25), 23 * 3600), day(2026, 10, 26));
    // 2027's last Sunday of March is the 28th.
    EXPECT_EQ(berlinDay(day(2027, 3, 28), 22 * 3600), day(2027, 3, 29));
    EXPECT_EQ(berlinDay(day(2027, 3, 27), 23 * 3600), day(2027, 3, 28));

    struct Case {
        CivilDate date;
        CivilDate firstUtc;
        int firstHour;
        int hours;
    };
    for (const auto& c : {Case{{2026, 3, 29}, {2026, 3, 28}, 23, 23}, Case{{2026, 10, 25}, {2026, 10, 24}, 22, 25}}) {
        // The day's hours at 10 °C, the hour before at -20 °C and after at 40 °C:
        // were a boundary off by one, an extreme would show.
        auto steps = hourly(c.firstUtc, c.firstHour - 1, c.hours + 2);
        std::vector<std::string> ttt = repeat("283.15", c.hours + 2);
        ttt.front() = "253.15", ttt.back() = "313.15";
        const auto f = read(kml(steps, {{"TTT", ttt}}));
        ASSERT_EQ(f.days.size(), 3u);
        EXPECT_EQ(f.days[1].day, daysFromCivil(c.date));
        EXPECT_NEAR(*f.days[1].min, 10, 1e-9);
        EXPECT_NEAR(*f.days[1].max, 10, 1e-9);
        EXPECT_FALSE(f.days[0].min);
        EXPECT_FALSE(f.days[2].max);
    }
}

TEST(Mosmix, RefusesInGermanNamingWhy)
{
    const auto steps = hourly({2026, 9, 13}, 22, 3);
    const auto ttt = repeat("285.0", 3);
    struct Case {
        const char* what;
        std::string text;
        std::string expected;  // a part of the refusal
    };
    const std::string laughs = "<!DOCTYPE kml [<!ENTITY a \"lol\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
                               "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>\n";
    std::string deep = "<kml:kml xmlns:kml=\"http://www.opengis.net/kml/2.2\">";
    for (int i = 0; i < 40; ++i)
        deep += "<kml:Folder>";
    std::string manySteps = kml(hourly({2026, 9, 1}, 0, 1001), {{"TTT", repeat("285", 1001)}});
    std::string twoStations = kml(steps, {{"TTT", ttt}});
    twoStations.insert(twoStations.find("</kml:Document>"),
                       "<kml:Placemark><kml:name>10738</kml:name></kml:Placemark>");
    auto swapped = steps;
    std::swap(swapped[0], swapped[1]);
    const Case cases[] = {
        {"a DOCTYPE with entities", kml(steps, {{"TTT", ttt}}, "&c;", laughs), "DOCTYPE"},
        {"an external entity", kml(steps, {{"TTT", ttt}}, "10637", "<!DOCTYPE kml SYSTEM \"file:///etc/passwd\">\n"),
         "DOCTYPE"},
        {"an undeclared entity", kml(steps, {{"TTT", ttt}}, "&x;"), "kein gültiges XML"},
        {"not XML", "STATIONS_ID;MESS_DATUM;TMK\n", "Zeile 1 kein gültiges XML"},
        {"cut short", kml(steps, {{"TTT", ttt}}).substr(0, 400), "kein gültiges XML"},
        {"empty", "", "kein gültiges XML"},
        {"not KML", "<?xml version=\"1.0\"?><gpx><trk/></gpx>", "keine KML-Datei"},
        {"KML without a prefix's namespace", "<kml:kml xmlns:kml=\"http://example.org/kml\"/>", "keine KML-Datei"},
        {"KML but not MOSMIX", "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document/></kml>", "keine MOSMIX"},
        {"nested too deep", deep, "tiefer als 32"},
        {"no time steps", kml({}, {{"TTT", {}}}), "keine Zeitschritte"},
        {"too many time steps", manySteps, "mehr als 1000 Zeitschritte"},
        {"a step not on the hour", kml({"2026-09-14T06:30:00.000Z"}, {{"TTT", {"285"}}}), "„2026-09-14T06:30:00.000Z“"},
        {"a step without its zone", kml({"2026-09-14T06:00:00"}, {{"TTT", {"285"}}}), "keine volle Stunde"},
        {"a step a part of a second past", kml({"2026-09-14T06:00:00.5Z"}, {{"TTT", {"285"}}}), "keine volle Stunde"},
        {"a step's fraction longer than any int",
         kml({"2026-09-14T06:00:00.00000000000000000001Z"}, {{"TTT", {"285"}}}), "keine volle Stunde"},
        {"a step on 31 September", kml({"2026-09-31T06:00:00.000Z"}, {{"TTT", {"285"}}}), "keine volle Stunde"},
        {"steps out of order", kml(swapped, {{"TTT", ttt}}), "Zeitschritt 2026-09-13T22:00Z"},
        {"no station", kml(steps, {}, ""), "keine Station"},
        {"two stations", twoStations, "mehr als eine Station"},
        {"no TTT", kml(steps, {{"TX", ttt}}), "(TTT)"},
        {"TTT twice", kml(steps, {{"TTT", ttt}, {"TTT", ttt}}), "TTT zweimal"},
        {"too few values", kml(steps, {{"TTT", repeat("285", 2)}}), "für TTT 2 Werte, aber 3 Zeitschritte"},
        {"too many values", kml(steps, {{"TTT", ttt}, {"TN", repeat("-", 5)}}), "für TN 5 Werte, aber 3"},
        {"no number", kml(steps, {{"TTT", {"285", "warm", "285"}}}), "TTT zum Zeitschritt 2026-09-13T23:00Z, „warm“"},
        {"nan", kml(steps, {{"TTT", {"nan", "285", "285"}}}), "„nan“"},
        {"a comma", kml(steps, {{"TTT", {"285,1", "285", "285"}}}), "„285,1“"},
        {"Celsius, not Kelvin, below -80 °C", kml(steps, {{"TTT", {"15.0", "285", "285"}}}), "-258.1 °C"},
        {"too warm", kml(steps, {{"TTT", ttt}, {"TX", {"-", "-", "340"}}}),
         "TX zum Zeitschritt 2026-09-14T00:00Z, 66.9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string r = refusal(c.text);
        EXPECT_NE(r.find(c.expected), std::string::npos) << r;
        EXPECT_TRUE(validUtf8(r));
    }
    EXPECT_NE(refusal(std::string(mosmixLargest + 1, ' ')).find("64 MiB"), std::string::npos);
    // Tiny elements past the bound, counted by expat's start tags: refused
    // as the page refuses them, whatever comes after.
    std::string many = "<kml xmlns=\"http://www.opengis.net/kml/2.2\">";
    for (std::uint64_t i = 0; i < mosmixMostMarkup; ++i)
        many += "<b/>";
    EXPECT_EQ(refusal(many + "</kml>"), weatherText(WeatherText::MosmixTooMuchMarkup, {"200000"}));
}

// What DWD writes besides: comments, other elements and an unknown
// element's list of another length are passed over.
TEST(Mosmix, SkipsWhatItDoesNotRead)
{
    const auto steps = hourly({2026, 9, 13}, 22, 24);
    std::string text = kml(steps, {{"TTT", repeat("290.15", 24)}, {"RR1c", repeat("0.00", 3)}}, " 10637 ");
    text.insert(text.find("<kml:Document>"), "<!-- MOSMIX_L -->");
    const auto f = read(text);
    EXPECT_EQ(f.station, "10637");
    ASSERT_EQ(f.days.size(), 1u);
    EXPECT_NEAR(*f.days[0].max, 17, 1e-9);
}

}  // namespace
}  // namespace talvenor

namespace talvenor {
namespace {

std::string withCoordinates(const std::string& coordinates)
{
    std::string text = kml(hourly({2026, 9, 13}, 22, 3), {{"TTT", repeat("285.0", 3)}});
    const std::string dwd = "8.6,50.05,112.0";
    return text.replace(text.find(dwd), dwd.size(), coordinates);
}

// The station's position, longitude first as KML has it, read to the double
// nearest to what DWD wrote; a position that is malformed or off the globe
// refuses the file, as a wrong position would put the station elsewhere.
TEST(Mosmix, PositionFromThePlacemarksPoint)
{
    struct Read {
        const char* coordinates;
        double latitude, longitude;
    };
    for (const auto& c : {Read{"8.6,50.05,112.0", 50.05, 8.6}, Read{"\n  -3.25,-0.125  \n", -0.125, -3.25},
                          Read{"180,-90,-5", -90, 180}, Read{"-180.0,90.0,0", 90, -180},
                          Read{"13.404954,52.520008,34", 52.520008, 13.404954},
                          // The order is KML's, whatever the numbers look like.
                          Read{"50.05,8.6,112", 8.6, 50.05}}) {
        SCOPED_TRACE(c.coordinates);
        const auto f = read(withCoordinates(c.coordinates));
        ASSERT_TRUE(f.latitude && f.longitude);
        EXPECT_EQ(*f.latitude, c.latitude);
        EXPECT_EQ(*f.longitude, c.longitude);
    }

    std::string noPoint = kml(hourly({2026, 9, 13}, 22, 3), {{"TTT", repeat("285.0", 3)}});
    noPoint.erase(noPoint.find("<kml:Point>"), noPoint.find("</kml:Point>") + 12 - noPoint.find("<kml:Point>"));
    const auto f = read(noPoint);
    EXPECT_FALSE(f.latitude);
    EXPECT_FALSE(f.longitude);

    struct Refused {
        std::string coordinates;
        std::string expected;
    };
    const std::string invalid = "ist keine Angabe Länge,Breite,Höhe";
    const std::string offGlobe = "liegt nicht auf der Erde";
    const Refused refused[] = {
        {"8,6,50,05,112", invalid},  // decimal commas
        {"8.6;50.05;112.0", invalid},
        {"8.6", invalid},
        {"", invalid},
        {"8.6,,112", invalid},
        {"8.6,50.05,112.0,1", invalid},
        {"8.6,50.05,112.0 9.1,51.0,80.0", invalid},  // a line, not a point
        {"nan,50.05,112", invalid},
        {"8.6,inf,112", invalid},
        {"8.6e0,50.05,112", invalid},
        {"+8.6,50.05,112", invalid},
        {"8.6,50.05,hoch", invalid},
        {"8.6,90.5,112", offGlobe},
        {"-180.01,50.05,112", offGlobe},
        {std::string(200, '7') + "," + "1,1", "…“"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.coordinates);
        const std::string r = refusal(withCoordinates(c.coordinates));
        EXPECT_NE(r.find(c.expected), std::string::npos) << r;
        EXPECT_LT(r.size(), 400u) << "a long text is shown cut";
    }

    std::string twice = withCoordinates("8.6,50.05,112.0");
    twice.insert(twice.find("</kml:Placemark>"), "<kml:Point><kml:coordinates>9,51,1</kml:coordinates></kml:Point>");
    EXPECT_NE(refusal(twice).find("kml:coordinates zweimal"), std::string::npos);
}

// What the KML says is matched by namespace and local name: other prefixes
// read alike, the same names in another namespace (or in none, as an
// attribute without a prefix is) are not DWD's.
TEST(Mosmix, NamespacesByUriNotByPrefix)
{
    const auto steps = hourly({2026, 9, 13}, 22, 24);
    const std::string dwd = kml(steps, {{"TTT", repeat("290.15", 24)}});
    std::string other;
    for (std::size_t at = 0; at < dwd.size();) {
        // kml: as the default namespace, dwd: as d:.
        if (dwd.compare(at, 4, "kml:") == 0 && (at > 0 && (dwd[at - 1] == '<' || dwd[at - 1] == '/')))
            at += 4;
        else if (dwd.compare(at, 4, "dwd:") == 0)
            other += "d:", at += 4;
        else
            other += dwd[at++];
    }
    other.replace(other.find("xmlns:dwd="), 10, "xmlns:d=");
    other.replace(other.find("xmlns:kml="), 10, "xmlns=");
    const auto f = read(other);
    EXPECT_EQ(f.station, "10637");
    ASSERT_EQ(f.days.size(), 1u);
    EXPECT_NEAR(*f.days[0].max, 17, 1e-9);
    EXPECT_EQ(*f.latitude, 50.05);

    std::string unprefixed = dwd;
    unprefixed.replace(unprefixed.find("dwd:elementName"), 15, "elementName");
    EXPECT_NE(refusal(unprefixed).find("(TTT)"), std::string::npos);
    std::string elsewhere = dwd;
    elsewhere.insert(elsewhere.find("<kml:Placemark>") + 15,
                     "<kml:ExtendedData xmlns:dwd=\"http://example.org/dwd\"><dwd:Forecast dwd:elementName=\"TTT\">"
                     "<dwd:value>1 2 3</dwd:value></dwd:Forecast></kml:ExtendedData>");
    EXPECT_NEAR(*read(elsewhere).days[0].max, 17, 1e-9);
}

}  // namespace
}  // namespace talvenor

namespace talvenor {
namespace {

// A station's KMZ picked for "Wetterdaten laden": its forecast with its place,
// and one whose station the season could not keep refused.
TEST(MosmixPicked, TheForecastGoesInWithItsPlace)
{
    const auto steps = hourly({2026, 9, 14}, 0, 48);
    const std::string text = kml(steps, {{"TTT", repeat("288.15", 48)}});
    const WeatherEntry entry{"MOSMIX_L_2026091403_10637.kml", text};
    const auto read = readWeatherFiles({&entry, 1}, "MOSMIX_L_10637.kmz");
    ASSERT_TRUE(std::holds_alternative<std::vector<StationWeather>>(read)) << std::get<std::string>(read);
    const StationWeather& w = std::get<std::vector<StationWeather>>(read).at(0);
    EXPECT_EQ(w.kind, WeatherKind::Forecast);
    EXPECT_EQ(w.station, "10637");
    EXPECT_EQ(w.latitude, 50.05);
    EXPECT_EQ(w.longitude, 8.6);
    EXPECT_EQ(std::get<StationWeather>(readWeatherRecord(writeWeatherRecord(w))), w);

    const WeatherEntry odd{"x.kml", kml(steps, {{"TTT", repeat("288.15", 48)}}, "Frankfurt/M.")};
    const auto refused = readWeatherFiles({&odd, 1}, "x.kmz");
    ASSERT_TRUE(std::holds_alternative<std::string>(refused));
    EXPECT_NE(std::get<std::string>(refused).find("„Frankfurt/M.“"), std::string::npos)
        << std::get<std::string>(refused);
}

}  // namespace
}  // namespace talvenor
