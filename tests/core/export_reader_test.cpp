/*
 * Checks that an exported file can be read back into field texts, and that a file which does not
 * match the layout is refused with the number of the first bad line and a reason. The inputs come
 * from the real export code through fileOf, so reader and writer are held to the same format.
 * readExport gives either ExportContents or an ExportProblem. Two tables drive the tests: the
 * round trips load the contents into fresh texts and export again, while the bad files are mostly
 * a good file with one line altered.
 */
#include "export/export_reader.h"

#include "export/windows1252.h"
#include "support/window_texts.h"

#include <gtest/gtest.h>

namespace talvenor {
namespace {

using testing::Texts;

// Gives the bytes as they stand on disk: the lines are built and joined in UTF-8, and the
// conversion to Windows-1252 comes last.
std::string fileOf(Panel panel, const Texts& texts, const Registers& registers = {})
{
    return toWindows1252(
        joinExportLines(buildExportLines(panel, texts.lookup(), registers, RegionalSettings::german())));
}

// Every section read back and written again gives the same entry lines:
// the loaded texts stand where the exported ones stood.
struct RoundTripCase {
    // Becomes part of the test's name, for which GoogleTest accepts letters, digits and
    // underscores but no spaces.
    const char* name;
    Panel panel;
    Texts texts;
    // Used for both exports of the case, so the count, yield and reference mark need not be
    // recovered by the reader.
    Registers registers;
};

// The cases set entry fields and leave result texts alone. The dry mass case covers the awkward
// content: a marked row with a seventh cell, a semicolon inside a sample text, and a euro sign,
// which is one byte in the file and three in UTF-8.
const RoundTripCase roundTrips[] = {
    {"HarvestDate", Panel::Erntetermin, Texts().set("E1_frisch", "1000").set("E1_trocken", "460"), {}},
    {"FreshMass",
     Panel::Frischmasse,
     Texts().set("E2_1_1", "620").set("E2_3_2", "85").set("E2_20_5", "7"),
     {14, 0, 597.3}},
    {"DryMassWithMarkAndAnyText",
     Panel::Trockenmasse,
     Texts().set("E3_1_1", "1120").set("E3_1_6", "310").set("E3_frisch", "9;0 g").set("E3_trocken", "Waage €"),
     {15, 1, 0}},
    {"Grain", Panel::Kornertrag, Texts().set("E4_1_1", "280").set("E4_12_3", "45"), {12, 0, 0}},
};

class ExportRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(ExportRoundTrip, GivesTheSameEntryLines)
{
    const RoundTripCase& c = GetParam();
    const std::string file = fileOf(c.panel, c.texts, c.registers);
    const auto read = readExport(file);
    // The streamed reason is evaluated when the assertion fails, and at that point the variant
    // does hold an ExportProblem.
    ASSERT_TRUE(std::holds_alternative<ExportContents>(read)) << std::get<ExportProblem>(read).reason;
    const ExportContents& contents = std::get<ExportContents>(read);
    EXPECT_EQ(contents.panel, c.panel);

    Texts loaded;  // a fresh window, the file's texts loaded into it
    for (const auto& [field, text] : contents.texts)
        loaded.set(field, text);
    // Comparing whole files also covers titles, separators and result lines. A cell loaded into
    // the wrong field would move in the second export and show up here.
    EXPECT_EQ(fileOf(c.panel, loaded, c.registers), file);
}

INSTANTIATE_TEST_SUITE_P(Sections, ExportRoundTrip, ::testing::ValuesIn(roundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExportReader, ReadsTheGridInScreenOrderAndBareLineFeeds)
{
    std::string file = fileOf(Panel::Trockenmasse, Texts().set("E3_2_6", "77").set("E3_2_2", "5"));
    // Leaves plain line feeds as line ends, which the reader has to accept as well as CRLF.
    std::erase(file, '\r');
    const auto contents = std::get<ExportContents>(readExport(file));
    const auto has = [&](const char* field, const char* text) {
        return std::find(contents.texts.begin(), contents.texts.end(),
                         std::pair<std::string, std::string>{field, text}) != contents.texts.end();
    };
    EXPECT_TRUE(has("E3_2_6", "77"));
    EXPECT_TRUE(has("E3_2_2", "5"));
    // 20 plants with six columns and three sample masses make 123 texts. Cells that read 0 are
    // included, so loading them also overwrites older entries.
    EXPECT_EQ(contents.texts.size(), 20u * 6 + 3);  // the grid and the three sample masses, no results
}

struct BadFileCase {
    const char* name;
    std::string bytes;
    // Counted from 1, as shown to the user.
    int line;
    // The rest of a sentence that begins with "Zeile" and the number, so it has no full stop. It
    // is UTF-8 although the file's bytes are Windows-1252.
    const char* reason;
};

std::string freshFile()
{
    return fileOf(Panel::Frischmasse, Texts());
}

std::string replacedLine(std::string file, int line, const std::string& text)
{
    std::size_t start = 0;
    for (int i = 1; i < line; ++i)
        start = file.find("\r\n", start) + 2;
    return file.replace(start, file.find("\r\n", start) - start, text);
}

const BadFileCase badFiles[] = {
    {"Empty", "", 1, "fehlt: die Datei ist leer"},
    {"UnknownTitle", "Sch\xe4tzung der Ernte\r\n", 1,
     "„Schätzung der Ernte“ ist keine Überschrift eines Talvenor-Exports"},
    {"CutShort", freshFile().substr(0, freshFile().find("Anzahl")), 25, "fehlt"},
    {"OneLineTooMany", freshFile() + "noch was\r\n", 27, "„noch was“ ist zu viel"},
    {"SixColumns", replacedLine(freshFile(), 4, "1;2;3;4;5;6"), 4, "„1;2;3;4;5;6“ passt nicht an diese Stelle"},
    {"FourColumns", replacedLine(freshFile(), 5, "1;2;3;4"), 5, "„1;2;3;4“ passt nicht an diese Stelle"},
    {"WrongLabel", replacedLine(freshFile(), 25, "Pflanzen:;14"), 25, "„Pflanzen:;14“ passt nicht an diese Stelle"},
    {"MarkOutsideTheDryMassSection", replacedLine(freshFile(), 4, "0;0;0;0;0;Referenzpflanze"), 4,
     "„0;0;0;0;0;Referenzpflanze“ passt nicht an diese Stelle"},
    {"ASpreadsheetTable", "a;b;c\r\n1;2;3\r\n", 1, "„a;b;c“ ist keine Überschrift eines Talvenor-Exports"},
    // Texts that the field's rule would change: Talvenor never writes them.
    {"AnExponent", replacedLine(freshFile(), 4, "1E999999;0;0;0;0"), 4,
     "„1E999999“ ist kein Wert, wie Talvenor ihn schreibt"},
    {"NotANumber", replacedLine(freshFile(), 5, "620;NaN;0;0;0"), 5, "„NaN“ ist kein Wert, wie Talvenor ihn schreibt"},
    {"ANulAndMore", replacedLine(freshFile(), 6, std::string("4321\0junk;0;0;0;0", 18)), 6,
     "„4321 junk“ ist kein Wert, wie Talvenor ihn schreibt"},
    {"ALeadingZero", replacedLine(freshFile(), 7, "0620;0;0;0;0"), 7,
     "„0620“ ist kein Wert, wie Talvenor ihn schreibt"},
};

class BadExport : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadExport, NamesTheFirstOffendingLine)
{
    const auto read = readExport(GetParam().bytes);
    ASSERT_TRUE(std::holds_alternative<ExportProblem>(read));
    // Line and reason are checked separately, so a right reason given for the wrong line still
    // fails.
    EXPECT_EQ(std::get<ExportProblem>(read).line, GetParam().line);
    EXPECT_EQ(std::get<ExportProblem>(read).reason, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Table, BadExport, ::testing::ValuesIn(badFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExportReader, MessagesNameTheFile)
{
    // The message joins "Zeile 25", the reason "fehlt" and a full stop, which is why the reasons
    // are written as sentence endings.
    EXPECT_EQ(notAnExportMessage("D_Frisch.csv", {25, "fehlt"}),
              "Die Datei „D_Frisch.csv“ ist kein Datenexport von Talvenor: Zeile 25 fehlt.");
    EXPECT_EQ(exportTooLargeMessage("gross.csv"),
              "Die Datei „gross.csv“ ist größer als 64 KiB und damit kein Datenexport von Talvenor.");
}

}  // namespace
}  // namespace talvenor
