#include "records/archive.h"

#include "support/sample_examples.h"
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>

namespace talvenor {
namespace {

RandomWords seeded(std::uint64_t seed)
{
    // The lambda owns its engine and is mutable because drawing a number changes the engine's
    // state. The standard fixes the sequence of mt19937_64, so a seed gives the same numbers on
    // every platform.
    return [engine = std::mt19937_64(seed)]() mutable { return engine(); };
}

// Two fields, one with every optional value, and samples of all kinds of text.
Records filled(std::uint64_t seed)
{
    Records r{seeded(seed)};
    const auto north = r.addField({.name = "Nordschlag",
                                   .variety = "LG 31.207",
                                   .sown = CivilDate{2026, 4, 28},
                                   .areaHectares = 12.75,
                                   .latitude = 52.123456,
                                   .longitude = 9.87654321,
                                   .notes = "Südrand \"nass\"\nZeile 2",
                                   .maturity = 240});
    const auto south = r.addField({.name = "Südhang", .areaHectares = 0.1 + 0.2});
    r.saveSample(testing::freshMassSample(north, {2026, 9, 1}, "597,3", 14));
    r.saveSample(testing::dryMatterSample(south, {2026, 9, 5}, 31.4));
    return r;
}

Archive read(const std::string& text)
{
    auto result = readArchive(text);
    // ADD_FAILURE records the message but does not return. The std::get below then throws and ends
    // the calling test, with the reason already in the log.
    if (auto* message = std::get_if<std::string>(&result))
        ADD_FAILURE() << *message;
    return std::get<Archive>(std::move(result));
}

TEST(Archive, RoundTripsEveryValueExactly)
{
    const Records original = filled(3);
    const std::string text = writeArchive(original);
    EXPECT_NE(text.find("\"format\": \"talvenor-archiv\""), std::string::npos) << text;
    const Archive archive = read(text);
    EXPECT_EQ(archive.fields, original.allFields());
    EXPECT_EQ(archive.samples, original.allSamples());

    // Another seed than the original's: if merging drew new ids instead of taking over the
    // archive's, the text written from the copy would differ.
    Records copy{seeded(4)};
    EXPECT_EQ(mergeArchive(copy, archive), (MergeCount{2, 2}));
    EXPECT_EQ(writeArchive(copy), text);
}

TEST(Archive, MergingTwiceAddsNothingTheSecondTime)
{
    const Records phone = filled(5);
    Records desktop = filled(6);  // other ids: nothing in common yet
    const Archive archive = read(writeArchive(phone));
    EXPECT_EQ(mergeArchive(desktop, archive), (MergeCount{2, 2}));
    const std::string once = writeArchive(desktop);
    EXPECT_EQ(mergeArchive(desktop, archive), (MergeCount{0, 0}));
    EXPECT_EQ(writeArchive(desktop), once);
    EXPECT_EQ(desktop.fieldCount(), 4u);
    EXPECT_EQ(desktop.sampleCount(), 4u);
    EXPECT_EQ(mergeMessage({0, 0}), "0 Felder und 0 Proben übernommen.");
    EXPECT_EQ(mergeMessage({1, 41}), "1 Feld und 41 Proben übernommen.");
    // While the merged records are being kept: never 100 % before the last.
    EXPECT_EQ(mergingMessage({1, 41}, 0, 42), "1 Feld und 41 Proben werden übernommen … 0 %");
    EXPECT_EQ(mergingMessage({1, 41}, 41, 42), "1 Feld und 41 Proben werden übernommen … 97 %");
    EXPECT_EQ(mergingMessage({1000, 1000000}, 1000999, 1001000),
              "1000 Felder und 1000000 Proben werden übernommen … 99 %");
    EXPECT_EQ(mergingMessage({1, 41}, 42, 42), "1 Feld und 41 Proben werden übernommen … 100 %");
    EXPECT_EQ(mergingMessage({0, 0}, 0, 0), "0 Felder und 0 Proben werden übernommen … 100 %");
    // Given up part way: what of it landed, fields first.
    const std::string again =
        " sind auf dem Gerät. Bitte das Archiv noch einmal importieren; was schon da ist, wird nicht doppelt "
        "übernommen.";
    EXPECT_EQ(partialMergeMessage({50, 5000}, 2000),
              "Das Archiv wurde nur zum Teil übernommen: 50 von 50 Feldern und 1950 von 5000 Proben" + again);
    EXPECT_EQ(partialMergeMessage({50, 5000}, 0),
              "Das Archiv wurde nur zum Teil übernommen: 0 von 50 Feldern und 0 von 5000 Proben" + again);
    EXPECT_EQ(partialMergeMessage({1, 1}, 1),
              "Das Archiv wurde nur zum Teil übernommen: 1 von 1 Feld und 0 von 1 Probe" + again);
    EXPECT_EQ(partialMergeMessage({3, 2}, 99),
              "Das Archiv wurde nur zum Teil übernommen: 3 von 3 Feldern und 2 von 2 Proben" + again);
}

TEST(Archive, KnownIdsKeepTheirOwnState)
{
    Records desktop = filled(7);
    Archive archive = read(writeArchive(desktop));
    const Sample before = desktop.allSamples()[0];
    // Contents change while the ids stay. A merge goes by id, so it must neither count these
    // entries nor overwrite the desktop's values with them.
    archive.fields[0].name = "Umbenannt";
    archive.samples[0].figures.freshYield = 1.0;
    EXPECT_EQ(mergeArchive(desktop, archive), (MergeCount{0, 0}));
    EXPECT_EQ(desktop.allFields()[0].name, "Nordschlag");
    EXPECT_EQ(desktop.allSamples()[0], before);
}

TEST(Archive, RefusesDamagedForeignAndNewerFiles)
{
    const std::string good = writeArchive(filled(8));
    const std::string damaged = "Die Archivdatei ist beschädigt und wurde nicht übernommen: ";
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    const struct {
        std::string text, message;
    } cases[] = {
        {good.substr(0, good.size() / 2),
         damaged + "kein gültiges JSON (bei Byte " + std::to_string(good.size() / 2 + 1) + ")."},
        {"", damaged + "kein gültiges JSON (bei Byte 1)."},
        {"[1, 2]", "Die Datei ist kein Talvenor-Archiv."},
        {replaced("talvenor-archiv", "anderes"), "Die Datei ist kein Talvenor-Archiv."},
        {replaced("\"version\": 1", "\"version\": 2"),
         "Das Archiv stammt aus einer neueren Version von Talvenor (Format 2) und kann hier nicht gelesen werden."},
        {replaced("\"version\": 1", "\"version\": \"1\""), damaged + "„version“ ist keine ganze Zahl."},
        {replaced("\"datum\": \"2026-09-01\"", "\"datum\": \"2026-02-30\""),
         damaged + "Probe 1 im Feld „Nordschlag“: „datum“ ist kein Datum."},
        {replaced("\"formular\": \"Formular_Frischmasse\"", "\"formular\": \"X\""),
         damaged + "Probe 1 vom 01.09.2026 im Feld „Nordschlag“: „formular“ ist unbekannt."},
        {replaced("\"pflanzen\": 14", "\"pflanzen\": 14.5"),
         damaged + "Probe 1 vom 01.09.2026 im Feld „Nordschlag“: „pflanzen“ ist keine Anzahl."},
        {replaced("\"name\": \"Nordschlag\",", ""), damaged + "Feld 1: „name“ fehlt."},
        {replaced("\"feld\": \"", "\"feld\": \"x"),
         damaged + "Probe 1 vom 01.09.2026: „feld“ ist keine gültige Kennung."},
    };
    for (const auto& c : cases) {
        const auto result = readArchive(c.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.message;
        EXPECT_EQ(std::get<std::string>(result), c.message);
    }
}

TEST(Archive, RefusesASampleOfAMissingFieldOrADoubleId)
{
    Sample orphan = testing::freshMassSample("00000000-0000-4000-8000-000000000002", {2026, 9, 1}, "597,3", 14);
    orphan.id = "00000000-0000-4000-8000-000000000001";
    const std::string orphanSample =
        R"({"format": "talvenor-archiv", "version": 1, "felder": [], "proben": [)" + writeSampleRecord(orphan) + "]}";
    const auto missing = readArchive(orphanSample);
    ASSERT_TRUE(std::holds_alternative<std::string>(missing));
    EXPECT_EQ(std::get<std::string>(missing), "Die Archivdatei ist beschädigt und wurde nicht übernommen: Probe 1 vom "
                                              "01.09.2026: ihr Feld steht nicht in der Datei.");

    Records r = filled(9);
    const std::string text = writeArchive(r);
    std::string doubled = text;
    const std::string firstField = r.allFields()[0].id, secondField = r.allFields()[1].id;
    // The second field's id replaced by the first's in the field list only.
    const auto at = doubled.find("\"id\": \"" + secondField + "\"");
    ASSERT_NE(at, std::string::npos);
    doubled.replace(at + 7, secondField.size(), firstField);
    const auto result = readArchive(doubled);
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result), "Die Archivdatei ist beschädigt und wurde nicht übernommen: Feld 2 "
                                             "(„Südhang“): seine Kennung kommt doppelt vor.");
}

// The store keeps each record under its own key in the archive's way of
// writing it: every value comes back exactly, a record is the archive's
// own entry, and a damaged one is refused with the reason.
TEST(Archive, SingleRecordsAreTheArchivesEntries)
{
    const Records r = filled(11);
    const Archive archive = read(writeArchive(r));
    for (const Field& field : r.allFields()) {
        const std::string text = writeFieldRecord(field);
        // The first LF must be the last byte, which makes the record a single line with its end
        // included.
        EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
        const auto back = readFieldRecord(text);
        // The streamed text is evaluated only on failure, when the variant does hold the message.
        ASSERT_TRUE(std::holds_alternative<Field>(back)) << std::get<std::string>(back);
        EXPECT_EQ(std::get<Field>(back), field);
    }
    for (const Sample& sample : r.allSamples()) {
        const auto back = readSampleRecord(writeSampleRecord(sample));
        ASSERT_TRUE(std::holds_alternative<Sample>(back)) << std::get<std::string>(back);
        EXPECT_EQ(std::get<Sample>(back), sample);
    }
    // An archive's list entries, written as records, read as the same records.
    EXPECT_EQ(std::get<Field>(readFieldRecord(writeFieldRecord(archive.fields[0]))), r.allFields()[0]);

    const std::string field = writeFieldRecord(r.allFields()[1]);
    const std::string sample = writeSampleRecord(r.allSamples()[0]);
    const std::string damaged = "Ein gesicherter Eintrag ist beschädigt: ";
    // The parts passed in have no blank after the colon, since a single record is written
    // compactly, unlike the archive's "format": "talvenor-archiv".
    const auto without = [](std::string text, const std::string& part) {
        const auto at = text.find(part);
        EXPECT_NE(at, std::string::npos) << part;
        return text.replace(at, part.size(), "");
    };
    // Ten bytes of a record fail at byte 11. The last case hands a field's record to the sample
    // reader, which must notice the missing "feld" rather than accept the object.
    const struct {
        bool isField;
        std::string text, message;
    } cases[] = {
        {true, field.substr(0, 10), damaged + "kein gültiges JSON (bei Byte 11)."},
        {true, "[]", damaged + "ein Feld ist kein Objekt."},
        {true, without(field, "\"name\":\"Südhang\","), damaged + "„name“ fehlt."},
        {false, "7", damaged + "eine Probe ist kein Objekt."},
        {false, without(sample, "\"datum\":\"2026-09-01\","), damaged + "„datum“ fehlt."},
        {false, field, damaged + "„feld“ fehlt."},
    };
    for (const auto& c : cases) {
        // Both readers run on each text and isField picks the one whose refusal counts. The
        // results are named variables because get_if returns a pointer into them.
        const std::variant<Field, std::string> asField = readFieldRecord(c.text);
        const std::variant<Sample, std::string> asSample = readSampleRecord(c.text);
        const std::string* refusal =
            c.isField ? std::get_if<std::string>(&asField) : std::get_if<std::string>(&asSample);
        ASSERT_NE(refusal, nullptr) << c.text;
        EXPECT_EQ(*refusal, c.message) << c.text;
    }
}

}  // namespace
}  // namespace talvenor

namespace talvenor {
namespace {

// Files from another device with values the program never writes: each is
// refused whole, naming the record and the value, and nothing is merged.
TEST(Archive, RefusesValuesTheProgramCannotHaveWritten)
{
    const Records mine = filled(21);
    const std::string good = writeArchive(mine);
    const std::string damaged = "Die Archivdatei ist beschädigt und wurde nicht übernommen: ";
    const std::string fresh = "Probe 1 vom 01.09.2026 im Feld „Nordschlag“: ";
    const std::string dry = "Probe 2 vom 05.09.2026 im Feld „Südhang“: ";
    const std::string part = mine.allSamples()[0].snapshot;  // the last line is its checksum
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const auto line = [&](const std::string& key) {
        return std::to_string(1 + std::count(good.begin(), good.begin() + good.find(key), '\n'));
    };
    const struct {
        std::string text, message;
    } cases[] = {
        {replaced("\"tm_prozent\": 31.4", "\"tm_prozent\": 1e300"),
         damaged + dry + "„tm_prozent“ ist 1e+300, erlaubt sind 0 bis 100."},
        {replaced("\"tm_prozent\": 31.4", "\"tm_prozent\": 250"),
         damaged + dry + "„tm_prozent“ ist 250, erlaubt sind 0 bis 100."},
        {replaced("\"tm_prozent\": 31.4", "\"tm_prozent\": 1E999"),
         damaged + dry + "„tm_prozent“ ist 1E999 und damit zu groß."},
        {replaced("\"breite\": 52.123456", "\"breite\": -2e400"),
         damaged + "Feld 1 („Nordschlag“): „breite“ ist -2e400 und damit zu groß."},
        // Where the number is no record's value, its line is named.
        {replaced("\"version\": 1", "\"version\": 1, \"x\": [1e999]"),
         damaged + "die Zahl 1e999 (Zeile " + line("\"version\"") + ") ist zu groß."},
        {replaced("\"frischmasse_dt_ha\": 597.3", "\"frischmasse_dt_ha\": -597.3"),
         damaged + fresh + "„frischmasse_dt_ha“ ist -597.3, erlaubt sind 0 bis unter 1000000000000000."},
        {replaced("\"frischmasse_dt_ha\": 597.3", "\"frischmasse_dt_ha\": 1e15"),
         damaged + fresh + "„frischmasse_dt_ha“ ist 1e+15, erlaubt sind 0 bis unter 1000000000000000."},
        {replaced("\"frischmasse_dt_ha\": 597.3", "\"frischmasse_dt_ha\": 597.4"),
         damaged + fresh + "„frischmasse_dt_ha“ ist 597.4, „sitzung“ zeigt aber 597.3."},
        {replaced("\"pflanzen\": 14", "\"pflanzen\": 21"),
         damaged + fresh + "„pflanzen“ ist 21, erlaubt sind 0 bis 20."},
        {replaced("\"pflanzen\": 14", "\"pflanzen\": 13"),
         damaged + fresh + "„pflanzen“ ist 13, „sitzung“ zeigt aber 14."},
        {replaced("\"flaeche_ha\": 12.75", "\"flaeche_ha\": -5"),
         damaged + "Feld 1 („Nordschlag“): „flaeche_ha“ ist -5, erlaubt ist mehr als 0 und höchstens 100000."},
        {replaced("\"flaeche_ha\": 12.75", "\"flaeche_ha\": 1e300"),
         damaged + "Feld 1 („Nordschlag“): „flaeche_ha“ ist 1e+300, erlaubt ist mehr als 0 und höchstens 100000."},
        {replaced("\"breite\": 52.123456", "\"breite\": 1000"),
         damaged + "Feld 1 („Nordschlag“): „breite“ ist 1000, erlaubt sind -90 bis 90."},
        {replaced("\"laenge\": 9.87654321", "\"laenge\": -180.5"),
         damaged + "Feld 1 („Nordschlag“): „laenge“ ist -180.5, erlaubt sind -180 bis 180."},
        {replaced("\"reifezahl\": 240", "\"reifezahl\": 1000"),
         damaged + "Feld 1 („Nordschlag“): „reifezahl“ ist 1000, erlaubt sind ganze Zahlen von 100 bis 999."},
        {replaced("\"reifezahl\": 240", "\"reifezahl\": 99"),
         damaged + "Feld 1 („Nordschlag“): „reifezahl“ ist 99, erlaubt sind ganze Zahlen von 100 bis 999."},
        {replaced("\"reifezahl\": 240", "\"reifezahl\": 240.5"),
         damaged + "Feld 1 („Nordschlag“): „reifezahl“ ist 240.5, erlaubt sind ganze Zahlen von 100 bis 999."},
        {replaced("\"reifezahl\": 240", "\"reifezahl\": -1e300"),
         damaged + "Feld 1 („Nordschlag“): „reifezahl“ ist -1e+300, erlaubt sind ganze Zahlen von 100 bis 999."},
        {replaced("\"reifezahl\": 240", "\"reifezahl\": \"240\""),
         damaged + "Feld 1 („Nordschlag“): „reifezahl“ ist keine Zahl."},
        {replaced("\"reifezahl\": 240", "\"reifezahl\": 1E999"),
         damaged + "Feld 1 („Nordschlag“): „reifezahl“ ist 1E999 und damit zu groß."},
        {replaced("\"name\": \"Südhang\"", "\"name\": \"   \""), damaged + "Feld 2 („   “): „name“ ist leer."},
        // NUL, which no version could type, is the one character refused.
        {replaced("\"name\": \"Südhang\"", "\"name\": \"S\\u0000d\""),
         damaged + "Feld 2 („S d“): „name“ enthält ein Nullzeichen."},
        {replaced("\"sorte\": \"LG 31.207\"", "\"sorte\": \"LG\\u0000\""),
         damaged + "Feld 1 („Nordschlag“): „sorte“ enthält ein Nullzeichen."},
        {replaced("\"notizen\": \"Südrand", "\"notizen\": \"\\u0000Südrand"),
         damaged + "Feld 1 („Nordschlag“): „notizen“ enthält ein Nullzeichen."},
        {replaced("\"sitzung\": \"Talvenor-Probe 1", "\"sitzung\": \"Kaputt"),
         damaged + fresh + "„sitzung“ ist keine lesbare Probe: Zeile 1 ist keine Probe von Talvenor."},
        {replaced("P2_Ergebnis 597,3 dt/ha", "P2_Ergebnis 598,3 dt/ha"),
         damaged + fresh + "„sitzung“ ist keine lesbare Probe: Zeile " +
             std::to_string(std::count(part.begin(), part.end(), '\n')) +
             " passt nicht zur Prüfsumme: die Probe wurde verändert oder ist unvollständig."},
        {replaced("\"formular\": \"Formular_Frischmasse\"", "\"formular\": \"Formular_Kornertrag\""),
         damaged + fresh + "„formular“ ist Formular_Kornertrag, „sitzung“ aber Formular_Frischmasse."},
    };
    ASSERT_TRUE(std::holds_alternative<Archive>(readArchive(good)));
    // A refusal gives no archive at all, so nothing can be merged from it.
    for (const auto& c : cases) {
        const auto result = readArchive(c.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.message;
        EXPECT_EQ(std::get<std::string>(result), c.message);
    }
}

TEST(Archive, SaysHowLargeAFileMayBe)
{
    EXPECT_EQ(archiveSizeRefusal(largestArchiveBytes), std::nullopt);
    EXPECT_EQ(archiveSizeRefusal(0), std::nullopt);
    EXPECT_EQ(archiveSizeRefusal(largestArchiveBytes + 1),
              "Die Archivdatei ist zu groß und wurde nicht übernommen: sie hat 257 MiB, ein Archiv darf höchstens "
              "256 MiB groß sein.");
    EXPECT_EQ(archiveSizeRefusal(std::uint64_t{3} << 30),
              "Die Archivdatei ist zu groß und wurde nicht übernommen: sie hat 3072 MiB, ein Archiv darf "
              "höchstens 256 MiB groß sein.");
}

// What a store could not read goes into the archive as it was; read back,
// it is carried, not merged, and the message says so.
TEST(Archive, CarriesUnreadableRecordsAsTheyAre)
{
    const Records mine = filled(23);
    EXPECT_EQ(writeArchive(mine, {}), writeArchive(mine));
    EXPECT_EQ(writeArchive(mine).find("unlesbar"), std::string::npos);
    const std::vector<UnreadableRecord> kept = {
        {true, R"({"id":"x","tm_prozent":1E999})", "Ein gesicherter Eintrag ist beschädigt: …"},
        {false, std::string("\xff\x00kaputt", 8), "…"},
    };
    const std::string text = writeArchive(mine, kept);
    const Archive archive = read(text);
    ASSERT_EQ(archive.unreadable.size(), 2u);
    EXPECT_EQ(archive.unreadable[0], (UnreadableRecord{true, kept[0].text, ""}));
    EXPECT_EQ(archive.unreadable[1], (UnreadableRecord{false, "\xef\xbf\xbd" + std::string(1, '\0') + "kaputt", ""}));
    EXPECT_EQ(archive.fields, mine.allFields());

    Records other{seeded(24)};
    const MergeCount count = mergeArchive(other, archive);
    EXPECT_EQ(count, (MergeCount{2, 2, 2}));
    EXPECT_EQ(mergeMessage(count),
              "2 Felder und 2 Proben übernommen. 2 unlesbare Einträge des Archivs wurden nicht übernommen.");
    EXPECT_EQ(mergeMessage({0, 0, 1}), "0 Felder und 0 Proben übernommen. 1 unlesbarer Eintrag des Archivs wurde "
                                       "nicht übernommen.");
    // Written again, the records and the carried ones read the same.
    EXPECT_EQ(read(writeArchive(other, archive.unreadable)).unreadable, archive.unreadable);

    std::string wrongKind = text;
    wrongKind.replace(wrongKind.find("\"art\": \"probe\""), 14, "\"art\": \"x\"");
    EXPECT_EQ(std::get<std::string>(readArchive(wrongKind)),
              "Die Archivdatei ist beschädigt und wurde nicht übernommen: „art“ eines unlesbaren Eintrags ist "
              "unbekannt.");
}

// A stored record is checked as an archive's entry is, and a number beyond
// a double is a refusal, not an exception.
TEST(Archive, SingleRecordsAreCheckedAsTheArchivesAre)
{
    const Records r = filled(25);
    const std::string sample = writeSampleRecord(r.allSamples()[1]);
    const std::string damaged = "Ein gesicherter Eintrag ist beschädigt: ";
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    const struct {
        std::string text, message;
    } cases[] = {
        {replaced(sample, "\"tm_prozent\":31.4", "\"tm_prozent\":1E999"),
         damaged + "die Zahl 1E999 (Zeile 1) ist zu groß."},
        {replaced(sample, "\"tm_prozent\":31.4", "\"tm_prozent\":1e300"),
         damaged + "„tm_prozent“ ist 1e+300, erlaubt sind 0 bis 100."},
        {replaced(sample, "\"tm_prozent\":31.4", "\"tm_prozent\":-1e-300"),
         damaged + "„tm_prozent“ ist -1e-300, erlaubt sind 0 bis 100."},
    };
    for (const auto& c : cases) {
        const auto back = readSampleRecord(c.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(back)) << c.text;
        EXPECT_EQ(std::get<std::string>(back), c.message);
    }
    const std::string field = writeFieldRecord(r.allFields()[0]);
    EXPECT_EQ(std::get<std::string>(readFieldRecord(replaced(field, "\"flaeche_ha\":12.75", "\"flaeche_ha\":-1E999"))),
              damaged + "die Zahl -1E999 (Zeile 1) ist zu groß.");
    // The page keeps its fields so: a maturity it cannot have written is refused there too.
    EXPECT_EQ(std::get<std::string>(readFieldRecord(replaced(field, "\"reifezahl\":240", "\"reifezahl\":2400"))),
              damaged + "„reifezahl“ ist 2400, erlaubt sind ganze Zahlen von 100 bis 999.");
    EXPECT_EQ(std::get<Field>(readFieldRecord(replaced(field, ",\"reifezahl\":240", ""))).maturity, std::nullopt);
}

}  // namespace
}  // namespace talvenor

namespace talvenor {
namespace {

const std::string fieldId = "0f8e4c2a-5b1d-4e6f-9a3c-7d2b1e0f4a5c";
const std::string sampleId = "5a1c9e7b-2d4f-4b8a-8e6c-1f3a5b7d9c2e";
const std::string damagedArchive = "Die Archivdatei ist beschädigt und wurde nicht übernommen: ";
const std::string damagedRecord = "Ein gesicherter Eintrag ist beschädigt: ";

// The harvest-date panel calculated with a dried weight above the fresh
// one (a typo): it shows a share of 110 %.
SessionState aboveAHundredPercent()
{
    Session s(RegionalSettings::german());
    s.edit("E1_frisch", "300");
    s.edit("E1_trocken", "310");
    s.click("BB1_Berechnen", [] { return CivilDate{2026, 9, 1}; });
    EXPECT_EQ(s.text("P1_Ergebnis3"), "110");
    return s.state();
}

// A text as a JSON string, escaped as the earlier writer escaped it.
std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else if (c == '\n')
            out += "\\n";
        else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else
            out += c;
    }
    return out + "\"";
}

// What the version before this one wrote, byte for byte: its figures kept
// such a share as "tm_prozent", and its names took anything not blank, so a
// spreadsheet's tab or a C1 control came along with a paste. A user's own
// backup of it must still read, from an archive and from either store.
TEST(Archive, ReadsWhatTheEarlierVersionWrote)
{
    const std::string part = writePanelPart(aboveAHundredPercent(), Panel::Erntetermin);
    const std::string sitzung = jsonString(part);
    const std::string fieldRecord =
        R"({"id":")" + fieldId + R"(","name":"Nord\tOst","notizen":"","sorte":"LG)" + "\xc2\x85" + R"( 31"})";
    const std::string sampleRecord = R"({"datum":"2026-09-01","feld":")" + fieldId +
                                     R"(","formular":"Formular_Erntetermin","id":")" + sampleId + R"(","sitzung":)" +
                                     sitzung + R"(,"tm_prozent":110})";
    const std::string archive = "{\n\t\"felder\": [\n\t\t{\n\t\t\t\"id\": \"" + fieldId +
                                "\",\n\t\t\t\"name\": \"Nord\\tOst\",\n\t\t\t\"notizen\": \"\",\n\t\t\t\"sorte\": "
                                "\"LG\xc2\x85 31\"\n\t\t}\n\t],\n\t\"format\": \"talvenor-archiv\",\n\t\"proben\": "
                                "[\n\t\t{\n\t\t\t\"datum\": \"2026-09-01\",\n\t\t\t\"feld\": \"" +
                                fieldId + "\",\n\t\t\t\"formular\": \"Formular_Erntetermin\",\n\t\t\t\"id\": \"" +
                                sampleId + "\",\n\t\t\t\"sitzung\": " + sitzung +
                                ",\n\t\t\t\"tm_prozent\": 110\n\t\t}\n\t],\n\t\"version\": 1\n}\n";

    const Field field{.id = fieldId, .name = "Nord\tOst", .variety = "LG\u0085 31"};
    const Sample sample{.id = sampleId,
                        .fieldId = fieldId,
                        .date = {2026, 9, 1},
                        .panel = Panel::Erntetermin,
                        .snapshot = part,
                        .figures = {.dryMatter = 110}};
    const Archive read = ::talvenor::read(archive);
    EXPECT_EQ(read.fields, std::vector{field});
    EXPECT_EQ(read.samples, std::vector{sample});
    const auto f = readFieldRecord(fieldRecord);
    const auto s = readSampleRecord(sampleRecord);
    EXPECT_EQ(std::get_if<Field>(&f) ? *std::get_if<Field>(&f) : Field{}, field) << std::get<std::string>(f);
    EXPECT_EQ(std::get_if<Sample>(&s) ? *std::get_if<Sample>(&s) : Sample{}, sample) << std::get<std::string>(s);

    // Kept so, and written again as this version writes, it reads again.
    Records records{seeded(41)};
    EXPECT_EQ(mergeArchive(records, read), (MergeCount{1, 1}));
    EXPECT_EQ(::talvenor::read(writeArchive(records)).samples, std::vector{sample});
    // A new save of that panel gives no share above 100 %; one beside a
    // part that shows another share is refused as before.
    EXPECT_EQ(keyFigures(aboveAHundredPercent(), Panel::Erntetermin, RegionalSettings::german()), KeyFigures{});
    std::string other = sampleRecord;
    other.replace(other.find("\"tm_prozent\":110"), 16, "\"tm_prozent\":111");
    EXPECT_EQ(std::get<std::string>(readSampleRecord(other)),
              damagedRecord + "„tm_prozent“ ist 111, erlaubt sind 0 bis 100.");
}

// A number beyond a double after a megabyte of its own digits: looking for
// it in the bytes took hours for files of this kind. Its place is told
// without a search, and it is quoted cut short.
TEST(Archive, NamesAHugeNumberWithoutSearchingForIt)
{
    const std::string ones(std::size_t{1} << 20, '1');
    const std::string record =
        R"({"id":")" + fieldId + R"(","name":"Nord","notizen":")" + ones + R"(","flaeche_ha":)" + ones + "e999}";
    const std::string archive = R"({"format":"talvenor-archiv","version":1,"felder":[)" + record + R"(],"proben":[]})";
    const std::string number = std::string(20, '1') + "…";
    EXPECT_EQ(std::get<std::string>(readArchive(archive)),
              damagedArchive + "Feld 1 („Nord“): „flaeche_ha“ ist " + number + " und damit zu groß.");
    EXPECT_EQ(std::get<std::string>(readFieldRecord(record)),
              damagedRecord + "die Zahl " + number + " (Zeile 1) ist zu groß.");
}

TEST(Archive, QuotesTextsFromOutsideSafely)
{
    const std::string forty(40, 'x');
    const struct {
        std::string text, quoted;
    } cases[] = {
        {"Nord\tOst", "Nord Ost"},
        {std::string("a\0\x1b[31mb", 8), "a  [31mb"},
        {"A\u0085B\u007f", "A B "},
        {"\u202eNord\u200b\u2066", "Nord"},  // bidi and zero-width: dropped
        {"S\xff\xc3"
         "d",
         "Sd"},  // bad bytes: dropped
        {forty, forty},
        {forty + "ä", forty + "…"},
        {"ä" + forty, "ä" + forty.substr(1) + "…"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quotedText(c.text), c.quoted) << c.text;

    // A hostile key and a name of a megabyte, in a refusal.
    const Records mine = filled(42);
    std::string text = writeArchive(mine);
    text.replace(text.find("\"tm_prozent\": 31.4"), 18, "\"a\\u0000\\u001b[31mb\": 1E999");
    const std::string south = "\"name\": \"Südhang\"";
    text.replace(text.find(south), south.size(), "\"name\": \"" + std::string(1 << 20, 'S') + "\"");
    const std::string message = std::get<std::string>(readArchive(text));
    EXPECT_EQ(message, damagedArchive + "Probe 2 vom 05.09.2026 im Feld „" + std::string(40, 'S') +
                           "…“: „a  [31mb“ ist 1E999 und damit zu groß.");
}

// A record the device holds but cannot read is never overwritten by an
// archive's record of the same id, which would lose it unseen.
TEST(Archive, NeverOverwritesARecordTheDeviceCannotRead)
{
    const Archive archive = read(writeArchive(filled(43)));
    const Field& nord = archive.fields[0];
    const Sample& dry = archive.samples[1];  // of the second field
    ASSERT_EQ(archive.samples[0].fieldId, nord.id);
    // As the stores keep them: the page's record, the desktop's row as JSON.
    std::string brokenField = writeFieldRecord(nord);
    brokenField.replace(brokenField.find("\"flaeche_ha\":12.75"), 18, "\"flaeche_ha\":-1");
    const std::vector<UnreadableRecord> held = {
        {false, brokenField, "…"},
        {true, R"({"a":1E999,"b":[-1e400],"id":")" + dry.id + R"(","field_id":"x","fresh_dt_ha":1E999})", "…"},
        {true, "kein JSON", "…"},
        {false, "[1]", ""},
        {false, R"({"id":7})", ""},
    };
    const UnreadableIds ids = unreadableIds(held);
    EXPECT_EQ(ids.fields, std::set<std::string>{nord.id});
    EXPECT_EQ(ids.samples, std::set<std::string>{dry.id});

    Records device{seeded(44)};
    const MergeCount count = mergeArchive(device, archive, ids);
    EXPECT_EQ(count, (MergeCount{1, 0, 0, 2, 1}));
    EXPECT_EQ(device.field(nord.id), nullptr);
    EXPECT_NE(device.field(archive.fields[1].id), nullptr);
    EXPECT_TRUE(device.allSamples().empty());
    EXPECT_EQ(mergeMessage(count), "1 Feld und 0 Proben übernommen. 2 Einträge wurden nicht übernommen, weil das "
                                   "Gerät unter derselben Kennung unlesbare Einträge hält. 1 Probe wurde nicht "
                                   "übernommen, weil ihr Feld nicht übernommen wurde.");
    EXPECT_EQ(mergeMessage({.fields = 0, .samples = 2, .heldUnreadable = 1, .withoutField = 2}),
              "0 Felder und 2 Proben übernommen. 1 Eintrag wurde nicht übernommen, weil das Gerät unter derselben "
              "Kennung einen unlesbaren Eintrag hält. 2 Proben wurden nicht übernommen, weil ihr Feld nicht "
              "übernommen wurde.");
    // Where the device reads the record after all, it keeps it as before.
    Records reading{seeded(45)};
    mergeArchive(reading, archive);
    EXPECT_EQ(mergeArchive(reading, archive, ids), MergeCount{});
}

}  // namespace
}  // namespace talvenor
