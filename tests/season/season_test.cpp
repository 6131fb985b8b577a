#include "fields/season.h"

#include "fields/field_texts.h"
#include "fields/sample_part.h"
#include "session/session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <random>

namespace talvenor {
namespace {

RandomWords seeded(std::uint64_t seed)
{
    return [engine = std::mt19937_64(seed)]() mutable { return engine(); };
}

// A sample as the page and the desktop save one: the harvest-date panel
// calculated, so that its text is read back by the archive's reader.
Sample sampleOn(CivilDate day, const std::string& dried = "100")
{
    Session s(RegionalSettings::german());
    s.edit("E1_frisch", "300");
    s.edit("E1_trocken", dried);
    s.click("BB1_Berechnen", [day] { return day; });
    return sampleOfVisiblePanel(s, day, RegionalSettings::german());
}

class SeasonTest : public ::testing::Test {
protected:
    Season season{seeded(3)};
    std::string saved(const std::string& field, CivilDate day)
    {
        const SeasonEffects e = season.saveSample(field, sampleOn(day), RegionalSettings::german());
        EXPECT_FALSE(e.refusal) << *e.refusal;
        return e.sampleId;
    }
};

TEST_F(SeasonTest, AFieldIsFoundByNameOrMade)
{
    // As a sample is saved into it (and moved, the same way).
    const auto named = [&](const std::string& name) {
        return season.saveSample(name, sampleOn({2026, 9, 1}), RegionalSettings::german());
    };
    const SeasonEffects made = named("Nordschlag");
    ASSERT_FALSE(made.refusal);
    ASSERT_EQ(made.writes.fields.size(), 1u);
    EXPECT_EQ(made.writes.fields[0].name, "Nordschlag");
    EXPECT_EQ(made.writes.fields[0].id, made.fieldId);

    const struct {
        const char* name;
        bool known;
        const char* refusal;
    } cases[] = {
        {"Nordschlag", true, nullptr},
        {"nordschlag", false, nullptr},  // names are told apart by case
        {"Südhang", false, nullptr},
        {"  ", false, "Das Feld braucht einen Namen."},
        {"Nord\tschlag", false, "Der Name des Felds darf keine Steuerzeichen enthalten."},
    };
    for (const auto& c : cases) {
        const std::size_t before = season.records().fieldCount();
        const SeasonEffects e = named(c.name);
        if (c.refusal) {
            ASSERT_TRUE(e.refusal) << c.name;
            EXPECT_EQ(*e.refusal, c.refusal);
            EXPECT_TRUE(e.writes.empty());
            EXPECT_EQ(season.records().fieldCount(), before);
            continue;
        }
        ASSERT_FALSE(e.refusal) << c.name;
        EXPECT_EQ(e.fieldId == made.fieldId, c.known) << c.name;
        EXPECT_EQ(e.writes.fields.size(), c.known ? 0u : 1u) << c.name;
        EXPECT_EQ(season.records().fieldCount(), before + (c.known ? 0 : 1)) << c.name;
    }
}

TEST_F(SeasonTest, ASampleIsWrittenWithTheFieldItMade)
{
    const SeasonEffects first = season.saveSample("Nordschlag", sampleOn({2026, 9, 1}), RegionalSettings::german());
    ASSERT_FALSE(first.refusal);
    EXPECT_EQ(first.writes.fields.size(), 1u);
    ASSERT_EQ(first.writes.samples.size(), 1u);
    EXPECT_EQ(first.writes.samples[0].fieldId, first.fieldId);
    const SeasonEffects second = season.saveSample("Nordschlag", sampleOn({2026, 9, 8}), RegionalSettings::german());
    EXPECT_TRUE(second.writes.fields.empty());
    EXPECT_EQ(second.writes.samples.size(), 1u);
    // What a shell says while the write is under way, once it landed, and
    // if the store refused it: the sample's own day.
    EXPECT_EQ(second.saving, "Probe vom 08.09.2026 im Feld „Nordschlag“ wird gespeichert …");
    EXPECT_EQ(second.message, "Probe vom 08.09.2026 im Feld „Nordschlag“ gespeichert.");
    EXPECT_EQ(second.failed, "Probe vom 08.09.2026 im Feld „Nordschlag“ ist nicht auf dem Gerät gespeichert.");

    // A sample refused leaves no empty field behind.
    Sample bad = sampleOn({2026, 9, 1});
    bad.date = {2026, 2, 30};
    const SeasonEffects refused = season.saveSample("Südhang", bad, RegionalSettings::german());
    ASSERT_TRUE(refused.refusal);
    EXPECT_EQ(*refused.refusal, "Das Datum der Probe ist ungültig.");
    EXPECT_TRUE(refused.writes.empty());
    EXPECT_EQ(season.records().fieldCount(), 1u);
}

TEST_F(SeasonTest, MovingAndDeletingAnUnknownSampleIsRefusedInOneWording)
{
    const std::string none = "00000000-0000-4000-8000-000000000000";
    for (const SeasonEffects& e :
         {season.moveSample(none, "Nordschlag", RegionalSettings::german()), season.deleteSample(none)}) {
        ASSERT_TRUE(e.refusal);
        EXPECT_EQ(*e.refusal, fieldText(FieldText::NoSuchSample));
        EXPECT_TRUE(e.writes.empty());
    }
    EXPECT_EQ(season.records().fieldCount(), 0u);  // the move made no field
}

TEST_F(SeasonTest, TheLatestSampleIsChosenWhenAFieldOpens)
{
    const std::string late = saved("Nordschlag", {2026, 9, 8});
    saved("Nordschlag", {2026, 9, 1});
    const std::string field = season.records().sample(late)->fieldId;
    EXPECT_EQ(season.sampleChosenOnOpening(field), late);
    const std::string sameDay = saved("Nordschlag", {2026, 9, 8});
    EXPECT_EQ(season.sampleChosenOnOpening(field), sameDay);  // of one day, the one saved last
    const SeasonEffects empty = season.saveSample("Leer", sampleOn({2026, 9, 1}), RegionalSettings::german());
    season.deleteSample(empty.sampleId);
    EXPECT_EQ(season.sampleChosenOnOpening(empty.fieldId), "");
}

TEST_F(SeasonTest, TheReportKeepsEverySample)
{
    for (unsigned day = 1; day <= 28; ++day)
        for (int i = 0; i < 3; ++i)
            saved("Nordschlag", {2026, 8, day});
    const std::string field = season.records().allFields().front().id;
    const FieldReport r = season.report(field, 32, {2026, 9, 1}, "", RegionalSettings::german());
    ASSERT_EQ(r.samples.size(), 84u);
    EXPECT_EQ(r.samples.front().date, "01.08.2026");
    EXPECT_EQ(r.samples.back().date, "28.08.2026");
}

// The report says what the field's view says: the outlook's forecast, method
// and window at the target as taken, which its target line states.
TEST_F(SeasonTest, TheReportCarriesTheOutlookAtTheTargetTaken)
{
    saved("Nordschlag", {2026, 8, 20});
    const std::string field = season.records().allFields().front().id;
    const RegionalSettings german = RegionalSettings::german();
    for (const double target : {32.5, 50.0}) {
        const FieldReport r = season.report(field, target, {2026, 9, 1}, "", german);
        const FieldOutlook o = season.outlook(field, clampedTarget(target), german);
        EXPECT_EQ(r.forecast, o.forecast);
        EXPECT_EQ(r.method, o.methodText);
        EXPECT_FALSE(r.method.empty());
        EXPECT_EQ(r.window, o.window);
        EXPECT_EQ(r.notes, o.notes);
    }
    EXPECT_TRUE(season.report(field, 50, {2026, 9, 1}, "", german).target.starts_with("Ziel: 40 % Trockenmasse"));
}

TEST(SeasonTarget, IsStatedOnceAndClampedToIt)
{
    EXPECT_EQ(dryMatterTargets.initial, 32);
    EXPECT_EQ(dryMatterTargets.lowest, 28);
    EXPECT_EQ(dryMatterTargets.highest, 40);
    EXPECT_EQ(dryMatterTargets.step, 0.5);
    const struct {
        double given, taken;
    } cases[] = {{std::nan(""), 32}, {20, 28}, {28, 28}, {33.5, 33.5}, {40, 40}, {41, 40}, {-INFINITY, 28}};
    for (const auto& c : cases)
        EXPECT_EQ(clampedTarget(c.given), c.taken) << c.given;
    const auto refusal = harvestForecast({}, 27.5);
    ASSERT_TRUE(std::holds_alternative<std::string>(refusal));
    EXPECT_EQ(std::get<std::string>(refusal), "Der Zielwert muss zwischen 28 und 40 % TM liegen.");
}

TEST(SeasonArchive, HasOneName)
{
    EXPECT_EQ(Season::archiveName(), "Talvenor-Archiv.json");
}

// ---- the undo offer ----

TEST_F(SeasonTest, UndoIsOfferedAfterADeleteUntilAnotherActSaysSomething)
{
    std::string a = saved("Nordschlag", {2026, 9, 1});
    const std::string b = saved("Nordschlag", {2026, 9, 2});
    EXPECT_FALSE(season.undoOffered());

    const SeasonEffects deleted = season.deleteSample(a);
    EXPECT_TRUE(deleted.offerUndo);
    EXPECT_EQ(deleted.writes.deletedSamples, std::vector<std::string>{a});
    EXPECT_EQ(deleted.message, "Probe gelöscht.");
    season.deleteSample(b);

    // Each undo brings one back, chosen, and the offer stands while more wait.
    const SeasonEffects backB = season.undoDelete();
    EXPECT_EQ(backB.sampleId, b);
    EXPECT_TRUE(backB.offerUndo);
    ASSERT_EQ(backB.writes.samples.size(), 1u);
    EXPECT_EQ(backB.writes.samples[0].id, b);
    const SeasonEffects backA = season.undoDelete();
    EXPECT_EQ(backA.sampleId, a);
    EXPECT_FALSE(backA.offerUndo);
    ASSERT_TRUE(season.undoDelete().refusal);

    // Ended by another act or by closing the view: what it offered is gone.
    const auto endings = {
        +[](Season& s, const std::string&) {
            s.saveSample("Südhang", sampleOn({2026, 9, 3}), RegionalSettings::german());
        },
        +[](Season& s, const std::string& id) { s.moveSample(id, "Südhang", RegionalSettings::german()); },
        +[](Season& s, const std::string&) { s.merge(Archive{}); },
        +[](Season& s, const std::string&) { s.endUndoOffer(); },
    };
    for (const auto& end : endings) {
        season.deleteSample(a);
        ASSERT_TRUE(season.undoOffered());
        end(season, b);
        EXPECT_FALSE(season.undoOffered());
        const SeasonEffects none = season.undoDelete();
        ASSERT_TRUE(none.refusal);
        EXPECT_EQ(*none.refusal, "Es gibt nichts rückgängig zu machen.");
        EXPECT_EQ(season.records().sample(a), nullptr);
        a = saved("Nordschlag", {2026, 9, 1});
    }
}

// An act refused part way (here the memory runs short while the sample's
// id is drawn, once its new field is made) moves the revision, which tells
// the shell to read its store anew; one refused before it changed anything
// leaves it.
TEST(SeasonRefusal, OneRefusedPartWayMovesTheRevision)
{
    bool partWaySeen = false;
    for (int words = 0; words < 12; ++words) {
        Season season([n = 0, words, engine = std::mt19937_64(4)]() mutable {
            if (n++ == words)
                throw std::bad_alloc();
            return engine();
        });
        const SeasonEffects e = season.saveSample("Nordschlag", sampleOn({2026, 9, 1}), RegionalSettings::german());
        if (!e.refusal)
            break;
        EXPECT_EQ(*e.refusal, archiveOutOfMemoryMessage());
        EXPECT_NE(season.revision(), 0u) << words;
        partWaySeen = partWaySeen || season.records().fieldCount() == 1;
    }
    EXPECT_TRUE(partWaySeen);

    Season season(seeded(4));
    ASSERT_TRUE(season.deleteSample("keine").refusal);
    ASSERT_TRUE(season.undoDelete().refusal);
    EXPECT_EQ(season.revision(), 0u);
}

// ---- merging an archive ----

// An archive from another device: its own field with a sample, and one of
// the fields and samples here.
Archive otherDevice(const Season& here, const std::string& knownSample)
{
    Season there(seeded(99));
    there.saveSample("Westfeld", sampleOn({2026, 9, 4}), RegionalSettings::german());
    Archive archive;
    archive.fields = there.records().allFields();
    archive.samples = there.records().allSamples();
    const Sample& known = *here.records().sample(knownSample);
    archive.fields.push_back(*here.records().field(known.fieldId));
    archive.samples.push_back(known);
    return archive;
}

StoredIds idsOf(const Archive& archive)
{
    StoredIds ids;
    for (const Field& f : archive.fields)
        ids.fields.push_back(f.id);
    for (const Sample& s : archive.samples)
        ids.samples.push_back(s.id);
    return ids;
}

TEST_F(SeasonTest, AMergeWritesWhatItAddedNotEveryIdOfTheArchive)
{
    const std::string mine = saved("Nordschlag", {2026, 9, 1});
    const Archive archive = otherDevice(season, mine);

    const SeasonEffects first = season.merge(archive);
    ASSERT_FALSE(first.refusal);
    ASSERT_EQ(first.writes.fields.size(), 1u);
    EXPECT_EQ(first.writes.fields[0].name, "Westfeld");
    ASSERT_EQ(first.writes.samples.size(), 1u);
    EXPECT_NE(first.writes.samples[0].id, mine);
    EXPECT_EQ(first.message, "1 Feld und 1 Probe übernommen.");
    EXPECT_TRUE(season.merge(archive).writes.empty());  // again: nothing new

    // Once a write of these ids failed, the store may lack what memory
    // holds: a merge again writes what is here under them, which completes
    // one given up part way; once they landed, nothing again.
    season.writeFailed(idsOf(archive));
    const SeasonEffects again = season.merge(archive);
    EXPECT_EQ(again.writes.fields.size(), 2u);
    EXPECT_EQ(again.writes.samples.size(), 2u);
    season.writeLanded(idsOf(again.writes));
    EXPECT_FALSE(season.storeBehind());
    EXPECT_TRUE(season.merge(archive).writes.empty());

    // Only the ids whose write failed are written again.
    season.writeFailed({.samples = {mine}});
    const SeasonEffects one = season.merge(archive);
    EXPECT_TRUE(one.writes.fields.empty());
    ASSERT_EQ(one.writes.samples.size(), 1u);
    EXPECT_EQ(one.writes.samples[0].id, mine);
}

TEST_F(SeasonTest, AnArchiveInBatchesWritesTheNewTextsAsTheyCame)
{
    const std::string mine = saved("Nordschlag", {2026, 9, 1});
    const Archive archive = otherDevice(season, mine);
    std::vector<std::string> fields, samples;
    for (const Field& f : archive.fields)
        fields.push_back(writeFieldRecord(f));
    for (const Sample& s : archive.samples)
        samples.push_back(writeSampleRecord(s));

    season.beginImport({.fields = fields.size(), .samples = samples.size()}, 0);
    const Season::Batch fieldBatch = season.mergeTexts(fields, {});
    const Season::Batch sampleBatch = season.mergeTexts({}, samples);
    EXPECT_TRUE(fieldBatch.refused.empty());
    ASSERT_EQ(fieldBatch.fields.size(), 1u);
    EXPECT_EQ(fieldBatch.fields[0].second, fields[0]);
    ASSERT_EQ(sampleBatch.samples.size(), 1u);
    EXPECT_EQ(sampleBatch.samples[0].second, samples[0]);
    EXPECT_EQ(season.importMessage(), "1 Feld und 1 Probe übernommen.");

    season.writeFailed(idsOf(archive));
    season.beginImport({.fields = fields.size(), .samples = samples.size()}, 0);
    EXPECT_EQ(season.mergeTexts(fields, samples).samples.size(), 2u);

    const Season::Batch bad = season.mergeTexts({"{"}, {});
    EXPECT_EQ(bad.refused.size(), 1u);
    EXPECT_TRUE(bad.fields.empty());
}

TEST_F(SeasonTest, AnIncompleteSeasonRefusesEveryActThatWritesOrCarriesItOut)
{
    const std::string first = saved("Nordschlag", {2026, 9, 1});
    const std::string second = saved("Nordschlag", {2026, 9, 8});
    ASSERT_FALSE(season.deleteSample(second).refusal);
    const Archive archive = otherDevice(season, first);
    ASSERT_FALSE(season.incompleteRefusal());

    season.markIncomplete();
    const std::string why(fieldText(FieldText::SeasonIncomplete));
    EXPECT_EQ(season.incompleteRefusal(), why);
    const std::uint64_t revision = season.revision();
    const std::size_t fields = season.records().fieldCount(), samples = season.records().sampleCount();
    const std::string field = season.records().sample(first)->fieldId;
    const struct {
        const char* act;
        SeasonEffects effects;
    } cases[] = {
        {"save", season.saveSample("Südhang", sampleOn({2026, 9, 2}), RegionalSettings::german())},
        {"move", season.moveSample(first, "Südhang", RegionalSettings::german())},
        {"delete", season.deleteSample(first)},
        {"undo", season.undoDelete()},
        {"edit", season.editField(field, {.name = "Westfeld"})},
        {"merge", season.merge(archive)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.act);
        EXPECT_EQ(c.effects.refusal, why);
        EXPECT_TRUE(c.effects.writes.fields.empty());
        EXPECT_TRUE(c.effects.writes.samples.empty());
        EXPECT_TRUE(c.effects.writes.deletedSamples.empty());
    }
    season.beginImport({.fields = archive.fields.size(), .samples = archive.samples.size()}, 0);
    const Season::Batch batch = season.mergeTexts({writeFieldRecord(archive.fields[0])}, {});
    EXPECT_EQ(batch.refused, std::vector<std::string>{why});
    EXPECT_TRUE(batch.fields.empty());
    EXPECT_EQ(season.revision(), revision);
    EXPECT_EQ(season.records().fieldCount(), fields);
    EXPECT_EQ(season.records().sampleCount(), samples);
}

TEST(SeasonLoad, FieldsWrittenBeforeTheSamplesWereReadAreAddedOnce)
{
    Season there(seeded(5));
    const SeasonEffects north = there.saveSample("Nordschlag", sampleOn({2026, 9, 1}), RegionalSettings::german());
    const SeasonEffects south = there.saveSample("Südhang", sampleOn({2026, 9, 2}), RegionalSettings::german());
    const std::string northText = writeFieldRecord(north.writes.fields.at(0));
    const std::string southText = writeFieldRecord(south.writes.fields.at(0));
    const std::string southSample = writeSampleRecord(south.writes.samples.at(0));

    Season here(seeded(6));
    here.loadTexts({northText, "{"}, {});
    here.loadNewFields({northText, southText, "{"});
    here.loadTexts({}, {southSample});
    EXPECT_EQ(here.records().fieldCount(), 2u);
    EXPECT_EQ(here.records().sampleCount(), 1u);
    EXPECT_EQ(here.unreadable().size(), 1u);  // the broken field's, once
}

// ---- another tab's or window's records ----

TEST(SeasonJoin, AReadingReplacesOrOnlyAddsAsThisSideHoldsWhatTheStoreMayLack)
{
    // The store as the other tab left it: one field with one sample.
    Season other(seeded(5));
    const SeasonEffects theirs = other.saveSample("Westfeld", sampleOn({2026, 9, 4}), RegionalSettings::german());
    const std::vector<std::string> storedFields{writeFieldRecord(theirs.writes.fields[0])};
    const std::vector<std::string> storedSamples{writeSampleRecord(theirs.writes.samples[0])};

    const struct {
        const char* what;
        bool actedMeanwhile, pending, writeFailed;
        bool mineKept, readAgain;
    } cases[] = {
        {"nothing of its own", false, false, false, false, false},
        {"an act while reading", true, false, false, true, true},
        {"its writes under way", false, true, false, true, true},
        {"a write of its own that failed", false, false, true, true, false},
    };
    for (const auto& c : cases) {
        Season here(seeded(6));
        const SeasonEffects saved = here.saveSample("Nordschlag", sampleOn({2026, 9, 1}), RegionalSettings::german());
        const std::string mine = saved.sampleId;
        if (c.writeFailed)
            here.writeFailed(idsOf(saved.writes));
        const std::uint64_t before = here.revision();
        if (c.actedMeanwhile)
            here.saveSample("Ostfeld", sampleOn({2026, 9, 2}), RegionalSettings::german());
        const Joined joined = here.joinTexts(storedFields, storedSamples, before, c.pending);
        EXPECT_EQ(here.records().sample(mine) != nullptr, c.mineKept) << c.what;
        EXPECT_NE(here.records().sample(theirs.sampleId), nullptr) << c.what;
        EXPECT_EQ(joined.readAgain, c.readAgain) << c.what;
    }
}

// A write that failed keeps only its own records from the store's reading:
// what another tab deleted meanwhile goes here too, a delete refused here
// stays done, and once the write lands again the store's reading is whole.
TEST(SeasonJoin, AFailedWriteKeepsOnlyItsRecordsAgainstTheStoresReading)
{
    Season other(seeded(5));
    const SeasonEffects gone = other.saveSample("Westfeld", sampleOn({2026, 9, 4}), RegionalSettings::german());
    const SeasonEffects stays = other.saveSample("Westfeld", sampleOn({2026, 9, 5}), RegionalSettings::german());
    const SeasonEffects deletedHere = other.saveSample("Westfeld", sampleOn({2026, 9, 6}), RegionalSettings::german());
    const std::string field = writeFieldRecord(gone.writes.fields[0]);
    const auto text = [&](const SeasonEffects& e) { return writeSampleRecord(e.writes.samples[0]); };

    Season here(seeded(6));
    here.loadTexts({field}, {text(gone), text(stays), text(deletedHere)});
    const SeasonEffects mine = here.saveSample("Nordschlag", sampleOn({2026, 9, 1}), RegionalSettings::german());
    here.writeFailed(idsOf(mine.writes));
    const SeasonEffects deleted = here.deleteSample(deletedHere.sampleId);
    here.writeFailed(idsOf(deleted.writes));
    ASSERT_TRUE(here.storeBehind());

    // The other tab deleted `gone`; the store still holds `deletedHere`.
    const Joined joined = here.joinTexts({field}, {text(stays), text(deletedHere)}, here.revision(), false);
    EXPECT_FALSE(joined.readAgain);
    EXPECT_EQ(here.records().sample(gone.sampleId), nullptr);
    EXPECT_NE(here.records().sample(stays.sampleId), nullptr);
    EXPECT_EQ(here.records().sample(deletedHere.sampleId), nullptr);
    EXPECT_NE(here.records().sample(mine.sampleId), nullptr);
    EXPECT_NE(here.records().field(mine.fieldId), nullptr);

    // Saved again, it landed; the delete too: the reading is taken whole.
    here.writeLanded(idsOf(mine.writes));
    here.writeLanded(idsOf(deleted.writes));
    EXPECT_FALSE(here.storeBehind());
    here.joinTexts({field}, {text(stays)}, here.revision(), false);
    EXPECT_EQ(here.records().sample(mine.sampleId), nullptr);
    EXPECT_EQ(here.records().sampleCount(), 1u);
}

TEST(SeasonJoin, AnUnreadableStoredRecordIsKeptOnceAndGoesIntoTheArchive)
{
    Season season(seeded(8));
    season.loadTexts({"kein Feld"}, {});
    season.joinTexts({"kein Feld"}, {}, season.revision(), false);
    season.loadTexts({"kein Feld"}, {});
    ASSERT_EQ(season.unreadable().size(), 1u);
    EXPECT_FALSE(season.unreadable()[0].isSample);
    EXPECT_NE(season.archiveBytes().find("kein Feld"), std::string::npos);
}

TEST(SeasonJoin, ADeleteStillUndoneAfterAReadingReplacedTheRecords)
{
    Season season(seeded(9));
    const SeasonEffects saved = season.saveSample("Nordschlag", sampleOn({2026, 9, 1}), RegionalSettings::german());
    const std::vector<std::string> fields{writeFieldRecord(saved.writes.fields[0])};
    season.deleteSample(saved.sampleId);
    season.joinTexts(fields, {}, season.revision(), false);
    const SeasonEffects back = season.undoDelete();
    ASSERT_FALSE(back.refusal);
    EXPECT_NE(season.records().sample(saved.sampleId), nullptr);
}

// Another tab brought the deleted sample back meanwhile, moved: the undo
// leaves that copy, and the store is given what the memory holds.
TEST(SeasonJoin, AnUndoWritesTheSampleAsItIsHereAfterAReading)
{
    Season season(seeded(10));
    const SeasonEffects saved = season.saveSample("Nordschlag", sampleOn({2026, 9, 1}), RegionalSettings::german());
    const SeasonEffects south = season.saveSample("Südhang", sampleOn({2026, 9, 2}), RegionalSettings::german());
    Sample moved = saved.writes.samples[0];
    moved.fieldId = south.fieldId;
    season.deleteSample(saved.sampleId);
    season.joinTexts({writeFieldRecord(saved.writes.fields[0]), writeFieldRecord(south.writes.fields[0])},
                     {writeSampleRecord(moved)}, season.revision(), false);
    const SeasonEffects back = season.undoDelete();
    ASSERT_FALSE(back.refusal);
    ASSERT_EQ(back.writes.samples.size(), 1u);
    EXPECT_EQ(back.writes.samples[0], *season.records().sample(saved.sampleId));
    EXPECT_EQ(back.writes.samples[0].fieldId, south.fieldId);
    EXPECT_EQ(back.fieldId, south.fieldId);
}

TEST_F(SeasonTest, AFieldsDetailsAreEditedThroughItsBoxes)
{
    const CivilDate day{2026, 9, 1};
    const std::string id = season.records().sample(saved("Nordschlag", day))->fieldId;
    const std::string other = season.records().sample(saved("Südhang", day))->fieldId;
    FieldBoxes boxes = *season.detailsOf(id);
    EXPECT_EQ(boxes.name, "Nordschlag");
    EXPECT_EQ(boxes.area, "");

    const struct {
        void (*change)(FieldBoxes&);
        const char* refusal;  // nullptr: taken
    } cases[] = {
        {[](FieldBoxes& b) { b.area = "12,5"; }, nullptr},
        {[](FieldBoxes& b) { b.maturity = "240"; }, nullptr},
        {[](FieldBoxes& b) { b.sown = "01.05.2026"; }, nullptr},
        {[](FieldBoxes& b) { b.name = "Südhang"; }, "Ein Feld namens „Südhang“ gibt es schon."},
        {[](FieldBoxes& b) { b.name = " "; }, "Das Feld braucht einen Namen."},
    };
    for (const auto& c : cases) {
        const std::uint64_t revision = season.revision();
        FieldBoxes typed = *season.detailsOf(id);
        c.change(typed);
        const SeasonEffects e = season.editField(id, typed);
        if (c.refusal) {
            ASSERT_TRUE(e.refusal);
            EXPECT_EQ(*e.refusal, c.refusal);
            EXPECT_TRUE(e.writes.empty());
            EXPECT_EQ(season.revision(), revision);
        } else {
            ASSERT_FALSE(e.refusal) << *e.refusal;
            ASSERT_EQ(e.writes.fields.size(), 1u);
            EXPECT_EQ(e.writes.fields[0], *season.records().field(id));
            EXPECT_EQ(e.message, "Angaben zum Feld „Nordschlag“ gespeichert.");
            EXPECT_GT(season.revision(), revision);
        }
    }
    const Field& field = *season.records().field(id);
    EXPECT_EQ(field.areaHectares, 12.5);
    EXPECT_EQ(field.maturity, 240);
    EXPECT_EQ(season.records().field(other)->name, "Südhang");

    // The boxes as they were shown write nothing; a field not here is refused.
    const SeasonEffects same = season.editField(id, *season.detailsOf(id));
    EXPECT_FALSE(same.refusal);
    EXPECT_TRUE(same.writes.empty());
    EXPECT_FALSE(season.detailsOf("no-such-id"));
    EXPECT_EQ(season.editField("no-such-id", boxes).refusal, std::optional<std::string>("Das Feld gibt es nicht."));
}

// Each box refused: the refusal names it, in words and as the box a shell
// marks, and nothing is changed or written.
TEST_F(SeasonTest, ARefusedDetailNamesItsBox)
{
    const std::string id = season.records().sample(saved("Nordschlag", {2026, 9, 1}))->fieldId;
    season.records().sample(saved("Südhang", {2026, 9, 1}));
    {
        FieldBoxes typed = *season.detailsOf(id);
        typed.variety = "LG 31";
        typed.area = "12,5";
        ASSERT_FALSE(season.editField(id, typed).refusal);
    }
    const Field before = *season.records().field(id);
    const struct {
        FieldBox box;
        std::string FieldBoxes::*text;
        const char* typed;
        const char* refusal;
    } cases[] = {
        {FieldBox::Name, &FieldBoxes::name, "", "Das Feld braucht einen Namen."},
        {FieldBox::Name, &FieldBoxes::name, "Südhang", "Ein Feld namens „Südhang“ gibt es schon."},
        {FieldBox::Variety, &FieldBoxes::variety, "LG\t32", "„Sorte“ darf keine Steuerzeichen enthalten."},
        {FieldBox::Maturity, &FieldBoxes::maturity, "1200",
         "„Reifezahl (FAO/S)“ muss eine ganze Zahl von 100 bis 999 sein."},
        {FieldBox::Sown, &FieldBoxes::sown, "31.02.2026",
         "„Aussaat“: „31.02.2026“ ist kein Datum; bitte Tag, Monat und Jahr wie 01.05.2026 eingeben."},
        {FieldBox::Area, &FieldBoxes::area, "abc", "„Fläche (ha)“: „abc“ ist keine Zahl."},
        {FieldBox::Latitude, &FieldBoxes::latitude, "91", "„Breite (°)“ muss zwischen -90 und 90 liegen."},
        {FieldBox::Longitude, &FieldBoxes::longitude, "8,x", "„Länge (°)“: „8,x“ ist keine Zahl."},
        {FieldBox::Notes, &FieldBoxes::notes, "nass\a",
         "„Notizen“ darf außer Tabulatoren und Zeilenumbrüchen keine Steuerzeichen enthalten."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::uint64_t revision = season.revision();
        FieldBoxes typed = *season.detailsOf(id);
        typed.*c.text = c.typed;
        const SeasonEffects e = season.editField(id, typed);
        ASSERT_TRUE(e.refusal);
        EXPECT_EQ(*e.refusal, c.refusal);
        EXPECT_EQ(e.refusedBox, c.box);
        EXPECT_TRUE(e.writes.empty());
        EXPECT_EQ(e.message, "");
        EXPECT_EQ(season.revision(), revision);
        EXPECT_EQ(*season.records().field(id), before);
    }
    // Another field's name is the topmost box's refusal, before a box below
    // it is wrong too, and a name given back with spaces is the same name;
    // the field's own name, kept, is no refusal whatever is wrong below.
    const struct {
        const char* name;
        const char* area;
        FieldBox box;
    } together[] = {
        {"Südhang", "abc", FieldBox::Name},
        {" Südhang ", "-1", FieldBox::Name},
        {"Nordschlag", "abc", FieldBox::Area},
        {"Westfeld", "abc", FieldBox::Area},
    };
    for (const auto& t : together) {
        SCOPED_TRACE(t.name);
        FieldBoxes typed = *season.detailsOf(id);
        typed.name = t.name;
        typed.area = t.area;
        const SeasonEffects e = season.editField(id, typed);
        ASSERT_TRUE(e.refusal);
        EXPECT_EQ(e.refusedBox, t.box);
        EXPECT_EQ(*season.records().field(id), before);
    }
    // A refusal not about one box names none.
    EXPECT_EQ(season.editField("no-such-id", *season.detailsOf(id)).refusedBox, std::nullopt);
    EXPECT_FALSE(season.editField(id, *season.detailsOf(id)).refusedBox);
}

}  // namespace
}  // namespace talvenor
