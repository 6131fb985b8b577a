#include "fields/field_forecast.h"
#include "fields/sample_part.h"
#include "fields/season.h"
#include "session/session.h"

#include <gtest/gtest.h>

#include <random>

namespace talvenor {
namespace {

const RegionalSettings german = RegionalSettings::german();

std::int64_t day(std::int64_t y, unsigned m, unsigned d)
{
    return daysFromCivil({y, m, d});
}

// A dried sample in a 200 g dish: 1000 g fresh, `dried` g with the dish.
Sample sampleOn(CivilDate date, const std::string& dried)
{
    Session s(german);
    s.edit("E1_frisch", "1200");
    s.edit("E1_trocken", dried);
    s.click("BB1_Berechnen", [date] { return date; });
    return sampleOfVisiblePanel(s, date, german);
}

StationWeather station(const std::string& id, std::int64_t from, std::int64_t to, double t,
                       std::optional<double> lat = {}, std::optional<double> lon = {})
{
    StationWeather w;
    w.station = id;
    w.latitude = lat;
    w.longitude = lon;
    for (std::int64_t d = from; d <= to; ++d)
        w.days.push_back({d, t, t, t});
    return w;
}

using Read = std::variant<std::vector<StationWeather>, std::string>;

class SeasonWeather : public ::testing::Test {
protected:
    Season season{[engine = std::mt19937_64(7)]() mutable { return engine(); }};
    std::string field;
    void SetUp() override
    {
        // 280 of 1000 g: 28 % DM on 1 August.
        const SeasonEffects e = season.saveSample("Nord", sampleOn({2026, 8, 1}, "480"), german);
        ASSERT_FALSE(e.refusal) << *e.refusal;
        field = e.fieldId;
    }
    SeasonEffects load(std::vector<StationWeather> stations)
    {
        return season.loadWeather(Read(std::move(stations)), german);
    }
};

TEST_F(SeasonWeather, WithoutWeatherTheStraightLineStaysAsItWas)
{
    season.saveSample("Nord", sampleOn({2026, 8, 8}, "500"), german);  // 30 %
    const FieldOutlook o = season.outlook(field, 32, german);
    EXPECT_EQ(o.method, OutlookMethod::StraightLine);
    EXPECT_EQ(o.methodText, "Verfahren: Gerade durch die Proben");
    EXPECT_EQ(o.forecast, forecastLine(season.records(), field, 32, german));
    ASSERT_TRUE(o.targetDay && o.upperDay);
    EXPECT_LT(*o.targetDay, *o.upperDay);
    EXPECT_NE(o.window.find("Erntefenster 32–35 % TM: "), std::string::npos) << o.window;
}

// 15 °C is 9 °Cd a day: from 28 % at 0.06 points per °Cd, 32 % is reached on
// the eighth day after the sample and 35 % on the thirteenth.
TEST_F(SeasonWeather, LoadedWeatherGivesTheTemperatureSumsForecast)
{
    const SeasonEffects e = load({station("1766", day(2026, 4, 1), day(2026, 8, 31), 15)});
    ASSERT_FALSE(e.refusal) << *e.refusal;
    ASSERT_EQ(e.writes.weather.size(), 1u);
    EXPECT_EQ(e.message, "Wetterdaten der DWD-Station Station 1766 geladen: 01.04.2026 bis 31.08.2026.");
    EXPECT_FALSE(e.saving.empty());
    EXPECT_NE(e.failed.find("1766"), std::string::npos);

    const FieldOutlook o = season.outlook(field, 32, german);
    EXPECT_EQ(o.method, OutlookMethod::Weather);
    EXPECT_EQ(o.methodText,
              "Verfahren: Temperatursumme, eine Probe mit 0,06 %-Punkten je °Cd – DWD-Station Station 1766");
    EXPECT_EQ(o.forecast, "32 % TM am 09.08.2026");
    EXPECT_EQ(o.window, "Erntefenster 32–35 % TM: 09.08.2026 bis 14.08.2026");
    EXPECT_EQ(o.targetDay, day(2026, 8, 9));
    EXPECT_EQ(o.upperDay, day(2026, 8, 14));
    ASSERT_FALSE(o.notes.empty());
    EXPECT_EQ(o.notes.back(), "Wetterdaten: Deutscher Wetterdienst (DWD), Lizenz CC BY 4.0");
}

TEST_F(SeasonWeather, ARefusedFileChangesNothing)
{
    const SeasonEffects e = season.loadWeather(Read(std::string("„x.zip“ ist kaputt.")), german);
    ASSERT_TRUE(e.refusal);
    EXPECT_EQ(*e.refusal, "„x.zip“ ist kaputt.");
    EXPECT_TRUE(e.writes.empty());
    EXPECT_TRUE(season.weather().empty());
    EXPECT_EQ(season.outlook(field, 32, german).method, OutlookMethod::StraightLine);
}

TEST_F(SeasonWeather, ItIsKeptInTheStoreAndTheArchive)
{
    load({station("1766", day(2026, 4, 1), day(2026, 8, 31), 15, 52.1, 7.7)});
    load({station("1766", day(2026, 9, 1), day(2026, 9, 2), 12)});  // the next days, joined
    ASSERT_EQ(season.weather().size(), 1u);
    EXPECT_EQ(season.weather()[0].days.size(), 155u);
    EXPECT_EQ(season.weather()[0].latitude, 52.1);

    // The store's texts read back, and one that cannot be read is named.
    Season other{[] { return 1u; }};
    other.loadWeatherTexts({writeWeatherRecord(season.weather()[0]), "{\"id\":1}"});
    EXPECT_EQ(other.weather(), season.weather());
    ASSERT_EQ(other.weatherUnreadable().size(), 1u);
    EXPECT_NE(other.weatherUnreadable()[0].find("nicht lesbar"), std::string::npos);

    // The archive carries it; merged twice, it writes nothing the second time.
    const auto archive = readArchive(season.archiveBytes());
    ASSERT_TRUE(std::holds_alternative<Archive>(archive)) << std::get<std::string>(archive);
    EXPECT_EQ(std::get<Archive>(archive).weather, season.weather());
    Season fresh{[] { return 2u; }};
    const SeasonEffects first = fresh.merge(std::get<Archive>(archive));
    EXPECT_EQ(first.writes.weather.size(), 1u);
    EXPECT_NE(first.message.find("Wetterdaten von 1 Stationen übernommen."), std::string::npos) << first.message;
    EXPECT_TRUE(fresh.merge(std::get<Archive>(archive)).writes.weather.empty());
    EXPECT_TRUE(fresh.mergeWeatherTexts({writeWeatherRecord(season.weather()[0])}).writes.weather.empty());
    EXPECT_TRUE(fresh.mergeWeatherTexts({"[]"}).refusal);

    // An archive without weather keeps the bytes it always had.
    Season none{[] { return 3u; }};
    EXPECT_EQ(none.archiveBytes().find("wetter"), std::string::npos);
}

TEST(StationChoice, TheOnlyOrTheNearestStation)
{
    const auto w = [](const char* id, WeatherKind kind, std::optional<double> lat, std::optional<double> lon) {
        StationWeather s;
        s.station = id;
        s.kind = kind;
        s.latitude = lat;
        s.longitude = lon;
        return s;
    };
    const auto O = WeatherKind::Observed, F = WeatherKind::Forecast;
    Field placedField;
    placedField.latitude = 52.0;
    placedField.longitude = 7.6;
    const Field unplaced;
    const struct {
        const char* name;
        Field field;
        std::vector<StationWeather> weather;
        std::optional<std::size_t> observed, forecast;
        bool why;
    } cases[] = {
        {"none loaded", placedField, {}, {}, {}, false},
        {"only one, unplaced", unplaced, {w("1", O, {}, {}), w("2", F, {}, {})}, 0, 1, false},
        {"the nearer", placedField, {w("far", O, 54.0, 10.0), w("near", O, 52.1, 7.7)}, 1, {}, false},
        {"several, field unplaced", unplaced, {w("a", O, 52.0, 7.0), w("b", O, 53.0, 8.0)}, {}, {}, true},
        {"several, one unplaced", placedField, {w("a", O, 52.0, 7.0), w("b", O, {}, {})}, {}, {}, true},
        {"forecast within 50 km",
         placedField,
         {w("o", O, 52.1, 7.7), w("far", F, 53.0, 9.0), w("near", F, 52.2, 7.6)},
         0,
         2,
         false},
        {"forecast beyond 50 km", placedField, {w("o", O, 52.1, 7.7), w("f", F, 53.0, 9.0)}, 0, {}, false},
    };
    for (const auto& c : cases) {
        const StationChoice s = stationFor(c.field, c.weather);
        EXPECT_EQ(s.observed, c.observed) << c.name;
        EXPECT_EQ(s.forecast, c.forecast) << c.name;
        EXPECT_EQ(!s.why.empty(), c.why) << c.name;
    }
}

TEST_F(SeasonWeather, AFieldOfAnotherYearKeepsItsLine)
{
    load({station("1766", day(2025, 4, 1), day(2025, 8, 31), 15)});
    const FieldOutlook o = season.outlook(field, 32, german);
    EXPECT_EQ(o.method, OutlookMethod::StraightLine);
    ASSERT_FALSE(o.notes.empty());
    EXPECT_NE(o.notes[0].find("gelten für 2025"), std::string::npos) << o.notes[0];
}

}  // namespace
}  // namespace talvenor
