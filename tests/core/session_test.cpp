#include "session/session.h"

#include "export/export_lines.h"
#include "support/examples.h"

#include <gtest/gtest.h>

namespace talvenor {
namespace {

using testing::freshMassExampleMains;

const auto today = [] { return CivilDate{2026, 12, 14}; };

Session freshMassExample()
{
    Session s(RegionalSettings::german());
    s.click("BitBtn1", today);
    for (int plant = 1; plant <= 14; ++plant)
        s.edit(gridFieldName(2, plant, 1), freshMassExampleMains[plant - 1]);
    s.edit("E2_3_2", "85");
    s.edit("E2_9_2", "40");
    s.edit("E2_9_3", "35");
    return s;
}

TEST(Session, StartsOnTheHarvestDatePanelWithInitialTexts)
{
    const Session s(RegionalSettings::german());
    EXPECT_EQ(s.visiblePanel(), Panel::Erntetermin);
    EXPECT_EQ(s.registers(), Registers{});
    EXPECT_EQ(s.text("E1_leer"), "200");
    EXPECT_EQ(s.text("P2_Ergebnis"), "00 dt/ha");
    EXPECT_EQ(s.text("E3_Reihenabstand"), "0,75");
    EXPECT_EQ(s.state(), SessionState::initial());
}

TEST(Session, EditCleansByTheFieldsRuleAndKeepsTheText)
{
    Session s(RegionalSettings::german());
    EXPECT_EQ(s.edit("E2_1_1", "6a2 0"), "620");
    EXPECT_EQ(s.text("E2_1_1"), "620");
    EXPECT_EQ(s.edit("E2_Reihenabstand", "0,7,5x"), "0,75");
    EXPECT_EQ(s.edit("E3_frisch", "9;0 g"), "9;0 g");  // no rule: any text
    EXPECT_EQ(s.text("E3_frisch"), "9;0 g");
    const auto before = s.revision();
    EXPECT_EQ(s.edit("E3_frisch", "9;0 g"), "9;0 g");
    EXPECT_EQ(s.revision(), before);  // no change, no new revision
    EXPECT_EQ(s.edit("BB2_Berechnen", "x"), "x");  // no field: nothing kept
    EXPECT_EQ(s.text("BB2_Berechnen"), "");
}

TEST(Session, MenuButtonsShowTheirPanelAndTheDryMassPanelHidesItsBox)
{
    struct Case {
        const char* button;
        std::vector<Effect> effects;
    };
    const Case cases[] = {
        {"BBErnte", {ShowPanel{Panel::Erntetermin}}},
        {"BitBtn1", {ShowPanel{Panel::Frischmasse}}},
        {"BitBtn2", {ShowPanel{Panel::Trockenmasse}, SetVisible{"GB_Trocken2", false}}},
        {"BBKorn", {ShowPanel{Panel::Kornertrag}}},
        {"BBBeenden", {CloseWindow{}}},
        {"P2_Ergebnis", {}},  // no button
        {"nichts", {}},
    };
    for (const Case& c : cases) {
        Session s(RegionalSettings::german());
        EXPECT_EQ(s.click(c.button, today).effects, c.effects) << c.button;
    }
}

TEST(Session, KeysFollowThePanelAndTheDryMatterBox)
{
    Session s(RegionalSettings::german());
    using Key = Session::Key;
    EXPECT_EQ(s.keyTarget(Key::Enter, ""), "BB1_Berechnen");
    EXPECT_EQ(s.keyTarget(Key::Escape, ""), "BitBtn3");
    EXPECT_EQ(s.keyTarget(Key::Enter, "BitBtn1"), "BitBtn1");  // a focused button takes Enter
    EXPECT_EQ(s.keyTarget(Key::Escape, "BitBtn1"), "BitBtn3");
    EXPECT_EQ(s.keyTarget(Key::Other, ""), "");
    s.click("BitBtn2", today);
    EXPECT_EQ(s.keyTarget(Key::Enter, ""), "BB_Berechnung_31");
    EXPECT_EQ(s.keyTarget(Key::Escape, ""), "BitBtn5");
    s.edit("E3_1_1", "1000");
    s.edit("E3_1_6", "300");
    s.click("BB_Berechnung_31", today);  // shows the dry-matter box
    EXPECT_TRUE(s.dryMatterBoxOpen());
    EXPECT_EQ(s.keyTarget(Key::Enter, ""), "BB_Berechnung_32");
    EXPECT_EQ(s.keyTarget(Key::Escape, ""), "BitBtn4");
    s.click("BitBtn1", today);
    EXPECT_EQ(s.keyTarget(Key::Enter, ""), "BB2_Berechnen");
    EXPECT_EQ(s.keyTarget(Key::Escape, ""), "BB2_Loeschen");
}

TEST(Session, WorkedFreshMassExampleGivesCaptionRegistersAndFile)
{
    Session s = freshMassExample();
    const Outcome o = s.click("BB2_Berechnen", today);
    EXPECT_FALSE(o.failure);
    EXPECT_EQ(s.text("P2_Ergebnis"), "597,3 dt/ha");
    EXPECT_EQ(s.registers().pflanzenzahl, 14);
    const SaveFile file = s.exportFile();
    EXPECT_EQ(file.suggestedName, "D_Frisch");
    EXPECT_EQ(file.fileName, "D_Frisch.csv");
    EXPECT_NE(file.bytes.find("\r\nAnzahl Pflanzen:;14\r\nFrischmasse je Hektar (dt/ha):;597,3\r\n"),
              std::string::npos);
    EXPECT_EQ(s.click("BB_Export", today).effects, std::vector<Effect>{file});
}

TEST(Session, AFailureKeepsWhatWasDoneBeforeIt)
{
    Session s = freshMassExample();
    s.edit("E2_Reihenabstand", "0");
    const Outcome o = s.click("BB2_Berechnen", today);
    ASSERT_TRUE(o.failure);
    EXPECT_EQ(s.registers().pflanzenzahl, 14);  // counted before the division failed
    EXPECT_EQ(s.text("P2_Ergebnis"), "00 dt/ha");
}

TEST(Session, TicksAreKeptOnlyForTheReferenceMarks)
{
    Session s(RegionalSettings::german());
    s.tick("CB7", true);
    EXPECT_TRUE(s.state().ticks.at("CB7"));
    s.tick("CB_Referenz", false);  // a legend, ticked for good
    s.tick("E2_1_1", true);
    EXPECT_EQ(s.state().ticks.count("CB_Referenz"), 0u);
    EXPECT_EQ(s.state().ticks.size(), 20u);
}

TEST(Session, ReopenedExportShowsItsPanelAndEntriesOnly)
{
    Session writer = freshMassExample();
    writer.click("BB2_Berechnen", today);
    const SaveFile file = writer.exportFile();

    Session reader(RegionalSettings::german());
    reader.edit("E2_Reihenabstand", "1,5");
    const auto opened = reader.reopen("D_Frisch.csv", file.bytes);
    ASSERT_TRUE(std::holds_alternative<Outcome>(opened));
    EXPECT_EQ(std::get<Outcome>(opened).effects.front(), Effect(ShowPanel{Panel::Frischmasse}));
    EXPECT_EQ(reader.visiblePanel(), Panel::Frischmasse);
    EXPECT_EQ(reader.text("E2_3_2"), "85");
    EXPECT_EQ(reader.text("E2_Reihenabstand"), "1,5");      // the file does not hold it
    EXPECT_EQ(reader.text("P2_Ergebnis"), "00 dt/ha");      // results are made afresh
    EXPECT_EQ(reader.registers(), Registers{});
}

TEST(Session, ReopenRefusesInGermanAndChangesNothing)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"leer.csv", "", "Die Datei „leer.csv“ ist kein Datenexport von Talvenor: Zeile 1 fehlt: die Datei ist leer."},
        {"gross.csv", std::string(64 * 1024 + 1, 'x'),
         "Die Datei „gross.csv“ ist größer als 64 KiB und damit kein Datenexport von Talvenor."},
    };
    for (const Case& c : cases) {
        Session s = freshMassExample();
        const SessionState before = s.state();
        const auto opened = s.reopen(c.name, c.bytes);
        ASSERT_TRUE(std::holds_alternative<std::string>(opened)) << c.name;
        EXPECT_EQ(std::get<std::string>(opened), c.message);
        EXPECT_EQ(s.state(), before);
    }
}

TEST(Session, DryMassFileOpensWithTheReferencePlantFirst)
{
    Session writer(RegionalSettings::german());
    writer.click("BitBtn2", today);
    writer.edit("E3_frisch", "Waage € 🌽");
    Session reader(RegionalSettings::german());
    const auto opened = reader.reopen("D_Trocken.csv", writer.exportFile().bytes);
    ASSERT_TRUE(std::holds_alternative<Outcome>(opened));
    EXPECT_FALSE(reader.dryMatterBoxOpen());
    EXPECT_EQ(reader.text("E3_frisch"), "Waage € ?");  // what Windows-1252 cannot hold
}

TEST(Session, RestoreGivesTheSameStateAndTheSameExport)
{
    Session s = freshMassExample();
    s.click("BB2_Berechnen", today);
    Session restored(RegionalSettings::german());
    const auto view = restored.restore(s.snapshot());
    ASSERT_TRUE(std::holds_alternative<std::vector<Effect>>(view));
    EXPECT_EQ(restored.state(), s.state());
    EXPECT_EQ(restored.exportFile(), s.exportFile());
    EXPECT_EQ(std::get<std::vector<Effect>>(view), restored.view());
}

TEST(Session, RestoreRefusesABadSnapshotAndChangesNothing)
{
    Session s = freshMassExample();
    const SessionState before = s.state();
    const auto restored = s.restore("Talvenor-Sitzung 2\n");
    ASSERT_TRUE(std::holds_alternative<std::string>(restored));
    EXPECT_EQ(std::get<std::string>(restored), "Die gesicherte Sitzung kann nicht gelesen werden: Zeile 1 Version "
                                               "„2“ wird nicht verstanden, nur Version 1.");
    EXPECT_EQ(s.state(), before);
}

}  // namespace
}  // namespace talvenor
