/*
 * Checks the text form in which a session state is saved and read again. States are written, read
 * back and written once more, which must give both the same state and the same bytes. Refusals
 * start from a good snapshot that is damaged in one place; where the damage lies in the body, a
 * new checksum is put under it so that the reader gets past that check. The expected line numbers
 * rest on the fixed order of the lines: version, panel, box, registers, ticks, then texts.
 */
#include "session/snapshot.h"

#include "form/inventory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <limits>

namespace talvenor {
namespace {

// Lets a table entry build its state in one expression: the initial state with a few changes.
SessionState with(const std::function<void(SessionState&)>& change)
{
    SessionState s = SessionState::initial();
    change(s);
    return s;
}

struct RoundTrip {
    const char* name;
    SessionState state;
};

const RoundTrip roundTrips[] = {
    {"Start", SessionState::initial()},
    {"FreshMassResult", with([](SessionState& s) {
         s.visible = Panel::Frischmasse;
         s.texts["E2_1_1"] = "620";
         s.texts["P2_Ergebnis"] = "597,3 dt/ha";
         // The yield is not a round number on purpose: its last binary digit must survive,
         // although the caption shows only 597,3.
         s.registers = {14, 0, 597.3000000000001};
     })},
    {"DryMassWithMarkAndBoxClosed", with([](SessionState& s) {
         s.visible = Panel::Trockenmasse;
         s.dryMatterBoxOpen = false;
         s.ticks["CB20"] = true;
         s.registers = {20, 20, 0};
     })},
    {"AnyTextInTheSampleFields", with([](SessionState& s) {
         // Backslash, line breaks, tab and the control character 0x7f would break or blur a
         // line-based format, so they have to be escaped. The other signs are more than one byte
         // long in UTF-8.
         s.texts["E3_frisch"] = "a\\b\nc\rd\te\x7f;Waage € 🌽";
         // An empty text must come back as empty and not be taken for a missing value.
         s.texts["E3_trocken"] = "";
         // Exactly the longest length allowed; one character more is refused in badCases.
         s.texts["E3_leer"] = std::string(longestSnapshotText, 'x');
     })},
    {"ExtremeRegisters", with([](SessionState& s) {
         // The smallest and largest 32-bit counts, and a yield with just the sign bit and the
         // lowest bit set, which rounding to decimals would easily lose.
         s.registers = {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
                        -std::numeric_limits<double>::denorm_min()};
     })},
};

class SnapshotRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(SnapshotRoundTrip, ReadsBackWhatWasWritten)
{
    const std::string text = writeSnapshot(GetParam().state);
    const auto read = readSnapshot(text);
    // The message is evaluated only when the check fails. Otherwise std::get would throw, because
    // a good read holds no SnapshotProblem.
    ASSERT_TRUE(std::holds_alternative<SessionState>(read)) << std::get<SnapshotProblem>(read).reason;
    EXPECT_EQ(std::get<SessionState>(read), GetParam().state);
    // Writing again must give the same bytes, so a state has one spelling only.
    EXPECT_EQ(writeSnapshot(std::get<SessionState>(read)), text);
}

// The names become part of the test names, so they must be unique and consist of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Snapshot, SnapshotRoundTrip, ::testing::ValuesIn(roundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Snapshot, IsSmallReadableText)
{
    const std::string text = writeSnapshot(SessionState::initial());
    // This pins the first seven lines, on which the fixed line numbers 1 to 7 in badCases rely.
    EXPECT_TRUE(text.starts_with("Talvenor-Sitzung 1\nFormular Formular_Erntetermin\nGB_Trocken2 1\n"
                                 "Pflanzenzahl 0\nReferenz_Nr 0\nErtrag_Frisch 0000000000000000\nCB1 0\n"));
    EXPECT_NE(text.find("\nE1_leer 200\n"), std::string::npos);
    EXPECT_NE(text.find("\nP1_Ergebnis2 00.00.0000\n"), std::string::npos);
    EXPECT_LT(text.size(), 4096u);
}

// Tests that change a snapshot's body put a fitting checksum under it, so
// that the reader comes to the change itself.
std::uint64_t fnv1a(std::string_view bytes)
{
    // The hash mixes in each byte before it multiplies, and the product wraps at 64 bits. The cast
    // matters for bytes above 0x7f, as in "ü": a signed char would be extended and flip the upper
    // bits too.
    std::uint64_t h = 0xcbf29ce484222325u;
    for (const char c : bytes)
        h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
    return h;
}

std::string sealed(std::string body)
{
    // Sixteen hex digits and the closing null. The sum covers everything above its own line,
    // including the last line break.
    char sum[17];
    std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(fnv1a(body)));
    return body + "Prüfsumme " + sum + "\n";
}

std::string body()
{
    const std::string t = writeSnapshot(SessionState::initial());
    // Cuts at the start of the checksum line, so the body still ends with a line break and lines
    // can be added to it.
    return t.substr(0, t.rfind("Prüfsumme"));
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    // An ASSERT cannot be used in a function that returns a value. If the text is missing, replace
    // throws on the next line, so the test still stops.
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

int lineOf(const std::string& text, const std::string& start)
{
    const std::size_t at = text.find("\n" + start);
    return 2 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

struct BadCase {
    const char* name;
    std::string bytes;
    // Zero means that the line is not checked, for damage that concerns the file as a whole.
    int line;
    const char* reason;  // the reason's beginning
};

std::vector<BadCase> badCases()
{
    // Used where the reader must stop before the body. AnotherVersion no longer fits its checksum
    // either, yet the version is reported, so that check comes first.
    const std::string good = writeSnapshot(SessionState::initial());
    const std::string b = body();
    const int e11 = lineOf(b, "E1_frisch ");
    // Several cases guard the single spelling: "014", hex digits in capitals and \x41 for a plain
    // "A" could be understood, but are never written that way. 2147483648 is one more than a
    // 32-bit count holds, and 7ff8000000000000 is the bit pattern of a NaN.
    return {
        {"Empty", "", 1, "fehlt: die Datei ist leer"},
        {"NoSnapshot", "Schätzung des Frischmasse-Ertrags\r\n", 1, "„Schätzung des Frischmasse-Ertrags "},
        {"AnotherVersion", replaced(good, "Talvenor-Sitzung 1", "Talvenor-Sitzung 2"), 1,
         "Version „2“ wird nicht verstanden, nur Version 1"},
        {"Truncated", good.substr(0, good.size() / 2), 0, "die Datei ist abgeschnitten"},
        {"LastNewlineMissing", good.substr(0, good.size() - 1), 0, "die Datei ist abgeschnitten"},
        {"Edited", replaced(good, "E1_leer 200", "E1_leer 201"), 0, "die Prüfsumme stimmt nicht"},
        {"UnknownControl", sealed(replaced(b, "E1_frisch 0", "E1_nass 0")), e11, "„E1_nass“ ist kein Steuerelement"},
        {"OutOfOrder", sealed(replaced(b, "E1_frisch 0\nE1_trocken 0", "E1_trocken 0\nE1_frisch 0")), e11,
         "„E1_trocken“ steht an falscher Stelle, erwartet wird „E1_frisch“"},
        {"ValueMissing", sealed(replaced(b, "E1_frisch 0", "E1_frisch")), e11, "der Wert von „E1_frisch“ fehlt"},
        {"LineMissing", sealed(replaced(b, "P4CCM 00 dt/ha\n", "")), lineOf(b, "P4CCM"),
         "fehlt: erwartet wird „P4CCM“"},
        {"LineTooMany", sealed(b + "P4CCM 00 dt/ha\n"), lineOf(b, "P4CCM") + 1, "„P4CCM 00 dt/ha“ ist zu viel"},
        {"TextTooLong", sealed(replaced(b, "E3_frisch 0", "E3_frisch " + std::string(longestSnapshotText + 1, 'x'))),
         lineOf(b, "E3_frisch "), "der Text von „E3_frisch“ ist zu lang"},
        {"AgainstTheRule", sealed(replaced(b, "E1_frisch 0", "E1_frisch 6a")), e11,
         "der Text von „E1_frisch“ passt nicht zur Eingaberegel"},
        {"UnknownEscape", sealed(replaced(b, "E3_frisch 0", "E3_frisch a\\qb")), lineOf(b, "E3_frisch "),
         "der Text von „E3_frisch“ enthält ein ungültiges Zeichen"},
        {"EscapedPrintable", sealed(replaced(b, "E3_frisch 0", "E3_frisch \\x41")), lineOf(b, "E3_frisch "),
         "der Text von „E3_frisch“ enthält ein ungültiges Zeichen"},
        {"RawControlCharacter", sealed(replaced(b, "E3_frisch 0", "E3_frisch 0\r")), lineOf(b, "E3_frisch "),
         "der Text von „E3_frisch“ enthält ein ungültiges Zeichen"},
        {"NotUtf8", sealed(replaced(b, "E3_frisch 0", "E3_frisch Waage \x80")), lineOf(b, "E3_frisch "),
         "der Text von „E3_frisch“ ist kein gültiges UTF-8"},
        {"UnknownPanel", sealed(replaced(b, "Formular Formular_Erntetermin", "Formular Formular_Wetter")), 2,
         "„Formular_Wetter“ ist kein gültiger Wert für „Formular“"},
        {"BoxNeitherZeroNorOne", sealed(replaced(b, "GB_Trocken2 1", "GB_Trocken2 ja")), 3,
         "„ja“ ist kein gültiger Wert"},
        {"CountWithLeadingZero", sealed(replaced(b, "Pflanzenzahl 0", "Pflanzenzahl 014")), 4,
         "„014“ ist kein gültiger"},
        {"CountBeyond32Bits", sealed(replaced(b, "Pflanzenzahl 0", "Pflanzenzahl 2147483648")), 4, "„2147483648“"},
        {"YieldNotANumber", sealed(replaced(b, "Ertrag_Frisch 0000000000000000", "Ertrag_Frisch 7ff8000000000000")), 6,
         "„7ff8000000000000“ ist kein gültiger Wert für „Ertrag_Frisch“"},
        {"YieldInCapitals", sealed(replaced(b, "Ertrag_Frisch 0000000000000000", "Ertrag_Frisch 4082AA6666666667")), 6,
         "„4082AA6666666667“"},
        {"TickNeitherZeroNorOne", sealed(replaced(b, "CB1 0", "CB1 2")), 7, "„2“ ist kein gültiger Wert für „CB1“"},
    };
}

TEST(Snapshot, RefusesWhatItDoesNotFullyUnderstand)
{
    for (const BadCase& c : badCases()) {
        const auto read = readSnapshot(c.bytes);
        ASSERT_TRUE(std::holds_alternative<SnapshotProblem>(read)) << c.name;
        const SnapshotProblem& problem = std::get<SnapshotProblem>(read);
        // Only the beginning is compared; the full reason is streamed so that a mismatch can be
        // read.
        EXPECT_TRUE(problem.reason.starts_with(c.reason)) << c.name << ": " << problem.reason;
        if (c.line > 0) {
            EXPECT_EQ(problem.line, c.line) << c.name << ": " << problem.reason;
        }
    }
}

TEST(Snapshot, ProblemMessageNamesTheLine)
{
    EXPECT_EQ(snapshotProblemMessage({7, "„2“ ist kein gültiger Wert für „CB1“"}),
              "Die gesicherte Sitzung kann nicht gelesen werden: Zeile 7 „2“ ist kein gültiger Wert für „CB1“.");
}

}  // namespace
}  // namespace talvenor
