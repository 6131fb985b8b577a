// Samples taken from the session and the field's view over the records.
#include "fields/field_view.h"
#include "fields/sample_part.h"
#include "form/inventory.h"
#include "support/session_examples.h"

#include <gtest/gtest.h>

namespace talvenor {
namespace {

const auto today = [] { return CivilDate{2026, 9, 1}; };
const RegionalSettings german = RegionalSettings::german();

Session freshMassWorkedExample()
{
    Session s = testing::freshMassExampleTyped(today);
    s.click("BB2_Berechnen", today);
    return s;
}

TEST(Margin, FollowsTheMassPanelsResult)
{
    Session s = freshMassWorkedExample();
    EXPECT_EQ(marginText(s.state(), Panel::Frischmasse, german), "± 30,3 dt/ha (95 %) · für ±5 %: 15 Pflanzen");
    EXPECT_EQ(marginText(s.state(), Panel::Kornertrag, german), "");

    s.click("BB2_Loeschen", today);  // the yield stays shown, the plants are gone
    EXPECT_EQ(marginText(s.state(), Panel::Frischmasse, german), "");
    s.edit("E2_1_1", "620");
    s.edit("E2_2_1", "580");
    s.click("BB2_Berechnen", today);
    EXPECT_EQ(marginText(s.state(), Panel::Frischmasse, german),
              "Für die Spanne des Ertrags sind mindestens 3 Pflanzen nötig.");
    EXPECT_EQ(marginText(Session(german).state(), Panel::Frischmasse, german), "") << "nothing calculated yet";
}

TEST(Sample, ReopensIntoItsPanelWithTheSameExport)
{
    const Session s = freshMassWorkedExample();
    const Sample sample = sampleOfVisiblePanel(s, today(), german);
    EXPECT_EQ(sample.panel, Panel::Frischmasse);
    EXPECT_EQ(sample.figures.freshYield, 597.3);
    EXPECT_EQ(sample.figures.plants, 14);
    EXPECT_LT(sample.snapshot.size(), 2000u) << "only the panel's part";

    Session other(german);
    other.edit("E1_frisch", "650");
    ASSERT_TRUE(std::holds_alternative<std::vector<Effect>>(openSample(other, sample.snapshot)));
    EXPECT_EQ(other.visiblePanel(), Panel::Frischmasse);
    EXPECT_EQ(other.exportFile().bytes, s.exportFile().bytes);
    EXPECT_EQ(other.text("E1_frisch"), "650") << "another panel's entries stay";
}

TEST(Sample, DamagedPartIsRefusedAndChangesNothing)
{
    const std::string good = sampleOfVisiblePanel(freshMassWorkedExample(), today(), german).snapshot;
    std::string changed = good;
    changed[changed.find("E2_1_1 620") + 7] = '9';
    std::string otherPanel = good;
    otherPanel.replace(otherPanel.find("Formular_Frischmasse"), 20, "Formular_Kornertrag");
    const std::string cases[] = {"",         "Talvenor-Sitzung 1\n", good.substr(0, good.size() / 2), changed,
                                 otherPanel, good + "E2_1_1 1\n"};
    for (const std::string& bytes : cases) {
        Session s(german);
        const auto before = s.snapshot();
        const auto result = openSample(s, bytes);
        ASSERT_TRUE(std::holds_alternative<std::string>(result)) << bytes.substr(0, 40);
        EXPECT_TRUE(std::get<std::string>(result).starts_with("Die Probe kann nicht gelesen werden: Zeile "));
        EXPECT_EQ(s.snapshot(), before);
    }
}

TEST(Sample, HarvestDatePanelGivesTheDryMatter)
{
    Session s(german);
    s.edit("E1_frisch", "1200");
    s.edit("E1_trocken", "525");
    s.click("BB1_Berechnen", today);
    const KeyFigures k = keyFigures(s.state(), Panel::Erntetermin, german);
    ASSERT_EQ(s.text("P1_Ergebnis3"), "32,5");
    EXPECT_EQ(k.dryMatter, 32.5);
    EXPECT_EQ(keyFigures(Session(german).state(), Panel::Erntetermin, german).dryMatter, std::nullopt);
}

Records twoFields()
{
    std::uint64_t next = 1;
    Records r([&next] { return next++ * 0x9e3779b97f4a7c15u; });
    const std::string nord = r.addField({.name = "Nord"});
    const std::string sued = r.addField({.name = "Süd; am Bach"});
    KeyFigures dm28{.dryMatter = 28.0};
    KeyFigures dm30{.dryMatter = 30.0};
    r.saveSample(
        {.fieldId = nord, .date = {2026, 9, 5}, .panel = Panel::Erntetermin, .snapshot = "x", .figures = dm30});
    r.saveSample(
        {.fieldId = nord, .date = {2026, 9, 1}, .panel = Panel::Erntetermin, .snapshot = "x", .figures = dm28});
    r.saveSample({.fieldId = sued,
                  .date = {2026, 9, 2},
                  .panel = Panel::Frischmasse,
                  .snapshot = "x",
                  .figures = {.freshYield = 597.3, .plants = 14}});
    return r;
}

TEST(FieldView, ListsSamplesAndForecast)
{
    const Records r = twoFields();
    const auto rows = fieldRows(r, german);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Nord");
    EXPECT_EQ(rows[0].lastDate, "05.09.2026");
    EXPECT_EQ(rows[0].dryMatter, "30,0 %");
    EXPECT_EQ(rows[1].figures, "597,3 dt/ha · 14 Pflanzen");
    EXPECT_EQ(rows[1].dryMatter, "");

    const auto samples = sampleRows(r, rows[0].fieldId, german);
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].date, "01.09.2026");
    EXPECT_EQ(samples[0].figures, "TM 28,0 %");

    // 28 % on 1.9. and 30 % on 5.9.: half a point a day, 32 % on 9.9.
    EXPECT_NE(forecastLine(r, rows[0].fieldId, 32, german).find("09.09.2026"), std::string::npos);
    EXPECT_EQ(forecastLine(r, rows[1].fieldId, 32, german),
              "Noch keine Probe mit Trockenmasse (Erntetermin): keine Vorhersage.");

    const ChartDrawing chart = drawChart(r, rows[0].fieldId, 32, 400, 240, german);
    EXPECT_EQ(chart.dots.size(), 2u);
    ASSERT_TRUE(chart.forecast);
    EXPECT_GT(chart.forecast->x2, chart.dots.back().x);
    EXPECT_LT(chart.band.y, chart.forecast->y2) << "32 % lies inside the 30–35 % band";
    EXPECT_GT(chart.band.y + chart.band.height, chart.forecast->y2);
    const std::string svg = chartSvg(chart);
    EXPECT_TRUE(svg.starts_with("<svg "));
    EXPECT_NE(svg.find("class=\"forecast\""), std::string::npos);
}

// What a shell says of a saved sample before its write has landed, once it
// has, and when it failed: only the second says "gespeichert."
TEST(FieldView, SaysSavedOnlyOnceTheWriteHasLanded)
{
    const CivilDate day{2026, 9, 1};
    EXPECT_EQ(sampleSavingMessage("Nord", day, german), "Probe vom 01.09.2026 im Feld „Nord“ wird gespeichert …");
    EXPECT_EQ(sampleSavedMessage("Nord", day, german), "Probe vom 01.09.2026 im Feld „Nord“ gespeichert.");
    EXPECT_EQ(sampleNotSavedMessage("Nord", day, german),
              "Probe vom 01.09.2026 im Feld „Nord“ ist nicht auf dem Gerät gespeichert.");
}

TEST(FieldView, SeasonFileIsWindows1252WithQuotedNames)
{
    const Records r = twoFields();
    std::vector<std::string> all;
    for (const FieldRow& row : fieldRows(r, german))
        all.push_back(row.fieldId);
    const std::string csv = seasonCsv(r, all, german);
    EXPECT_EQ(csv, "Feld;Datum;Formular;TM %;Frischmasse dt/ha;Trockenmasse dt/ha;Korn dt/ha;CCM dt/ha;Pflanzen\r\n"
                   "Nord;01.09.2026;Erntetermin;28,0;;;;;\r\n"
                   "Nord;05.09.2026;Erntetermin;30,0;;;;;\r\n"
                   "\"S\xFC"
                   "d; am Bach\";02.09.2026;Frischmasse;;597,3;;;;14\r\n");
    const auto only = seasonCsv(r, {fieldRows(r, german)[0].fieldId}, german);
    EXPECT_EQ(std::count(only.begin(), only.end(), '\n'), 3);
    const auto none = seasonCsv(r, {}, german);
    EXPECT_EQ(std::count(none.begin(), none.end(), '\n'), 1) << "the heading alone";
}

}  // namespace
}  // namespace talvenor
