/*
 * Drives a Session as the window would, by naming fields and buttons, and compares what comes
 * back: the effects of a click, the field texts, the registers and the export file. Each test
 * builds its own sessions, so nothing carries over from one to the next. A calculation needs its
 * panel's fields typed first, and the dry-matter box needs the panel's first calculation before
 * its own button. The later tests pass work from one session to another through the export file or
 * a snapshot, and check that refused input leaves the state as it was.
 */
#include "session/session.h"

#include "export/export_lines.h"
#include "support/session_examples.h"

#include <gtest/gtest.h>

namespace talvenor {
namespace {

// The clock is handed to click as a function; a fixed day makes the export titles comparable.
const auto today = [] { return CivilDate{2026, 12, 14}; };

// The fields are typed but nothing is calculated yet, so P2_Ergebnis still reads "00 dt/ha" until
// a test clicks BB2_Berechnen.
Session freshMassExample()
{
    return testing::freshMassExampleTyped(today);
}

TEST(Session, StartsOnTheHarvestDatePanelWithInitialTexts)
{
    const Session s(RegionalSettings::german());
    EXPECT_EQ(s.visiblePanel(), Panel::Erntetermin);
    EXPECT_EQ(s.registers(), Registers{});
    EXPECT_EQ(s.text("E1_leer"), "200");
    EXPECT_EQ(s.text("P2_Ergebnis"), "00 dt/ha");
    EXPECT_EQ(s.text("E3_Reihenabstand"), "0,75");
    // Comparing the whole state also covers the fields and ticks not picked out above.
    EXPECT_EQ(s.state(), SessionState::initial());
}

TEST(Session, EditCleansByTheFieldsRuleAndKeepsTheText)
{
    Session s(RegionalSettings::german());
    // The letter and the space both go, and the digits close up.
    EXPECT_EQ(s.edit("E2_1_1", "6a2 0"), "620");
    EXPECT_EQ(s.text("E2_1_1"), "620");
    // Only the first comma may stay in a decimal field, so the second one goes together with the
    // letter.
    EXPECT_EQ(s.edit("E2_Reihenabstand", "0,7,5x"), "0,75");
    EXPECT_EQ(s.edit("E3_frisch", "9;0 g"), "9;0 g");  // no rule: any text
    EXPECT_EQ(s.text("E3_frisch"), "9;0 g");
    // The same text is entered again to show that the revision counts changes, not calls.
    const auto before = s.revision();
    EXPECT_EQ(s.edit("E3_frisch", "9;0 g"), "9;0 g");
    EXPECT_EQ(s.revision(), before);  // no change, no new revision
    // The text comes back to the caller even when the name is not a field, but it must not create
    // an entry.
    EXPECT_EQ(s.edit("BB2_Berechnen", "x"), "x");  // no field: nothing kept
    EXPECT_EQ(s.text("BB2_Berechnen"), "");
}

TEST(Session, MenuButtonsShowTheirPanelAndTheDryMassPanelHidesItsBox)
{
    struct Case {
        const char* button;
        std::vector<Effect> effects;
    };
    // Effects are compared as a list, so their order counts: the panel, then the hidden box, then
    // the notices. An empty ShowNotices clears what an earlier calculation reported.
    const Case cases[] = {
        {"BBErnte", {ShowPanel{Panel::Erntetermin}, ShowNotices{}}},
        {"BitBtn1", {ShowPanel{Panel::Frischmasse}, ShowNotices{}}},
        {"BitBtn2", {ShowPanel{Panel::Trockenmasse}, SetVisible{"GB_Trocken2", false}, ShowNotices{}}},
        {"BBKorn", {ShowPanel{Panel::Kornertrag}, ShowNotices{}}},
        {"BBBeenden", {CloseWindow{}}},
        {"P2_Ergebnis", {}},  // no button
        {"nichts", {}},
    };
    for (const Case& c : cases) {
        // A new session for each button, so that no case depends on the panel the one before it
        // left open.
        Session s(RegionalSettings::german());
        EXPECT_EQ(s.click(c.button, today).effects, c.effects) << c.button;
    }
}

TEST(Session, AFailureNamesTheFieldItCameFrom)
{
    // The panel button is clicked first, then the texts are typed, then the calculation button
    // must fail and name the field.
    struct Case {
        const char* panel;
        std::vector<std::pair<const char*, const char*>> texts;
        const char* button;
        const char* field;
    };
    // The 200 in E1_frisch equals the initial E1_leer, so the net fresh weight is 200 - 200 = 0
    // and there is nothing to divide by. With no plant at all no single field is wrong, and the
    // first weight field is named. The lone comma gets through typing and fails only when the
    // calculation reads it.
    const Case cases[] = {
        {"BitBtn1", {{"E2_1_1", "620"}, {"E2_Reihenabstand", "0"}}, "BB2_Berechnen", "E2_Reihenabstand"},
        {"BitBtn1", {}, "BB2_Berechnen", "E2_1_1"},  // no plant at all
        {"BitBtn1", {{"E2_1_1", "620"}, {"E2_4_3", "99999999999"}}, "BB2_Berechnen", "E2_4_3"},
        {"BBErnte", {{"E1_frisch", "200"}}, "BB1_Berechnen", "E1_frisch"},
        {"BBKorn", {{"E4_1_1", "300"}, {"E4_Reihenabstand", ","}}, "BB4_Berechnen", "E4_Reihenabstand"},
    };
    for (const Case& c : cases) {
        Session s(RegionalSettings::german());
        s.click(c.panel, today);
        for (const auto& [field, text] : c.texts)
            s.edit(field, text);
        const Outcome o = s.click(c.button, today);
        ASSERT_TRUE(o.failure) << c.field;
        EXPECT_EQ(o.failure->field, c.field);
    }
    // This case stands outside the table because it takes two calculations: BB_Berechnung_31 has
    // to succeed before the box and its own button come into play. The unit in "330 g" is kept
    // while typing and is refused only by the second calculation.
    Session s(RegionalSettings::german());
    s.click("BitBtn2", today);
    s.edit("E3_1_1", "1000");
    s.edit("E3_1_6", "300");
    s.click("BB_Berechnung_31", today);
    s.edit("E3_trocken", "330 g");
    const Outcome o = s.click("BB_Berechnung_32", today);
    ASSERT_TRUE(o.failure);
    EXPECT_EQ(o.failure->field, "E3_trocken");
}

TEST(Session, AWeightFarOffItsColumnIsNamedAndTheResultStaysAsComputed)
{
    Session s = freshMassExample();
    s.edit("E2_5_1", "99999");
    s.edit("E2_Reihenabstand", "3");
    const Outcome o = s.click("BB2_Berechnen", today);
    ASSERT_FALSE(o.failure);
    // The bytes spell an en dash and "ü" in UTF-8. The literals are split before "fen" because a
    // hex escape takes every hex digit that follows, and "f" and "e" are such digits.
    const std::vector<std::string> expected{"5. Pflanze: 99999 g \xE2\x80\x93 bitte pr\xC3\xBC"
                                            "fen",
                                            "Reihenabstand: 3 m \xE2\x80\x93 bitte pr\xC3\xBC"
                                            "fen"};
    // The notices come last in the outcome, after the effects of the calculation itself.
    EXPECT_EQ(o.effects.back(), Effect{ShowNotices{expected}});
    // A notice is only a hint: the 99999 g still counts in the yield.
    EXPECT_EQ(s.text("P2_Ergebnis"), "1806,1 dt/ha");

    // The worked example itself is plausible; the next calculation clears the notices.
    Session plain = freshMassExample();
    EXPECT_EQ(plain.click("BB2_Berechnen", today).effects.back(), Effect{ShowNotices{}});
}

TEST(Session, ColumnsWithFewerThanFiveWeightsAreNotJudged)
{
    // Main shoot weights for plants 1, 2, 3 and so on, with the notices they should cause.
    struct Case {
        std::vector<const char*> mains;
        std::vector<std::string> notices;
    };
    const std::string check = " g \xE2\x80\x93 bitte pr\xC3\xBC"
                              "fen";
    // The median includes the weight being judged. With 1860 it is 620, and 3 x 620 = 1860 is just
    // allowed; without that weight it would be 615 and the limit 1845. At the lower end 199 is
    // under 610 / 3 = 203.3, while 210 is over 615 / 3 = 205. The 9000 passes only because four
    // weights are too few to judge.
    const Case cases[] = {
        {{"600", "610", "620", "9000"}, {}},  // four weights
        {{"600", "610", "620", "630", "1900"}, {"5. Pflanze: 1900" + check}},  // over three times the median
        {{"600", "610", "620", "630", "1860"}, {}},  // exactly three times: not over
        {{"600", "610", "620", "630", "199"}, {"5. Pflanze: 199" + check}},
        {{"600", "610", "620", "630", "640", "210"}, {}},  // over a third of the median 615
        {{"190", "610", "620", "630", "640", "650"}, {"1. Pflanze: 190" + check}},
    };
    for (const Case& c : cases) {
        Session s(RegionalSettings::german());
        s.click("BitBtn1", today);
        // Plants count from 1 while the list counts from 0; column 1 holds the main shoot.
        for (std::size_t i = 0; i < c.mains.size(); ++i)
            s.edit(gridFieldName(2, static_cast<int>(i) + 1, 1), c.mains[i]);
        EXPECT_EQ(s.click("BB2_Berechnen", today).effects.back(), Effect{ShowNotices{c.notices}}) << c.mains.back();
    }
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
    // Searching with the line breaks on both sides proves that these are whole, neighbouring lines
    // ending in CRLF.
    EXPECT_NE(file.bytes.find("\r\nAnzahl Pflanzen:;14\r\nFrischmasse je Hektar (dt/ha):;597,3\r\n"),
              std::string::npos);
    // The click must give the same file as exportFile, apart from the title that it adds with the
    // day.
    SaveFile titled = file;
    titled.title = "Frischmasse-Ertrag vom 14.12.2026";
    EXPECT_EQ(s.click("BB_Export", today).effects, std::vector<Effect>{titled});
}

// A file sent on from a phone names its panel as the menu bar does, and the
// day; the bytes are the same on every day.
TEST(Session, ExportTitleNamesThePanelAndTheDay)
{
    struct Case {
        const char* menu;
        CivilDate day;
        const char* title;
    };
    // 5 January checks that day and month are padded to two digits, and 2028 is a leap year, so 29
    // February is a real day.
    const Case cases[] = {
        {"BBErnte", {2026, 12, 14}, "optimaler Erntetermin vom 14.12.2026"},
        {"BitBtn1", {2027, 1, 5}, "Frischmasse-Ertrag vom 05.01.2027"},
        {"BitBtn2", {2026, 9, 30}, "Trockenmasse-Ertrag vom 30.09.2026"},
        {"BBKorn", {2028, 2, 29}, "Kornertrag vom 29.02.2028"},
    };
    for (const Case& c : cases) {
        Session s(RegionalSettings::german());
        s.click(c.menu, today);
        const Outcome o = s.click("BB_Export", [&] { return c.day; });
        // An export only saves: no panel or notice effect comes with it, so front() below is the
        // file.
        ASSERT_EQ(o.effects.size(), 1u) << c.menu;
        const SaveFile& file = std::get<SaveFile>(o.effects.front());
        EXPECT_EQ(file.title, c.title);
        // exportFile takes no day, so equal bytes show that the date stays in the title and out of
        // the content.
        EXPECT_EQ(file.bytes, s.exportFile().bytes) << c.menu;
    }
}

TEST(Session, AFailureKeepsWhatWasDoneBeforeIt)
{
    Session s = freshMassExample();
    s.edit("E2_Reihenabstand", "0");
    const Outcome o = s.click("BB2_Berechnen", today);
    ASSERT_TRUE(o.failure);
    EXPECT_EQ(s.registers().pflanzenzahl, 14);  // counted before the division failed
    // The caption is set only by a finished calculation, so it keeps its initial text.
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
    // Names that are not reference marks must not add entries, so the count stays at the 20 marks.
    EXPECT_EQ(s.state().ticks.size(), 20u);
}

TEST(Session, ReopenedExportShowsItsPanelAndEntriesOnly)
{
    Session writer = freshMassExample();
    writer.click("BB2_Berechnen", today);
    const SaveFile file = writer.exportFile();

    Session reader(RegionalSettings::german());
    // A value unlike the initial "0,75" shows later whether reopening resets a field the file says
    // nothing about.
    reader.edit("E2_Reihenabstand", "1,5");
    const auto opened = reader.reopen("D_Frisch.csv", file.bytes);
    ASSERT_TRUE(std::holds_alternative<Outcome>(opened));
    EXPECT_EQ(std::get<Outcome>(opened).effects.front(), Effect(ShowPanel{Panel::Frischmasse}));
    EXPECT_EQ(reader.visiblePanel(), Panel::Frischmasse);
    EXPECT_EQ(reader.text("E2_3_2"), "85");
    EXPECT_EQ(reader.text("E2_Reihenabstand"), "1,5");  // the file does not hold it
    EXPECT_EQ(reader.text("P2_Ergebnis"), "00 dt/ha");  // results are made afresh
    EXPECT_EQ(reader.registers(), Registers{});
}

TEST(Session, ReopenRefusesInGermanAndChangesNothing)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // The second case is 65537 bytes, one more than 64 KiB, and is refused for its size before its
    // content matters.
    const Case cases[] = {
        {"leer.csv", "", "Die Datei „leer.csv“ ist kein Datenexport von Talvenor: Zeile 1 fehlt: die Datei ist leer."},
        {"gross.csv", std::string(64 * 1024 + 1, 'x'),
         "Die Datei „gross.csv“ ist größer als 64 KiB und damit kein Datenexport von Talvenor."},
        // A value the field's rule would clean is refused, not cleaned.
        {"fremd.csv",
         [] {
             std::string bytes = freshMassExample().exportFile().bytes;
             // The six characters are CR, LF, "620" and the semicolon, so only the first plant's
             // main weight changes.
             return bytes.replace(bytes.find("\r\n620;"), 6, "\r\nNaN;");
         }(),
         "Die Datei „fremd.csv“ ist kein Datenexport von Talvenor: Zeile 4 „NaN“ ist kein Wert, wie Talvenor ihn "
         "schreibt."},
    };
    for (const Case& c : cases) {
        // The session starts filled, so that a refusal that emptied it would show.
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
    // E3_frisch has no typing rule, so both signs reach the export. Windows-1252 has a byte for
    // the euro sign but none for the maize cob, whose four UTF-8 bytes become a single "?".
    writer.edit("E3_frisch", "Waage € 🌽");
    Session reader(RegionalSettings::german());
    const auto opened = reader.reopen("D_Trocken.csv", writer.exportFile().bytes);
    ASSERT_TRUE(std::holds_alternative<Outcome>(opened));
    // A new session starts with the box open, so opening the file must have closed it.
    EXPECT_FALSE(reader.dryMatterBoxOpen());
    EXPECT_EQ(reader.text("E3_frisch"), "Waage € ?");  // what Windows-1252 cannot hold
}

TEST(Session, RestoreGivesTheSameStateAndTheSameExport)
{
    Session s = freshMassExample();
    // Calculating first puts a caption and registers into the snapshot as well, not just typed
    // texts.
    s.click("BB2_Berechnen", today);
    Session restored(RegionalSettings::german());
    const auto view = restored.restore(s.snapshot());
    ASSERT_TRUE(std::holds_alternative<std::vector<Effect>>(view));
    EXPECT_EQ(restored.state(), s.state());
    EXPECT_EQ(restored.exportFile(), s.exportFile());
    // The effects from restore are those that view gives, so a window can be redrawn from them
    // alone.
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
