#include "numbers/civil_date.h"
#include "text/utf8.h"
#include "weather/dwd_daily.h"
#include "weather/temperature_sum.h"
#include "weather/weather_texts.h"
#include "text/slots.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace talvenor {
namespace {

const std::string header = "STATIONS_ID;MESS_DATUM;QN_3;  FX;  FM;QN_4; RSK;RSKF; SDK;SHK_TAG;  NM; VPM;  PM; "
                           "TMK; UPM; TXK; TNK; TGK;eor";

// A line as DWD writes it: the station padded, the values padded to width.
std::string line(const std::string& date, const std::string& tmk, const std::string& txk, const std::string& tnk,
                 const std::string& station = "1766")
{
    auto pad = [](const std::string& s) { return std::string(s.size() < 6 ? 6 - s.size() : 0, ' ') + s; };
    return std::string(11 - station.size(), ' ') + station + ";" + date + ";   10;  -999;  -999;    3;   0.0;   0;" +
           "  -999;   0; -999;  12.1; 1003.1;" + pad(tmk) + ";  80.0;" + pad(txk) + ";" + pad(tnk) + ";   8.0;eor";
}

std::int64_t day(std::int64_t y, unsigned m, unsigned d)
{
    return daysFromCivil({y, m, d});
}

DailyObservations read(const std::string& text)
{
    auto r = readDwdDaily(text);
    if (auto* refusal = std::get_if<std::string>(&r))
        ADD_FAILURE() << *refusal;
    return std::get_if<DailyObservations>(&r) ? std::get<DailyObservations>(r) : DailyObservations{};
}

TEST(DwdDaily, ReadsPaddedValuesMissingOnesAndGaps)
{
    const std::string text = header + "\n" + line("20260801", "17.3", "23.9", "11.2") + "\n" +
                             line("20260802", "-999", "25.0", "  -999") + "\n" +
                             // 3 August left out: a gap, not a refusal.
                             line("20260804", "-3.5", "-0.5", "-7.0") + "\n";
    const auto obs = read(text);
    EXPECT_EQ(obs.station, 1766);
    ASSERT_EQ(obs.days.size(), 3u);
    EXPECT_EQ(obs.days[0].day, day(2026, 8, 1));
    EXPECT_DOUBLE_EQ(*obs.days[0].min, 11.2);
    EXPECT_DOUBLE_EQ(*obs.days[0].max, 23.9);
    EXPECT_DOUBLE_EQ(*obs.days[0].mean, 17.3);
    EXPECT_FALSE(obs.days[1].min);
    EXPECT_FALSE(obs.days[1].mean);
    EXPECT_DOUBLE_EQ(*obs.days[1].max, 25.0);
    EXPECT_EQ(obs.days[2].day, day(2026, 8, 4));
    EXPECT_DOUBLE_EQ(*obs.days[2].min, -7.0);
}

TEST(DwdDaily, CrlfLatin1AndTheColumnsOrderDoNotMatter)
{
    // Columns in another order, CRLF, a Latin-1 "ä" in a column not read,
    // a blank line and no line end at the end.
    const std::string text = "MESS_DATUM;TNK;Bemerkung;STATIONS_ID;TXK;TMK;eor\r\n"
                             "20260801; 11.2;gr\xe4n;  1766; 23.9; 17.3;eor\r\n"
                             "\r\n"
                             "20260802;  9.0;  ;  1766; 20.0; 14.1;eor";
    const auto obs = read(text);
    EXPECT_EQ(obs.station, 1766);
    ASSERT_EQ(obs.days.size(), 2u);
    EXPECT_DOUBLE_EQ(*obs.days[1].min, 9.0);
    EXPECT_DOUBLE_EQ(*obs.days[1].max, 20.0);
    EXPECT_DOUBLE_EQ(*obs.days[1].mean, 14.1);
    const std::string lf = header + "\n" + line("20260801", "17.3", "23.9", "11.2") + "\n";
    const std::string crlf = header + "\r\n" + line("20260801", "17.3", "23.9", "11.2") + "\r\n";
    EXPECT_EQ(read(lf).days.size(), 1u);
    EXPECT_EQ(*read(crlf).days[0].min, *read(lf).days[0].min);
}

// One byte order mark before the header, as an editor saving UTF-8 leaves
// it, is no part of the first column's name.
TEST(DwdDaily, OneLeadingByteOrderMarkIsSkipped)
{
    const std::string bom = "\xEF\xBB\xBF";
    const std::string body = header + "\r\n" + line("20260801", "17.3", "23.9", "11.2") + "\r\n";
    const struct {
        const char* what;
        std::string text;
        std::string says;  // "" where it is read
    } cases[] = {
        {"none", body, ""},
        {"one", bom + body, ""},
        {"two", bom + bom + body, "keine Tageswerte-Datei des DWD"},
        {"one within", header + "\r\n" + bom + line("20260801", "17.3", "23.9", "11.2"), "keine Stationsnummer"},
        {"only one", bom, "leer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = readDwdDaily(c.text);
        if (c.says.empty()) {
            ASSERT_TRUE(std::holds_alternative<DailyObservations>(r)) << std::get<std::string>(r);
            EXPECT_EQ(std::get<DailyObservations>(r).station, 1766);
            EXPECT_EQ(std::get<DailyObservations>(r).days.size(), 1u);
        } else {
            ASSERT_TRUE(std::holds_alternative<std::string>(r));
            EXPECT_NE(std::get<std::string>(r).find(c.says), std::string::npos) << std::get<std::string>(r);
        }
    }
}

TEST(DwdDaily, RefusesTheWholeFileNamingTheLineAndWhy)
{
    const std::string one = line("20260801", "17.3", "23.9", "11.2");
    const struct {
        const char* what;
        std::string text;
        std::string says;
    } cases[] = {
        {"not DWD's file", "Datum;Wert\n2026-08-01;17\n", "keine Tageswerte-Datei des DWD"},
        {"a Talvenor archive", "{\"format\": \"talvenor\"}", "keine Tageswerte-Datei des DWD"},
        {"empty", "  \r\n", "leer"},
        {"only the header", header + "\n", "keinen Tag"},
        {"no TNK", "STATIONS_ID;MESS_DATUM;TMK;TXK;eor\n", "Spalte TNK"},
        {"a column twice", "STATIONS_ID;MESS_DATUM;TMK;TXK;TNK;TNK;eor\n", "TNK zweimal"},
        {"another station", header + "\n" + one + "\n" + line("20260802", "1", "2", "0", "4177") + "\n",
         "Zeile 3 der Wetterdatei gehört zur Station 4177, die Datei beginnt mit Station 1766"},
        {"a day twice", header + "\n" + one + "\n" + one + "\n", "Zeile 3 der Wetterdatei: Der 01.08.2026 steht"},
        {"out of order", header + "\n" + one + "\n" + line("20260731", "1", "2", "0") + "\n",
         "Zeile 3 der Wetterdatei: Der 31.07.2026 kommt nach"},
        {"no such day", header + "\n" + line("20260230", "1", "2", "0") + "\n", "„20260230“ ist kein Datum"},
        {"a dashed date", header + "\n" + line("2026-8-1", "1", "2", "0") + "\n", "ist kein Datum"},
        {"a decimal comma", header + "\n" + line("20260801", "17,3", "23.9", "11.2") + "\n",
         "Zeile 2 der Wetterdatei: TMK „17,3“ ist keine Zahl"},
        {"Latin-1 in a value", header + "\n" + line("20260801", "1\xb0", "23.9", "11.2") + "\n",
         "TMK „1°“ ist keine Zahl"},
        {"an empty value", header + "\n" + line("20260801", "", "23.9", "11.2") + "\n", "TMK „“ ist keine Zahl"},
        {"too hot", header + "\n" + line("20260801", "17.3", "75.0", "11.2") + "\n", "TXK 75.0 °C liegt außerhalb"},
        {"too cold", header + "\n" + line("20260801", "17.3", "23.9", "-99.0") + "\n", "TNK -99.0 °C"},
        {"min above max", header + "\n" + line("20260801", "17.3", "10.0", "11.2") + "\n", "Zeile 2"},
        {"a field short", header + "\n" + "1766;20260801;1;2\n", "Zeile 2 der Wetterdatei hat 4 Felder"},
        {"a field more", header + "\n" + line("20260801", "1", "2", "0") + ";x\n",
         "hat mehr Felder, als ihre erste Zeile Spalten nennt (19)"},
        {"not a station", header + "\n" + line("20260801", "1", "2", "0", "17x6") + "\n", "„17x6“"},
        {"too large", std::string(dwdDailyLargest + 1, ' '), "Mehr als 64 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = readDwdDaily(c.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(r));
        const auto& message = std::get<std::string>(r);
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_TRUE(validUtf8(message));
    }
}

TEST(WeatherTexts, KeysAreUniqueTextsValidAndSlotsAsCalled)
{
    std::set<std::string_view> keys;
    for (const auto& row : weatherTextRows()) {
        SCOPED_TRACE(std::string(row.key));
        EXPECT_TRUE(keys.insert(row.key).second);
        EXPECT_TRUE(validUtf8(row.german));
        EXPECT_EQ(weatherText(row.key).data(), row.german.data());
        EXPECT_EQ(weatherText(row.text).data(), row.german.data());
    }
    EXPECT_EQ(weatherText("NoSuchKey"), "");
    const struct {
        WeatherText text;
        std::size_t slots;
    } templates[] = {
        {WeatherText::DwdFieldCount, 3},           {WeatherText::DwdTooManyFields, 2},
        {WeatherText::DwdOtherStation, 3},         {WeatherText::DwdNotANumber, 3},
        {WeatherText::DwdOutOfRange, 3},           {WeatherText::DwdDateTwice, 2},
        {WeatherText::SumGapTooLong, 3},           {WeatherText::SumStartsLater, 2},
        {WeatherText::ForecastMaturityOutside, 3}, {WeatherText::ForecastNotThisYear, 2},
        {WeatherText::PlanAreaInvalid, 2},         {WeatherText::PlanWindowInvalid, 1},
        {WeatherText::MosmixTooDeep, 2},           {WeatherText::MosmixCount, 3},
        {WeatherText::MosmixNotANumber, 3},        {WeatherText::MosmixOutOfRange, 3},
        {WeatherText::MosmixDoctype, 0},           {WeatherText::MosmixStepInvalid, 1},
    };
    for (const auto& t : templates)
        EXPECT_EQ(slotCount(weatherText(t.text)), t.slots) << static_cast<int>(t.text);
}

// Days with both extremes from `from`, each `t` °C, except those in `missing`.
std::vector<DailyTemperatures> constant(std::int64_t from, std::int64_t count, double t,
                                        std::set<std::int64_t> missing = {})
{
    std::vector<DailyTemperatures> out;
    for (std::int64_t d = from; d < from + count; ++d) {
        if (missing.count(d - from))
            continue;
        out.push_back({d, t, t, t});
    }
    return out;
}

TEST(TemperatureSums, CountAsLfLFromSowingElseTwentiethApril)
{
    EXPECT_EQ(temperatureSumStart(std::nullopt, 2026), day(2026, 4, 20));
    EXPECT_EQ(temperatureSumStart(CivilDate{2026, 5, 2}, 2026), day(2026, 5, 2));
    const struct {
        double min, max, degreeDays;
    } days[] = {{10, 20, 9}, {0, 8, 0}, {-5, 17, 0}, {6, 6, 0}, {14.5, 30.5, 16.5}, {-20, -10, 0}};
    for (const auto& d : days)
        EXPECT_DOUBLE_EQ(*degreeDays({0, d.min, d.max, std::nullopt}), d.degreeDays) << d.min << " " << d.max;
    EXPECT_FALSE(degreeDays({0, 10.0, std::nullopt, 12.0}));

    const auto start = day(2026, 4, 20);
    auto sums = std::get<TemperatureSums>(temperatureSums(constant(start - 30, 60, 15), start));
    EXPECT_EQ(sums.first, start);
    EXPECT_EQ(sums.last(), start + 29);
    EXPECT_DOUBLE_EQ(*sums.at(start), 9);
    EXPECT_DOUBLE_EQ(*sums.at(start + 9), 90);
    EXPECT_FALSE(sums.at(start - 1));
    EXPECT_EQ(sums.filledDays, 0u);
    // Not past `through`.
    EXPECT_EQ(std::get<TemperatureSums>(temperatureSums(constant(start, 60, 15), start, start + 4)).last(), start + 4);
}

TEST(TemperatureSums, FillShortGapsLinearlyAndRefuseLongOnes)
{
    const auto start = day(2026, 4, 20);
    // 10 °C before a gap of three days, 22 °C after: 13, 16, 19 °C filled.
    auto days = constant(start, 3, 10);
    auto after = constant(start + 6, 3, 22);
    days.insert(days.end(), after.begin(), after.end());
    auto sums = std::get<TemperatureSums>(temperatureSums(days, start));
    EXPECT_EQ(sums.filledDays, 3u);
    EXPECT_DOUBLE_EQ(*sums.at(start + 3) - *sums.at(start + 2), 7);
    EXPECT_DOUBLE_EQ(*sums.at(start + 5) - *sums.at(start + 4), 13);
    EXPECT_DOUBLE_EQ(*sums.at(start + 8), 3 * 4 + 7 + 10 + 13 + 3 * 16);

    // A day of -999 counts as missing like a day left out; the neighbour
    // before the start fills the start's own gap.
    auto withMissing = constant(start - 2, 10, 15);
    withMissing[2].max.reset();
    withMissing[3].min.reset();
    auto filled = std::get<TemperatureSums>(temperatureSums(withMissing, start));
    EXPECT_EQ(filled.filledDays, 2u);
    EXPECT_DOUBLE_EQ(*filled.at(start + 7), 72);

    const struct {
        const char* what;
        std::vector<DailyTemperatures> days;
        std::string says;
    } refused[] = {
        {"four days", constant(start, 20, 15, {5, 6, 7, 8}), "ab dem 25.04.2026 4 Tage"},
        {"weather begins later", constant(start + 3, 20, 15), "erst am 23.04.2026"},
        {"no weather", {}, "keine Wetterdaten"},
        {"weather before only", constant(start - 40, 20, 15), "keine Wetterdaten"},
        {"out of order", {{start + 1, 1.0, 2.0, {}}, {start, 1.0, 2.0, {}}}, "keine gültigen"},
        {"too hot", {{start, 1.0, 90.0, {}}}, "keine gültigen"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const auto r = temperatureSums(c.days, start);
        ASSERT_TRUE(std::holds_alternative<std::string>(r));
        EXPECT_NE(std::get<std::string>(r).find(c.says), std::string::npos) << std::get<std::string>(r);
    }
}

}  // namespace
}  // namespace talvenor
