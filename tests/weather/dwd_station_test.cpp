#include "text/slots.h"
#include "text/utf8.h"
#include "weather/dwd_station.h"
#include "weather/weather_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace talvenor {
namespace {

const std::string header = "Stations_id;Stationshoehe;Geogr.Breite;Geogr.Laenge;von_datum;bis_datum;Stationsname";

// "Münster/Osnabrück" in DWD's Latin-1 ("\xfc" "ck": a hex escape would
// take the "c" in).
const std::string muensterLatin1 = "M\xfcnster/Osnabr\xfc"
                                   "ck";

// A line as DWD writes it: the numbers padded to width, the name in the
// bytes given (Latin-1 where the test writes \xfc and the like).
std::string row(const std::string& from, const std::string& until, const std::string& name = muensterLatin1,
                const std::string& latitude = "52.1344", const std::string& longitude = "7.6969",
                const std::string& height = "47.80", const std::string& station = "1766")
{
    auto pad = [](const std::string& s, std::size_t width) {
        return std::string(s.size() < width ? width - s.size() : 0, ' ') + s;
    };
    return pad(station, 12) + ";" + pad(height, 8) + ";" + pad(latitude, 9) + ";" + pad(longitude, 9) + ";" + from +
           ";" + pad(until, 8) + ";" + name;
}

std::string file(std::initializer_list<std::string> rows, const std::string& end = "\r\n")
{
    std::string out = header + end;
    for (const auto& r : rows)
        out += r + end;
    return out;
}

TEST(DwdGeography, TakesTheLatestPeriodWithItsNameAsUtf8)
{
    const struct {
        const char* what;
        std::string text;
        double latitude, longitude, height;
        std::string name;
        std::int64_t station = 1766;
    } cases[] = {
        {"the open period last, Latin-1, CRLF",
         file({row("19890101", "20101231", muensterLatin1, "52.1300", "7.7000", "48.00"), row("20110101", "")}),
         52.1344, 7.6969, 47.80, "Münster/Osnabrück"},
        {"the latest period first, closed, LF",
         file({row("20110101", "20261231", "Neu", "52.5", "-7.25", "-3.5"), row("19890101", "20101231", "Alt", "52.1")},
              "\n"),
         52.5, -7.25, -3.5, "Neu"},
        {"one period, a blank line, no end of line",
         header + "\n\n" +
             row("20110101", "",
                 "  Hohenpei\xdf"
                 "enberg  ",
                 "47.8009", "11.0108", "977.00"),
         47.8009, 11.0108, 977, "Hohenpeißenberg"},
        {"an editor's UTF-8 copy with its byte order mark",
         "\xEF\xBB\xBF" + file({row("20110101", "", "Münster/Osnabrück")}), 52.1344, 7.6969, 47.80,
         "Münster/Osnabrück"},
        {"UTF-8 without the mark", file({row("20110101", "", "Lügde")}), 52.1344, 7.6969, 47.80, "Lügde"},
        {"columns in another order, the header in capitals, one more column",
         "STATIONSNAME;VON_DATUM;BIS_DATUM;GEOGR.LAENGE;GEOGR.BREITE;STATIONSHOEHE;STATIONS_ID;Bemerkung\n"
         "G\xf6ttingen;20110101;;  9.9507; 51.5002;  167.00;  1691; x\n",
         51.5002, 9.9507, 167, "Göttingen", 1691},
        {"the ends of the earth", file({row("20110101", "", "Pol", "-90", "180.0", "9000")}), -90, 180, 9000, "Pol"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = readDwdGeography(c.text);
        ASSERT_TRUE(std::holds_alternative<DwdStationPlace>(r)) << std::get<std::string>(r);
        const auto& place = std::get<DwdStationPlace>(r);
        EXPECT_EQ(place.station, c.station);
        EXPECT_EQ(place.name, c.name);
        EXPECT_DOUBLE_EQ(place.latitude, c.latitude);
        EXPECT_DOUBLE_EQ(place.longitude, c.longitude);
        EXPECT_DOUBLE_EQ(place.height, c.height);
    }
}

TEST(DwdGeography, RefusesTheWholeFileNamingTheLineAndWhy)
{
    const std::string old = row("19890101", "20101231");
    const struct {
        const char* what;
        std::string text;
        std::string says;
    } cases[] = {
        {"empty", " \r\n", "leer"},
        {"the observations instead", "STATIONS_ID;MESS_DATUM;TMK;TXK;TNK;eor\n  1766;20260801;1;2;0;eor\n",
         "keine Stationsbeschreibung des DWD"},
        {"a Talvenor archive", "{\"format\": \"talvenor\"}", "keine Stationsbeschreibung"},
        {"only the header", header + "\n", "keine Zeile"},
        {"no name column", "Stations_id;Stationshoehe;Geogr.Breite;Geogr.Laenge;von_datum;bis_datum\n",
         "fehlt die Spalte Stationsname"},
        {"a column twice", header + ";von_datum\n", "von_datum zweimal"},
        {"another station", file({old, row("20110101", "", "Greven", "52.1", "7.6", "48", "4177")}),
         "Zeile 3 der Stationsdatei gehört zur Station 4177, die Datei beginnt mit Station 1766"},
        {"not a station", file({row("20110101", "", "X", "52.1", "7.6", "48", "17x6")}), "„17x6“ ist keine"},
        {"a decimal comma", file({row("20110101", "", "X", "52,1344")}),
         "Zeile 2 der Stationsdatei: Geogr.Breite „52,1344“ ist keine Zahl"},
        {"an empty height", file({row("20110101", "", "X", "52.1", "7.6", "")}), "Stationshoehe „“ ist keine Zahl"},
        {"latitude past the pole", file({old, row("20110101", "", "X", "90.0001")}),
         "Zeile 3 der Stationsdatei: Geogr.Breite 90.0001 liegt außerhalb von −90° bis 90°"},
        {"longitude past the date line", file({row("20110101", "", "X", "52.1", "-180.5")}),
         "Geogr.Laenge -180.5 liegt außerhalb von −180° bis 180°"},
        {"height above any mountain", file({row("20110101", "", "X", "52.1", "7.6", "12000")}),
         "Stationshoehe 12000 liegt außerhalb von −500 m bis 9000 m"},
        {"DWD's missing value as a height", file({row("20110101", "", "X", "52.1", "7.6", "-999")}),
         "Stationshoehe -999 liegt außerhalb"},
        {"no such day", file({row("20110230", "")}), "von_datum „20110230“ ist kein Datum"},
        {"a dashed end", file({row("20110101", "2011-12-31")}), "bis_datum „2011-12-31“ ist kein Datum"},
        {"an empty start", file({row("", "20101231")}), "von_datum „“ ist kein Datum"},
        {"a period ending before it starts", file({row("20110101", "20101231")}),
         "Der Zeitraum endet am 31.12.2010, vor seinem Beginn am 01.01.2011"},
        {"two periods from one day", file({row("20110101", "20151231"), row("20110101", "")}),
         "Zeile 3 der Stationsdatei: Ein Zeitraum ab dem 01.01.2011"},
        {"no name", file({row("20110101", "", "   ")}), "Zeile 2 der Stationsdatei nennt keinen Stationsnamen"},
        {"a tab within the name", file({row("20110101", "", "M\xfcn\tster")}), "Steuer- oder Formatzeichen"},
        {"a C1 control in Latin-1", file({row("20110101", "", "M\x85nster")}), "Steuer- oder Formatzeichen"},
        {"a bidi override in UTF-8", file({row("20110101", "", "M\u202Enster")}), "Steuer- oder Formatzeichen"},
        // Checked on every line, not just the one returned.
        {"a bad name in an old period", file({row("19890101", "20101231", "A\x1b[2J"), row("20110101", "")}),
         "Zeile 2 der Stationsdatei: Der Stationsname enthält Steuer"},
        {"a name too long", file({row("20110101", "", std::string(101, 'a'))}), "länger als 100 Zeichen"},
        {"a field short", header + "\n  1766; 47.80; 52.1; 7.6;20110101;\n", "Zeile 2 der Stationsdatei hat 6 Felder"},
        {"a field more", file({row("20110101", "") + ";x"}), "mehr Felder, als ihre erste Zeile Spalten nennt (7)"},
        {"too large", std::string(dwdGeographyLargest + 1, ' '), "Mehr als 1 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = readDwdGeography(c.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(r));
        const auto& message = std::get<std::string>(r);
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_TRUE(validUtf8(message));
    }
}

// A name of exactly the longest length is taken: the cap counts characters,
// not the bytes of their UTF-8.
TEST(DwdGeography, TheNamesCapCountsCharacters)
{
    const std::string latin1(100, '\xfc');
    const auto r = readDwdGeography(file({row("20110101", "", latin1)}));
    ASSERT_TRUE(std::holds_alternative<DwdStationPlace>(r)) << std::get<std::string>(r);
    EXPECT_EQ(std::get<DwdStationPlace>(r).name.size(), 200u);
    EXPECT_TRUE(validUtf8(std::get<DwdStationPlace>(r).name));
}

TEST(DwdGeography, TextsFillTheSlotsTheReaderGives)
{
    const struct {
        WeatherText text;
        std::size_t slots;
    } templates[] = {
        {WeatherText::GeoTooLarge, 1},     {WeatherText::GeoFieldCount, 3},     {WeatherText::GeoTooManyFields, 2},
        {WeatherText::GeoOtherStation, 3}, {WeatherText::GeoNotANumber, 3},     {WeatherText::GeoOutOfRange, 5},
        {WeatherText::GeoDateInvalid, 3},  {WeatherText::GeoPeriodReversed, 3}, {WeatherText::GeoPeriodTwice, 2},
        {WeatherText::GeoNameInvalid, 1},  {WeatherText::GeoNameTooLong, 2},    {WeatherText::GeoNoRows, 0},
        {WeatherText::GeoNotGeography, 0}, {WeatherText::GeoColumnMissing, 1},  {WeatherText::GeoStationInvalid, 2},
    };
    for (const auto& t : templates)
        EXPECT_EQ(slotCount(weatherText(t.text)), t.slots) << static_cast<int>(t.text);
}

}  // namespace
}  // namespace talvenor
