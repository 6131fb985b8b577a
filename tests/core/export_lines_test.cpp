/*
 * Checks the lines of a data export, panel by panel, against literal expected text, and then the
 * wording of the messages for failed file access. Field texts go into a Texts object whose lookup
 * is handed to buildExportLines together with the registers; the resulting lines are compared by
 * index or joined into one string. The expectations keep the two inputs apart: grid cells and
 * sample masses follow the texts, while the plant count, the fresh mass yield and the reference
 * mark follow the registers. A field that was not set appears with its starting text, such as 0 in
 * a grid cell.
 */
#include "export/export_lines.h"

#include "form/inventory.h"
#include "export/io_messages.h"
#include "support/examples.h"
#include "support/window_texts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>

namespace talvenor {
namespace {

using testing::Texts;

// Default registers stand for a session in which nothing has been calculated yet. The settings are
// fixed to German, so the expected decimal comma does not depend on the machine's locale.
std::string exportBytes(Panel panel, const Texts& texts, const Registers& registers = {})
{
    return joinExportLines(buildExportLines(panel, texts.lookup(), registers, RegionalSettings::german()));
}

// Lines are compared in UTF-8 here; the file's Windows-1252 bytes are one
// byte per character, so the file size is the count of characters.
std::size_t fileSize(const std::string& utf8)
{
    // Counts the bytes that begin a character by leaving out UTF-8 continuation bytes, which have
    // the form 10xxxxxx. "ä" is C3 A4 in UTF-8: C3 counts, A4 does not, giving 1.
    std::size_t n = 0;
    for (unsigned char c : utf8)
        n += (c & 0xC0) != 0x80;
    return n;
}

TEST(ExportLines, HarvestDateRightAfterStart)
{
    // No text is set, so the 200 for the shell and the 00.00.0000 date are starting texts. The
    // separator lines hold one space and are not empty, which the size of 146 also depends on.
    const std::string bytes = exportBytes(Panel::Erntetermin, Texts());
    EXPECT_EQ(bytes, "Bestimmung des optimalen Erntetermins\r\n \r\nBrutto Frischmasse:;0\r\nBrutto Trockenmasse:;0\r\n"
                     "Leergewicht der Schale:;200\r\n \r\nErntetermin:;00.00.0000\r\n");
    EXPECT_EQ(fileSize(bytes), 146u);
}

TEST(ExportLines, FreshMassWorkedExample)
{
    Texts texts;
    // The names are built for panel 2, plant and column, so the example's weights land in the same
    // fields that the export looks up.
    for (const testing::ExampleWeight& w : testing::freshMassExample)
        texts.set(gridFieldName(2, w.plant, w.column), w.grams);
    texts.set("P2_Ergebnis", "597,3 dt/ha").set("E2_Reihenabstand", "0,7");  // neither is written

    std::string expected = "Schätzung des Frischmasse-Ertrags\r\n \r\nHauptpflanze;Nebentriebe\r\n";
    // Plants 1 to 14 in order. Side shoots widen a row's cells but not its number of columns:
    // plant 9 has 560, 40 and 35, and the two remaining cells are still written as 0.
    const char* rows[] = {"620;0;0;0;0", "580;0;0;0;0", "710;85;0;0;0", "655;0;0;0;0",   "590;0;0;0;0",
                          "630;0;0;0;0", "700;0;0;0;0", "615;0;0;0;0",  "560;40;35;0;0", "645;0;0;0;0",
                          "600;0;0;0;0", "680;0;0;0;0", "590;0;0;0;0",  "625;0;0;0;0"};
    for (const char* row : rows)
        expected += std::string(row) + "\r\n";
    // The grid has 20 rows whatever the plant count, so plants 15 to 20 are written as zeroes.
    for (int p = 15; p <= 20; ++p)
        expected += "0;0;0;0;0\r\n";
    expected += " \r\nAnzahl Pflanzen:;14\r\nFrischmasse je Hektar (dt/ha):;597,3\r\n";

    // The yield register carries the noise of binary arithmetic, 597.3000000000001, and has to
    // come out as 597,3.
    const std::string bytes = exportBytes(Panel::Frischmasse, texts, {14, 0, 597.3000000000001});
    EXPECT_EQ(bytes, expected);
    // The title's "ä" is two bytes in the compared string but one in the file, so this is one less
    // than bytes.size().
    EXPECT_EQ(fileSize(bytes), 377u);
}

TEST(ExportLines, FreshMassBeforeAnyCalculationShowsZeroes)
{
    const auto lines = buildExportLines(Panel::Frischmasse, Texts().lookup(), {}, RegionalSettings::german());
    // 26 lines are three of heading, 20 of grid, one separator and two results. That puts plant p
    // at index p + 2 and the count at index 24.
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(lines[24], "Anzahl Pflanzen:;0");
    EXPECT_EQ(lines[25], "Frischmasse je Hektar (dt/ha):;0");
}

TEST(ExportLines, UntouchedDryMassPanel)
{
    // The dry mass yield is written from its result text, unit included, so before any calculation
    // it reads "00 dt/ha" and not the bare 0 of the fresh mass panel.
    const std::string bytes = exportBytes(Panel::Trockenmasse, Texts());
    std::string expected = "Schätzung des Trockenmasse-Ertrags\r\n \r\nHauptpflanze;Kolben;Nebentriebe\r\n";
    for (int p = 1; p <= 20; ++p)
        expected += "0;0;0;0;0;0\r\n";
    expected += " \r\nAnzahl Pflanzen:;0\r\n \r\n \r\nBrutto Frischmasse:;0\r\nBrutto Trockenmasse:;0\r\n"
                "Leergewicht der Schale:;200\r\n \r\nTrockenmasse je Hektar (dt/ha):;00 dt/ha\r\n";
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(fileSize(bytes), 482u);
}

TEST(ExportLines, DryMassInScreenOrderWithTheReferenceMark)
{
    Texts texts;
    // Column 6 is set to 200 and must be written second, directly after column 1: the order of
    // cells is 1, 6, 2, 3, 4, 5 and not that of the field names.
    texts.set("E3_1_1", "1000").set("E3_1_6", "200").set("E3_1_2", "11").set("E3_1_5", "14");
    texts.set("E3_2_1", "1000").set("E3_2_6", "300");
    // The second register names the reference plant, here 1. Its row gains a seventh cell, whereas
    // the row of plant 2 ends after six.
    const auto lines = buildExportLines(Panel::Trockenmasse, texts.lookup(), {2, 1, 0}, RegionalSettings::german());
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(lines[3], "1000;200;11;0;0;14;Referenzpflanze");
    EXPECT_EQ(lines[4], "1000;300;0;0;0;0");
    EXPECT_EQ(lines[24], "Anzahl Pflanzen:;2");
}

TEST(ExportLines, ReferenceMarkComesFromTheRegisterAlone)
{
    // After a clear the grid reads "0" but plant 20 stays marked.
    const auto lines =
        buildExportLines(Panel::Trockenmasse, Texts().lookup(), {14, 20, 597.3}, RegionalSettings::german());
    // Plant 20 stands at index 22, since three heading lines come before plant 1 at index 3.
    EXPECT_EQ(lines[22], "0;0;0;0;0;0;Referenzpflanze");
    for (int line = 3; line < 22; ++line)
        EXPECT_EQ(lines[static_cast<std::size_t>(line)], "0;0;0;0;0;0");
    EXPECT_EQ(lines[24], "Anzahl Pflanzen:;14");  // the count of whichever calculation ran last
}

TEST(ExportLines, SampleTextsGoOutUnchanged)
{
    Texts texts;
    // An empty text stays empty and is not turned into 0, and a semicolon within a text is neither
    // quoted nor escaped. "4;5" therefore looks like two cells, which a reader of the file has to
    // allow for in these lines.
    texts.set("E3_frisch", "").set("E3_trocken", "4;5").set("E3_leer", "zwei€");
    const auto lines = buildExportLines(Panel::Trockenmasse, texts.lookup(), {}, RegionalSettings::german());
    EXPECT_EQ(lines[27], "Brutto Frischmasse:;");
    EXPECT_EQ(lines[28], "Brutto Trockenmasse:;4;5");
    EXPECT_EQ(lines[29], "Leergewicht der Schale:;zwei€");
}

TEST(ExportLines, GrainSection)
{
    Texts texts;
    // The two yields are taken from the result texts with their units. The registers supply the
    // plant count alone here.
    texts.set("E4_1_1", "280").set("E4_3_2", "45").set("P4Frisch", "145,5 dt/ha").set("P4CCM", "192 dt/ha");
    const auto lines = buildExportLines(Panel::Kornertrag, texts.lookup(), {12, 0, 0}, RegionalSettings::german());
    ASSERT_EQ(lines.size(), 27u);
    EXPECT_EQ(lines[0], "Schätzung des Frischkorn-Ertrags");
    EXPECT_EQ(lines[2], "Masse Kolben ohne Lieschen");
    EXPECT_EQ(lines[3], "280;0;0");
    // Plant 3 is at index 5, and its second column holds the 45. The grain grid has three cells in
    // a row.
    EXPECT_EQ(lines[5], "0;45;0");
    EXPECT_EQ(lines[23], " ");
    EXPECT_EQ(lines[24], "Anzahl Pflanzen:;12");
    EXPECT_EQ(lines[25], "Frischkornertrag:;145,5 dt/ha");
    EXPECT_EQ(lines[26], "CCM-Ertrag:;192 dt/ha");
}

TEST(ExportLines, SuggestedNames)
{
    // The names carry no extension, so whoever offers them for saving has to add it.
    EXPECT_EQ(suggestedExportName(Panel::Erntetermin), "D_Termin");
    EXPECT_EQ(suggestedExportName(Panel::Frischmasse), "D_Frisch");
    EXPECT_EQ(suggestedExportName(Panel::Trockenmasse), "D_Trocken");
    EXPECT_EQ(suggestedExportName(Panel::Kornertrag), "D_Korn");
}

TEST(IoMessages, MapTheSystemsErrors)
{
    // Several system errors share one message, so the exact errno cannot be recovered from the
    // text.
    for (int e : {ENOENT, ENOTDIR, ENAMETOOLONG})
        EXPECT_EQ(ioFailureMessage(e), "Invalid filename");
    for (int e : {EACCES, EPERM, EROFS, EISDIR})
        EXPECT_EQ(ioFailureMessage(e), "File access denied");
    for (int e : {EMFILE, ENFILE})
        EXPECT_EQ(ioFailureMessage(e), "Too many open files");
    // An error outside the groups above is shown by number. The expectation is built from the
    // constant because errno values differ between platforms.
    EXPECT_EQ(ioFailureMessage(ENOSPC), "I/O error " + std::to_string(ENOSPC));
    EXPECT_EQ(ioFailureMessage(EIO), "I/O error " + std::to_string(EIO));
}

// The shell shows an export's failure as it comes: the stop is the core's.
TEST(IoMessages, AFailedExportEndsWithAFullStop)
{
    EXPECT_EQ(exportWriteFailureMessage(ENOENT, "D_Frisch.csv"), "Invalid filename.");
    EXPECT_EQ(exportWriteFailureMessage(EIO, "D_Frisch.csv"), "I/O error " + std::to_string(EIO) + ".");
    // notARegularFile is passed where an errno is expected but selects a message of its own, and
    // that message is the one here that uses the file name.
    EXPECT_EQ(exportWriteFailureMessage(notARegularFile, "D_Frisch.csv"), exportTargetNotAFileMessage("D_Frisch.csv"));
}

}  // namespace
}  // namespace talvenor
