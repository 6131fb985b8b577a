#include "records/archive.h"

#include <gtest/gtest.h>

#include <random>

namespace talvenor {
namespace {

RandomWords seeded(std::uint64_t seed)
{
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
                                   .notes = "Südrand \"nass\"\nZeile 2"});
    const auto south = r.addField({.name = "Südhang"});
    Sample s{.fieldId = north,
             .date = {2026, 9, 1},
             .panel = Panel::Frischmasse,
             .snapshot = "Talvenor-Sitzung 1\nE2_1_1 620\nPrüfsumme 00\n"};
    s.figures.freshYield = 597.3;
    s.figures.plants = 14;
    r.saveSample(s);
    s.fieldId = south;
    s.panel = Panel::Trockenmasse;
    s.date = {2026, 9, 5};
    s.figures = {.dryYield = 0.1 + 0.2, .dryMatter = 31.4};
    r.saveSample(s);
    return r;
}

Archive read(const std::string& text)
{
    auto result = readArchive(text);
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
}

TEST(Archive, AFileOverTheLimitIsTooLargeAndSaysHowLargeOneMayBe)
{
    EXPECT_EQ(archiveTooLarge(0), std::nullopt);
    EXPECT_EQ(archiveTooLarge(largestArchive), std::nullopt);
    EXPECT_EQ(archiveTooLarge(largestArchive + 1),
              "Das Archiv ist zu groß (257 MiB); höchstens 256 MiB können gelesen werden.");
    EXPECT_EQ(archiveTooLarge(std::uint64_t{300} * 1024 * 1024),
              "Das Archiv ist zu groß (300 MiB); höchstens 256 MiB können gelesen werden.");
    EXPECT_NE(archiveTooLarge(UINT64_MAX), std::nullopt);
}

TEST(Archive, KnownIdsKeepTheirOwnState)
{
    Records desktop = filled(7);
    Archive archive = read(writeArchive(desktop));
    const Sample before = desktop.allSamples()[0];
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
        {replaced("\"datum\": \"2026-09-01\"", "\"datum\": \"2026-02-30\""), damaged + "„datum“ ist kein Datum."},
        {replaced("\"formular\": \"Formular_Frischmasse\"", "\"formular\": \"X\""),
         damaged + "„formular“ ist unbekannt."},
        {replaced("\"pflanzen\": 14", "\"pflanzen\": 14.5"), damaged + "„pflanzen“ ist keine Anzahl."},
        {replaced("\"name\": \"Nordschlag\",", ""), damaged + "„name“ fehlt."},
        {replaced("\"feld\": \"", "\"feld\": \"x"), damaged + "„feld“ ist keine gültige Kennung."},
    };
    for (const auto& c : cases) {
        const auto result = readArchive(c.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.message;
        EXPECT_EQ(std::get<std::string>(result), c.message);
    }
}

TEST(Archive, RefusesASampleOfAMissingFieldOrADoubleId)
{
    const std::string orphanSample =
        R"({"format": "talvenor-archiv", "version": 1, "felder": [], "proben": [{)"
        R"("id": "00000000-0000-4000-8000-000000000001", "feld": "00000000-0000-4000-8000-000000000002",)"
        R"("datum": "2026-09-01", "formular": "Formular_Frischmasse", "sitzung": ""}]})";
    const auto missing = readArchive(orphanSample);
    ASSERT_TRUE(std::holds_alternative<std::string>(missing));
    EXPECT_EQ(std::get<std::string>(missing),
              "Die Archivdatei ist beschädigt und wurde nicht übernommen: eine Probe nennt ein fehlendes Feld.");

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
    EXPECT_EQ(std::get<std::string>(result),
              "Die Archivdatei ist beschädigt und wurde nicht übernommen: eine Feld-Kennung kommt doppelt vor.");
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
        EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
        const auto back = readFieldRecord(text);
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
    const auto without = [](std::string text, const std::string& part) {
        const auto at = text.find(part);
        EXPECT_NE(at, std::string::npos) << part;
        return text.replace(at, part.size(), "");
    };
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
