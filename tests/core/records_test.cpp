#include "records/records.h"

#include "numbers/failure.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace talvenor {
namespace {

// The engine lives inside the returned function, so successive calls advance it, while a new
// function from the same seed starts over. The C++ standard fixes the output of mt19937_64, which
// keeps the sequence equal on every platform.
RandomWords seeded(std::uint64_t seed)
{
    return [engine = std::mt19937_64(seed)]() mutable { return engine(); };
}

// Leaves the id unset: saveSample returns the one it was stored under, and tests of insertSample
// set their own.
Sample sampleOn(const std::string& fieldId, CivilDate date, double dryMatter)
{
    Sample s;
    s.fieldId = fieldId;
    s.date = date;
    s.panel = Panel::Trockenmasse;
    s.snapshot = "Talvenor-Sitzung 1\n";
    s.figures.dryYield = 180.5;
    s.figures.dryMatter = dryMatter;
    s.figures.plants = 14;
    return s;
}

class RecordsTest : public ::testing::Test {
protected:
    // Must stay declared before the two ids, because members are initialised in declaration order
    // and both ids come from calls on it.
    Records records{seeded(7)};
    std::string north = records.addField({.name = "Nordschlag", .variety = "LG 31.207"});
    std::string south = records.addField({.name = "Südhang"});
};

TEST(Uuid, IsVersionFourAndFollowsTheSeed)
{
    const auto random = seeded(1);
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const auto id = uuidV4(random);
        ASSERT_TRUE(isUuid(id)) << id;
        // Index 14 follows two hyphens (8 + 1 + 4 + 1) and holds the version digit. Index 19 holds
        // the variant, whose top bits 10 allow just 8, 9, a or b.
        EXPECT_EQ(id[14], '4');
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 1000u);
    EXPECT_EQ(uuidV4(seeded(1)), uuidV4(seeded(1)));
    // The right length of 36 but no hyphens; the next one has its hyphens but upper-case digits.
    EXPECT_FALSE(isUuid("0123456789abcdef0123456789abcdef0123"));
    EXPECT_FALSE(isUuid("01234567-89AB-4def-8123-456789abcdef"));
}

TEST_F(RecordsTest, FieldsAreNamedUniquely)
{
    EXPECT_EQ(records.field(north)->variety, "LG 31.207");
    // A name changes with the field's details.
    const auto renamed = [&](const std::string& id, const std::string& name) {
        Field f = records.field(id) ? *records.field(id) : Field{.id = id};
        f.name = name;
        records.updateField(f);
    };
    renamed(north, "Nordschlag 2");
    EXPECT_EQ(records.field(north)->name, "Nordschlag 2");
    const struct {
        std::string id, name, message;
    } refused[] = {
        {north, "Südhang", "Ein Feld namens „Südhang“ gibt es schon."},
        {north, "  ", "Das Feld braucht einen Namen."},
        {north, std::string("A\0B", 3), "Der Name des Felds darf keine Steuerzeichen enthalten."},
        {north, "Nord\tschlag", "Der Name des Felds darf keine Steuerzeichen enthalten."},
        {north, "Nord\u0085", "Der Name des Felds darf keine Steuerzeichen enthalten."},
        {"fehlt", "Neu", "Das Feld gibt es nicht."},
    };
    for (const auto& r : refused) {
        try {
            renamed(r.id, r.name);
            ADD_FAILURE() << r.name;
        } catch (const Failure& f) {
            EXPECT_EQ(f.message, r.message);
        }
    }
    EXPECT_EQ(records.field(north)->name, "Nordschlag 2");
    EXPECT_THROW(records.addField({.name = "Südhang"}), Failure);
    EXPECT_THROW(records.addField({.name = "X", .sown = CivilDate{2026, 2, 30}}), Failure);
    EXPECT_EQ(records.fieldCount(), 2u);
}

TEST_F(RecordsTest, SamplesListInDateOrderAndTheLatestSummarises)
{
    const auto late = records.saveSample(sampleOn(north, {2026, 9, 5}, 30));
    const auto early = records.saveSample(sampleOn(north, {2026, 9, 1}, 28));
    // Shares its date with the first sample saved, so the order of saving decides: it lists after
    // that one and counts as the field's last sample.
    const auto sameDay = records.saveSample(sampleOn(north, {2026, 9, 5}, 30.4));
    const auto samples = records.samplesOf(north);
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_EQ(samples[0].id, early);
    EXPECT_EQ(samples[1].id, late);
    EXPECT_EQ(samples[2].id, sameDay);  // the same day: in the order saved

    const auto list = records.fieldsWithLastSample();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].field.name, "Nordschlag");
    ASSERT_TRUE(list[0].last);
    EXPECT_EQ(list[0].last->id, sameDay);
    EXPECT_EQ(list[0].last->figures.dryMatter, 30.4);
    EXPECT_EQ(list[1].field.name, "Südhang");
    EXPECT_FALSE(list[1].last);

    EXPECT_THROW(records.saveSample(sampleOn("fehlt", {2026, 9, 1}, 28)), Failure);
    EXPECT_THROW(records.saveSample(sampleOn(north, {2026, 13, 1}, 28)), Failure);
    EXPECT_EQ(records.sampleCount(), 3u);
}

TEST_F(RecordsTest, MoveAndDeleteWithUndo)
{
    const auto first = records.saveSample(sampleOn(north, {2026, 9, 1}, 28));
    const auto second = records.saveSample(sampleOn(north, {2026, 9, 5}, 30));
    // Changes the field the sample belongs to and keeps its id. The later undo must therefore
    // bring it back to the south field, not to the north one where it was saved.
    records.moveSample(second, south);
    EXPECT_EQ(records.samplesOf(north).size(), 1u);
    EXPECT_EQ(records.samplesOf(south).at(0).id, second);
    EXPECT_THROW(records.moveSample(second, "fehlt"), Failure);
    EXPECT_THROW(records.moveSample("fehlt", north), Failure);

    EXPECT_FALSE(records.canUndoDelete());
    records.deleteSample(first);
    records.deleteSample(second);
    EXPECT_EQ(records.sampleCount(), 0u);
    EXPECT_FALSE(records.fieldsWithLastSample()[0].last);
    // Undo works backwards: the sample deleted last returns first. Once both are back, a further
    // undo throws.
    EXPECT_EQ(records.undoDelete().id, second);
    EXPECT_EQ(records.undoDelete().id, first);
    EXPECT_FALSE(records.canUndoDelete());
    EXPECT_THROW(records.undoDelete(), Failure);
    EXPECT_EQ(records.samplesOf(south).at(0).id, second);  // back where it was
    EXPECT_EQ(records.samplesOf(north).at(0).id, first);
    EXPECT_THROW(records.deleteSample("fehlt"), Failure);
}

// Read anew from the store after another window wrote to it: what was
// deleted here can still be brought back.
TEST_F(RecordsTest, ForgettingTheLoadedKeepsTheUndo)
{
    const auto first = records.saveSample(sampleOn(north, {2026, 9, 1}, 28));
    // A copy taken before forgetLoaded empties the records. Inserting these fields again keeps
    // their ids, so the restored sample still finds its field under north.
    const std::vector<Field> fields = records.allFields();
    records.deleteSample(first);
    records.forgetLoaded();
    EXPECT_EQ(records.fieldCount(), 0u);
    for (const Field& f : fields)
        records.insertField(f);
    ASSERT_TRUE(records.canUndoDelete());
    EXPECT_EQ(records.undoDelete().id, first);
    EXPECT_EQ(records.samplesOf(north).size(), 1u);
}

TEST_F(RecordsTest, InsertKeepsIdsAndLeavesKnownOnesAlone)
{
    Sample s = sampleOn(north, {2026, 9, 1}, 28);
    s.id = "00000000-0000-4000-8000-000000000001";
    EXPECT_TRUE(records.insertSample(s));
    s.figures.dryMatter = 99;
    // A known id is refused by returning false, not by throwing, and the stored sample keeps its
    // 28 instead of taking the 99.
    EXPECT_FALSE(records.insertSample(s));
    EXPECT_EQ(records.sample(s.id)->figures.dryMatter, 28);
    EXPECT_FALSE(records.insertField({.id = north, .name = "Anders"}));
    EXPECT_EQ(records.field(north)->name, "Nordschlag");
    ASSERT_EQ(records.allFields().size(), 2u);
    EXPECT_EQ(records.allFields()[0].id, north);
}

}  // namespace
}  // namespace talvenor
