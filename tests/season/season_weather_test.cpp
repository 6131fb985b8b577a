#include "fields/field_chart.h"
#include "fields/field_forecast.h"
#include "fields/sample_part.h"
#include "fields/season.h"
#include "session/session.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    EXPECT_EQ(e.message, "Wetterdaten der DWD-Station 1766 geladen: 01.04.2026 bis 31.08.2026.");
    EXPECT_FALSE(e.saving.empty());
    EXPECT_NE(e.failed.find("1766"), std::string::npos);

    const FieldOutlook o = season.outlook(field, 32, german);
    EXPECT_EQ(o.method, OutlookMethod::Weather);
    EXPECT_EQ(o.methodText, "Verfahren: Temperatursumme, eine Probe mit 0,06 %-Punkten je °Cd – DWD-Station 1766");
    EXPECT_EQ(o.forecast, "32 % TM am 09.08.2026");
    EXPECT_EQ(o.window, "Erntefenster 32–35 % TM: 09.08.2026 bis 14.08.2026");
    EXPECT_EQ(o.targetDay, day(2026, 8, 9));
    EXPECT_EQ(o.upperDay, day(2026, 8, 14));
    ASSERT_FALSE(o.notes.empty());
    EXPECT_EQ(o.notes.back(), "Wetterdaten: Deutscher Wetterdienst (DWD), Lizenz CC BY 4.0");
}

// The chart's dashed line ends where the date beside it says, and the
// report's legend says which forecast drew it.
TEST_F(SeasonWeather, TheChartFollowsTheWeathersDay)
{
    season.saveSample("Nord", sampleOn({2026, 8, 8}, "500"), german);  // 30 %
    StationWeather w = station("1766", day(2025, 1, 1), day(2025, 12, 31), 10);  // a cool year before
    const StationWeather now = station("1766", day(2026, 1, 1), day(2026, 8, 8), 15);
    w.days.insert(w.days.end(), now.days.begin(), now.days.end());
    load({w});
    const FieldOutlook o = season.outlook(field, 32, german);
    ASSERT_EQ(o.method, OutlookMethod::Weather);
    ASSERT_TRUE(o.targetDay);
    EXPECT_NE(std::find(o.notes.begin(), o.notes.end(),
                        "Gemessen bis 08.08.2026, danach jeder Kalendertag wie im Jahr 2025."),
              o.notes.end());
    const ChartDrawing straight = drawChart(season.records(), field, 32, 400, 240, german);
    const ChartDrawing weather = drawChart(season.records(), field, 32, 400, 240, german, &o);
    ASSERT_TRUE(straight.forecast && weather.forecast);
    // Both end at the chart's right edge, its last day: the weather's later
    // day leaves the latest sample further to the left.
    EXPECT_LT(weather.forecast->x1, straight.forecast->x1 - 1);
    const FieldReport r = season.report(field, 32, {2026, 8, 8}, "", german);
    bool weatherLegend = false;
    for (const auto& entry : r.legend)
        weatherLegend |= entry.text.find("Temperatursummen") != std::string::npos;
    EXPECT_TRUE(weatherLegend);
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
    other.loadWeatherTexts({R"({"id":"beobachtet-9","art":"x"})"});
    EXPECT_NE(other.weatherUnreadable()[0].find("„beobachtet-9“"), std::string::npos) << other.weatherUnreadable()[0];

    // The archive carries it; merged twice, it writes nothing the second time.
    const auto archive = readArchive(season.archiveBytes());
    ASSERT_TRUE(std::holds_alternative<Archive>(archive)) << std::get<std::string>(archive);
    EXPECT_EQ(std::get<Archive>(archive).weather, season.weather());
    Season fresh{[] { return 2u; }};
    const SeasonEffects first = fresh.merge(std::get<Archive>(archive));
    EXPECT_EQ(first.writes.weather.size(), 1u);
    EXPECT_NE(first.message.find("Wetterdaten einer Station übernommen."), std::string::npos) << first.message;
    EXPECT_TRUE(fresh.merge(std::get<Archive>(archive)).writes.weather.empty());
    EXPECT_TRUE(fresh.mergeWeatherTexts({writeWeatherRecord(season.weather()[0])}).writes.weather.empty());
    EXPECT_TRUE(fresh.mergeWeatherTexts({"[]"}).refusal);

    // An archive without weather keeps the bytes it always had.
    Season none{[] { return 3u; }};
    EXPECT_EQ(none.archiveBytes().find("wetter"), std::string::npos);
}

// Another tab's reading that comes while this side's write is under way
// must not drop what is being written, nor should the next load then join
// against nothing and overwrite the stored years.
TEST_F(SeasonWeather, AReadingDuringAWriteKeepsWhatIsBeingWritten)
{
    const SeasonEffects e = load({station("1766", day(2016, 1, 1), day(2025, 12, 31), 10)});
    season.loadWeatherTexts({});  // the store has not got it yet
    ASSERT_EQ(season.weather().size(), 1u);
    EXPECT_EQ(season.weather()[0].days.size(), 3653u);
    season.writeLanded(idsOf(e.writes));
    const SeasonEffects recent = load({station("1766", day(2026, 1, 1), day(2026, 8, 31), 15)});
    ASSERT_EQ(recent.writes.weather.size(), 1u);
    EXPECT_EQ(recent.writes.weather[0].days.size(), 3653u + 243u);

    // Once landed, the store's reading is what counts: another tab's newer load.
    season.writeLanded(idsOf(recent.writes));
    StationWeather newer = station("1766", day(2026, 9, 1), day(2026, 9, 3), 12);
    season.loadWeatherTexts({writeWeatherRecord(newer)});
    EXPECT_EQ(season.weather()[0].days.size(), 3u);
}

TEST_F(SeasonWeather, WhatTheStoreOrAnArchiveCouldNotReadBackIsRefusedAtLoading)
{
    StationWeather odd = station("Frankfurt/M.", day(2026, 4, 1), day(2026, 8, 31), 15);
    const SeasonEffects e = load({odd});
    ASSERT_TRUE(e.refusal);
    EXPECT_NE(e.refusal->find("„Frankfurt/M.“"), std::string::npos) << *e.refusal;
    StationWeather early = station("10315", day(1650, 1, 1), day(1650, 1, 2), 5);
    early.kind = WeatherKind::Forecast;
    EXPECT_TRUE(load({early}).refusal);
    EXPECT_TRUE(season.weather().empty());
}

TEST_F(SeasonWeather, LastSeasonsSamplesOfTheFieldAreLeftOutOfThisOnes)
{
    season.saveSample("Nord", sampleOn({2025, 8, 20}, "450"), german);
    season.saveSample("Nord", sampleOn({2025, 9, 20}, "560"), german);
    load({station("1766", day(2026, 4, 1), day(2026, 8, 31), 15)});
    const FieldOutlook o = season.outlook(field, 32, german);
    EXPECT_EQ(o.method, OutlookMethod::Weather);
    EXPECT_EQ(o.forecast, "32 % TM am 09.08.2026");
    EXPECT_NE(o.methodText.find("eine Probe"), std::string::npos) << o.methodText;
    ASSERT_FALSE(o.notes.empty());
    EXPECT_EQ(o.notes[0], "2 Proben aus anderen Jahren bleiben für diese Vorhersage außer Betracht.");
}

TEST_F(SeasonWeather, YearsThatDoNotGetThereAreSaid)
{
    StationWeather w = station("1766", day(2024, 1, 1), day(2024, 12, 31), 4);  // never warm enough
    const StationWeather warm = station("1766", day(2025, 1, 1), day(2026, 8, 1), 20);
    w.days.insert(w.days.end(), warm.days.begin(), warm.days.end());
    load({w});
    const FieldOutlook o = season.outlook(field, 32, german);
    ASSERT_EQ(o.method, OutlookMethod::Weather);
    bool said = false, allYears = false;
    for (const std::string& n : o.notes) {
        said |= n == "In einem der früheren Jahre wäre der Wert bis zum Jahresende nicht erreicht.";
        allYears |= n.find("jedes der Jahre") != std::string::npos;
    }
    EXPECT_TRUE(said) << o.forecast << " | " << (o.notes.empty() ? "" : o.notes[0]);
    // Two earlier years are a mean; the one of the next test's is not.
    EXPECT_NE(std::find(o.notes.begin(), o.notes.end(),
                        "Gemessen bis 01.08.2026, danach das Mittel jedes Kalendertages der Jahre 2024 bis 2025."),
              o.notes.end());
    EXPECT_FALSE(allYears);
}

TEST_F(SeasonWeather, AForecastMergedFromAnArchiveStaysWhole)
{
    StationWeather here = station("10315", day(2026, 9, 20), day(2026, 9, 29), 12);
    here.kind = WeatherKind::Forecast;
    StationWeather older = station("10315", day(2026, 9, 10), day(2026, 9, 25), 18);
    older.kind = WeatherKind::Forecast;
    EXPECT_EQ(mergedWeather(here, older), here);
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
        {"two forecasts, unplaced",
         placedField,
         {w("o", O, 52.1, 7.7), w("f", F, {}, {}), w("g", F, {}, {})},
         0,
         {},
         false},
    };
    for (const auto& c : cases) {
        const StationChoice s = stationFor(c.field, c.weather);
        EXPECT_EQ(s.observed, c.observed) << c.name;
        EXPECT_EQ(s.forecast, c.forecast) << c.name;
        EXPECT_EQ(!s.why.empty(), c.why) << c.name;
        const bool forecastsLoaded = std::any_of(c.weather.begin(), c.weather.end(), [](const StationWeather& x) {
            return x.kind == WeatherKind::Forecast;
        });
        EXPECT_EQ(!s.forecastWhy.empty(), s.observed && forecastsLoaded && !s.forecast) << c.name;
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
