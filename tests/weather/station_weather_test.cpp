#include "numbers/civil_date.h"
#include "weather/station_weather.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvenor {
namespace {

std::int64_t day(std::int64_t y, unsigned m, unsigned d)
{
    return daysFromCivil({y, m, d});
}

StationWeather observed()
{
    StationWeather w;
    w.station = "1766";
    w.name = "Münster/Osnabrück";
    w.latitude = 52.1344;
    w.longitude = 7.6969;
    w.days = {{day(2026, 9, 1), 8.25, 21.5, 14.1},
              {day(2026, 9, 2), std::nullopt, 19.0, std::nullopt},
              {day(2026, 9, 4), -0.1, 0.1, 0.0}};
    return w;
}

std::string refusalOf(const std::string& text)
{
    const auto r = readWeatherRecord(text);
    EXPECT_TRUE(std::holds_alternative<std::string>(r)) << text;
    return std::holds_alternative<std::string>(r) ? std::get<std::string>(r) : "";
}

TEST(StationWeather, ARecordReadsBackAsWritten)
{
    StationWeather forecast;
    forecast.kind = WeatherKind::Forecast;
    forecast.station = "H721";
    forecast.days = {{day(2026, 9, 15), 11.0 / 3, 20.05, 1e-300}};
    StationWeather empty;
    empty.station = "1";
    for (const StationWeather& w : {observed(), forecast, empty}) {
        const std::string text = writeWeatherRecord(w);
        const auto back = readWeatherRecord(text);
        ASSERT_TRUE(std::holds_alternative<StationWeather>(back)) << std::get<std::string>(back);
        EXPECT_EQ(std::get<StationWeather>(back), w) << text;
    }
    EXPECT_EQ(weatherId(observed()), "beobachtet-1766");
    EXPECT_EQ(weatherId(forecast), "vorhersage-H721");
    // The day is written as the files write it, readable beside its values.
    EXPECT_NE(writeWeatherRecord(observed()).find("[20260901,8.25,21.5,14.1]"), std::string::npos);
}

TEST(StationWeather, ARecordNotAsWrittenIsRefusedWhole)
{
    const std::string good = writeWeatherRecord(observed());
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const auto at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? s : s.replace(at, from.size(), to);
    };
    const struct {
        std::string text;
        const char* says;
    } cases[] = {
        {"", "kein JSON-Objekt"},
        {"[1,2]", "kein JSON-Objekt"},
        {std::string(largestWeatherRecord + 1, ' '), "größer als 24 MiB"},
        {replaced("\"art\"", "\"kind\""), "unbekannten Schlüssel „kind“"},
        {replaced("\"art\":\"beobachtet\"", "\"art\":\"gemessen\""), "„art“ nicht"},
        {replaced("\"id\":\"beobachtet-1766\"", "\"id\":\"beobachtet-1767\""), "„id“ nicht"},
        {replaced("\"station\":\"1766\"", "\"station\":\"17 66\""), "„station“ nicht"},
        {replaced("\"breite\":52.1344,", ""), "„breite“ nicht zusammen"},
        {replaced("52.1344", "91"), "„breite“ nicht eine Breite"},
        {replaced("[20260901,", "[20260931,"), "Tag 1 der Wetterdaten"},
        {replaced("[20260904,", "[20260901,"), "Tag 3 der Wetterdaten steht nicht nach"},
        {replaced("8.25,21.5", "22,21.5"), "Minimum über dem Maximum"},
        {replaced("21.5", "60.5"), "außerhalb von −80 bis 60 °C"},
        {replaced("21.5", "\"21.5\""), "Tag 1 der Wetterdaten"},
        {replaced("[20260901,8.25,21.5,14.1]", "[20260901,8.25,21.5]"), "Tag 1 der Wetterdaten"},
        {R"({"art":"beobachtet","id":"beobachtet-1","station":"1","tage":5})", "„tage“ nicht"},
    };
    for (const auto& c : cases)
        EXPECT_NE(refusalOf(c.text).find(c.says), std::string::npos) << c.text << "\n" << refusalOf(c.text);
}

TEST(StationWeather, LoadingAgainJoinsTheDaysAndMergingKeepsThem)
{
    StationWeather kept = observed();
    StationWeather loaded;
    loaded.station = "1766";
    loaded.days = {{day(2026, 9, 2), 5.0, 18.0, 11.0}, {day(2026, 9, 3), 6.0, 17.0, 12.0}};

    // A newer file mends a day and adds one; the name and place stay.
    const StationWeather joined = joinedWeather(kept, loaded);
    ASSERT_EQ(joined.days.size(), 4u);
    EXPECT_EQ(joined.days[1], loaded.days[0]);
    EXPECT_EQ(joined.days[2], loaded.days[1]);
    EXPECT_EQ(joined.days[0], kept.days[0]);
    EXPECT_EQ(joined.name, kept.name);
    EXPECT_EQ(joined.latitude, kept.latitude);

    // An archive adds what is missing, and leaves a day here as it is.
    const StationWeather merged = mergedWeather(kept, loaded);
    ASSERT_EQ(merged.days.size(), 4u);
    EXPECT_EQ(merged.days[1], kept.days[1]);
    EXPECT_EQ(merged.days[2], loaded.days[1]);
    EXPECT_EQ(mergedWeather(merged, loaded), merged);

    // A forecast is replaced whole.
    StationWeather old = kept, fresh = loaded;
    old.kind = fresh.kind = WeatherKind::Forecast;
    EXPECT_EQ(joinedWeather(old, fresh).days, fresh.days);
}

const char* const dwdFile = "STATIONS_ID;MESS_DATUM;QN_3;  FX;  FM;QN_4; RSK;RSKF; SDK;SHK_TAG;  NM; VPM;  PM; "
                            "TMK; UPM; TXK; TNK; TGK;eor\n"
                            "       1766;20260901;   10; 9.1; 3.2;    3;   0.0;   0; 8.5;   0; 4.1; 14.2; 1012.0; "
                            "15.0; 72.0; 21.0;  9.0;  6.0;eor\n";

TEST(StationWeather, PickedFilesGiveTheirStationOrAReasonNamingTheFile)
{
    const auto read = [](std::vector<WeatherEntry> entries) { return readWeatherFiles(entries, "wetter.zip"); };
    const auto one = read(
        {{"Metadaten_Parameter_klima_tag_01766.txt", "x"}, {"produkt_klima_tag_20250301_20260901_01766.txt", dwdFile}});
    ASSERT_TRUE(std::holds_alternative<std::vector<StationWeather>>(one)) << std::get<std::string>(one);
    const auto& stations = std::get<std::vector<StationWeather>>(one);
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_EQ(stations[0].station, "1766");
    EXPECT_EQ(stations[0].kind, WeatherKind::Observed);
    ASSERT_EQ(stations[0].days.size(), 1u);
    EXPECT_EQ(stations[0].days[0].max, 21.0);

    // The station description names and places it; one of another station
    // refuses the pair.
    const std::string geography = "Stations_id;Stationshoehe;Geogr.Breite;Geogr.Laenge;von_datum;bis_datum;"
                                  "Stationsname\n"
                                  "       1766;   47.80;  52.1344;   7.6969;20110101;        ;M\xfc"
                                  "nster/Osnabr\xfc"
                                  "ck\n";
    const auto placed = read(
        {{"Metadaten_Geographie_01766.txt", geography}, {"produkt_klima_tag_20250301_20260901_01766.txt", dwdFile}});
    ASSERT_TRUE(std::holds_alternative<std::vector<StationWeather>>(placed)) << std::get<std::string>(placed);
    const StationWeather& named = std::get<std::vector<StationWeather>>(placed)[0];
    EXPECT_EQ(named.name, "Münster/Osnabrück");
    EXPECT_EQ(named.latitude, 52.1344);
    EXPECT_EQ(named.longitude, 7.6969);
    EXPECT_EQ(std::get<StationWeather>(readWeatherRecord(writeWeatherRecord(named))), named);
    std::string other = geography;
    other.replace(other.find("1766;   47"), 4, "1767");
    const auto mismatched = read({{"Metadaten_Geographie_01767.txt", other}, {"produkt_klima_tag_1.txt", dwdFile}});
    ASSERT_TRUE(std::holds_alternative<std::string>(mismatched));
    EXPECT_NE(std::get<std::string>(mismatched).find("Station 1767, die Tageswerte für Station 1766"),
              std::string::npos);

    // A text picked under a name of the user's is told by its first line.
    const auto renamed = read({{"Wetter Münster.txt", dwdFile}});
    EXPECT_TRUE(std::holds_alternative<std::vector<StationWeather>>(renamed));

    const struct {
        std::vector<WeatherEntry> entries;
        const char* says;
    } refused[] = {
        {{{"liesmich.txt", "Hallo"}}, "„wetter.zip“ enthält keine Wetterdaten des DWD"},
        {{{"a/produkt_klima_tag_1.txt", dwdFile}, {"b/PRODUKT_KLIMA_TAG_2.TXT", dwdFile}}, "mehr als eine Datei"},
        {{{"produkt_klima_tag_1.txt", "STATIONS_ID;MESS_DATUM;TMK;TXK;TNK;eor\n1766;20269901;1;2;0;eor\n"}},
         "„wetter.zip“ wird nicht geladen (produkt_klima_tag_1.txt): "},
        {{{"a.kml", "<kml/>"}, {"b.kml", "<kml/>"}}, "mehr als eine KML-Datei"},
    };
    for (const auto& c : refused) {
        const auto r = read(c.entries);
        ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.says;
        EXPECT_NE(std::get<std::string>(r).find(c.says), std::string::npos) << std::get<std::string>(r);
    }
}

TEST(StationWeather, WhatTheShellsUnpack)
{
    for (const char* name : {"produkt_klima_tag_20250301_20260901_01766.txt", "x/Metadaten_Geographie_01766.txt",
                             "MOSMIX_L_2026091503_10315.kml"})
        EXPECT_TRUE(weatherEntryWanted(name)) << name;
    for (const char* name : {"Metadaten_Parameter_klima_tag_01766.txt", "produkt_klima_tag.html", "a.kmz"})
        EXPECT_FALSE(weatherEntryWanted(name)) << name;
    EXPECT_TRUE(isZip(std::string("PK\x03\x04\x14", 5)));
    EXPECT_FALSE(isZip("PK"));
    EXPECT_NE(unzipProblemText(UnzipProblem::TooLarge, "a.zip").find("64 MiB"), std::string::npos);
    EXPECT_NE(unzipProblemText(UnzipProblem::Encrypted, "a.zip").find("„a.zip“"), std::string::npos);
}

}  // namespace
}  // namespace talvenor
