// The field list's entries the page keeps beside the records: written and
// read back, refused where the program cannot have written them, giving the
// list the records give, and carried by each act that changes a field's row.
#include "fields/field_list.h"
#include "fields/field_list_entry.h"
#include "fields/season.h"
#include "support/sample_examples.h"

#include <gtest/gtest.h>

#include <random>

namespace talvenor {
namespace {

const RegionalSettings german = RegionalSettings::german();

RandomWords seeded(std::uint64_t seed)
{
    return [engine = std::mt19937_64(seed)]() mutable { return engine(); };
}

// Fields of every kind the list shows: the target reached, a day forecast,
// the DM falling (no forecast), figures without DM, no sample at all, and
// two fields of one name.
Records season()
{
    Records r{seeded(3)};
    const std::string early = r.addField({.name = "Früh", .variety = "LG 30.215"});
    const std::string middle = r.addField({.name = "Mittel"});
    const std::string late = r.addField({.name = "Spät", .variety = "Amarok"});
    const std::string falling = r.addField({.name = "Fallend"});
    r.addField({.name = "Ohne"});
    const std::string fresh = r.addField({.name = "Frisch"});
    const std::string schlag9 = r.addField({.name = "Schlag 9"});
    r.addField({.name = "Schlag 10"});
    const std::string umlaut = r.addField({.name = "Über der Aue"});
    r.saveSample(testing::dryMatterSample(early, {2026, 8, 28}, 33));
    r.saveSample(testing::dryMatterSample(middle, {2026, 8, 20}, 27));
    r.saveSample(testing::dryMatterSample(middle, {2026, 9, 1}, 30));
    r.saveSample(testing::dryMatterSample(late, {2026, 9, 1}, 25));
    r.saveSample(testing::dryMatterSample(late, {2026, 9, 3}, 26.5));
    r.saveSample(testing::dryMatterSample(falling, {2026, 9, 1}, 30));
    r.saveSample(testing::dryMatterSample(falling, {2026, 9, 5}, 28));
    r.saveSample(testing::freshMassSample(fresh, {2026, 9, 3}, "597,3", 14));
    r.saveSample(testing::dryMatterSample(schlag9, {2026, 9, 3}, 29));
    r.saveSample(testing::freshMassSample(schlag9, {2026, 9, 3}, "601,0", 12));  // the same day, saved later
    r.saveSample(testing::dryMatterSample(umlaut, {2026, 9, 2}, 31.5));
    return r;
}

TEST(FieldListEntry, EachFieldsEntryIsReadBackAsItWasWritten)
{
    const Records r = season();
    const auto entries = fieldListEntries(r, 32, german);
    ASSERT_EQ(entries.size(), r.fieldCount());
    for (const auto& [id, e] : entries) {
        SCOPED_TRACE(r.field(id)->name);
        EXPECT_EQ(e.fieldId, id);
        EXPECT_EQ(e.samples, r.samplesOf(id).size());
        const std::string text = writeFieldListEntry(e);
        EXPECT_EQ(readFieldListEntry(text), e) << text;
        // One field's entry made alone is the one made with all the others.
        EXPECT_EQ(fieldListEntry(id, r.samplesOf(id), 32, german), e);
    }
    // Made for many fields at once (an archive's batch) as for each alone.
    std::set<std::string> ids;
    for (const auto& [id, e] : entries)
        ids.insert(id);
    StoredListEntries stored;
    std::map<std::string, FieldListEntry> updated;
    for (const FieldListEntry& e : stored.update(r, ids, german))
        updated.emplace(e.fieldId, e);
    EXPECT_EQ(updated, entries);
    // Every way of reaching the target is among them.
    std::set<FieldListEntry::Target> kinds;
    for (const auto& [id, e] : entries)
        kinds.insert(e.target);
    EXPECT_TRUE(kinds.contains(FieldListEntry::Target::None));
    EXPECT_TRUE(kinds.contains(FieldListEntry::Target::Reached));
    EXPECT_TRUE(kinds.contains(FieldListEntry::Target::On));
}

TEST(FieldListEntry, RefusesWhatTheProgramCannotHaveWritten)
{
    const std::string id = "0f8f6d1e-3b1a-4c2e-9a55-8d7f1c2b3a4d";
    const FieldListEntry good{.fieldId = id,
                              .samples = 2,
                              .last = CivilDate{2026, 9, 1},
                              .dryMatter = "30,0 %",
                              .figures = "TM 30,0 %",
                              .target = FieldListEntry::Target::On,
                              .targetDay = 20700};
    const std::string text = writeFieldListEntry(good);
    ASSERT_EQ(readFieldListEntry(text), good);
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    const struct {
        const char* why;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"another format", replaced("Feldzeile 1", "Feldzeile 2")},
        {"no line break at the end", text.substr(0, text.size() - 1)},
        {"CR LF", replaced("\n", "\r\n")},
        {"a line more", text + "Mehr 1\n"},
        {"a line less", replaced("TM 30,0 %\n", "")},
        {"lines swapped", replaced("TM 30,0 %\nKennzahlen TM 30,0 %", "Kennzahlen TM 30,0 %\nTM 30,0 %")},
        {"no id", replaced(id, "Feld 7")},
        {"an id in capitals", replaced(id, "0F8F6D1E-3B1A-4C2E-9A55-8D7F1C2B3A4D")},
        {"a count not a number", replaced("Proben 2", "Proben zwei")},
        {"a count with a sign", replaced("Proben 2", "Proben +2")},
        {"a count with a leading zero", replaced("Proben 2", "Proben 02")},
        {"a negative count", replaced("Proben 2", "Proben -2")},
        {"a count too large", replaced("Proben 2", "Proben 99999999999")},
        {"a date not ISO", replaced("2026-09-01", "01.09.2026")},
        {"a date that is none", replaced("2026-09-01", "2026-02-30")},
        {"samples without a day", replaced("Letzte 2026-09-01", "Letzte -")},
        {"a day without samples", replaced("Proben 2", "Proben 0")},
        {"a control character", replaced("TM 30,0 %\n", "TM 30,0\x01%\n")},
        {"a C1 control", replaced("TM 30,0 %\n", "TM 30,0\xC2\x85%\n")},
        {"no UTF-8", replaced("TM 30,0 %\n", "TM 30,0 \xFF\n")},
        {"a text too long", replaced("Kennzahlen TM 30,0 %", "Kennzahlen " + std::string(500, 'x'))},
        {"no figures for a sample", replaced("Kennzahlen TM 30,0 %", "Kennzahlen ")},
        {"another kind of target", replaced("Ziel bis", "Ziel am")},
        {"a target without a day", replaced("Ziel bis 20700", "Ziel bis")},
        {"a target day not a number", replaced("Ziel bis 20700", "Ziel bis 2O700")},
        {"a target day too far", replaced("Ziel bis 20700", "Ziel bis 99999999999")},
        {"two spaces", replaced("Ziel bis", "Ziel  bis")},
        {"a key in other case", replaced("Ziel", "ziel")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(readFieldListEntry(c.text), std::nullopt) << c.text;
    }
    // A field without samples, and so without a forecast.
    const FieldListEntry none{.fieldId = id};
    EXPECT_EQ(readFieldListEntry(writeFieldListEntry(none)), none);
    std::string forecastWithout = writeFieldListEntry(none);
    forecastWithout.replace(forecastWithout.find("Ziel -"), 6, "Ziel bis 20700");
    EXPECT_EQ(readFieldListEntry(forecastWithout), std::nullopt);
}

TEST(FieldListEntry, TheListFromTheEntriesIsTheListFromTheRecords)
{
    const Records r = season();
    std::map<std::string, FieldListEntry> read;
    for (const auto& [id, e] : fieldListEntries(r, 32, german))
        read.emplace(id, *readFieldListEntry(writeFieldListEntry(e)));
    const FieldList fromRecords(r, 32, german);
    const FieldList fromEntries(r.allFields(), read, german);
    for (const FieldOrder order : {FieldOrder::Name, FieldOrder::LastSample, FieldOrder::TargetDate})
        for (const char* search : {"", "schlag", "ü", "amarok", "t", "nichts"}) {
            SCOPED_TRACE(search);
            EXPECT_EQ(fromEntries.rows(search, order), fromRecords.rows(search, order));
        }
    EXPECT_EQ(fromEntries.rows("", FieldOrder::Name).size(), r.fieldCount());

    // A field without an entry is listed, as one without samples.
    const std::string without = r.allFields()[0].id;
    read.erase(without);
    const auto rows = FieldList(r.allFields(), read, german).rows("", FieldOrder::Name);
    const auto row =
        std::find_if(rows.begin(), rows.end(), [&](const FieldListRow& x) { return x.fieldId == without; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(*row, (FieldListRow{without, "Früh", "LG 30.215", "", "", "", ""}));
}

// Each act carries the entries of the fields whose row it changes, and no
// others.
TEST(FieldListEntry, EachActWritesTheEntriesOfTheFieldsItChanged)
{
    Season s{seeded(9)};
    StoredListEntries stored;
    const auto sampleOn = [](int day, double dm) {
        return testing::dryMatterSample("", {2026, 9, static_cast<unsigned>(day)}, dm);
    };
    const auto written = [&](const SeasonEffects& e) {
        EXPECT_FALSE(e.refusal) << *e.refusal;
        std::vector<std::pair<std::string, std::size_t>> names;
        for (const FieldListEntry& entry : stored.afterAct(s.records(), e.writes, german))
            names.emplace_back(s.records().field(entry.fieldId)->name, entry.samples);
        std::sort(names.begin(), names.end());
        return names;
    };
    using Written = std::vector<std::pair<std::string, std::size_t>>;

    const SeasonEffects first = s.saveSample("Nord", sampleOn(1, 27), german);
    EXPECT_EQ(written(first), (Written{{"Nord", 1}}));
    const std::string nord = first.fieldId;
    EXPECT_EQ(written(s.saveSample("Nord", sampleOn(5, 29), german)), (Written{{"Nord", 2}}));
    const SeasonEffects south = s.saveSample("Süd", sampleOn(3, 31), german);
    EXPECT_EQ(written(south), (Written{{"Süd", 1}}));

    // Moved: both fields.
    // (The field the sample left is the act's own to name.)
    const SeasonEffects toNord = s.moveSample(south.sampleId, "Nord", german);
    EXPECT_EQ(toNord.writes.fieldLeft, south.fieldId);
    EXPECT_EQ(written(toNord), (Written{{"Nord", 3}, {"Süd", 0}}));
    // Moved to a new field: made, and the one it left.
    const SeasonEffects toNew = s.moveSample(south.sampleId, "West", german);
    EXPECT_EQ(toNew.writes.fieldLeft, nord);
    EXPECT_EQ(written(toNew), (Written{{"Nord", 2}, {"West", 1}}));
    // Deleted, and back.
    const SeasonEffects deleted = s.deleteSample(south.sampleId);
    EXPECT_EQ(deleted.writes.fieldLeft, toNew.fieldId);
    EXPECT_EQ(written(deleted), (Written{{"West", 0}}));
    EXPECT_EQ(written(s.undoDelete()), (Written{{"West", 1}}));
    // The details edited: the field's own, as it is now.
    auto boxes = *s.detailsOf(nord);
    boxes.variety = "LG 30.215";
    EXPECT_EQ(written(s.editField(nord, boxes)), (Written{{"Nord", 2}}));
    // A refused act writes nothing.
    const SeasonEffects refused = s.moveSample("kein-id", "Nord", german);
    EXPECT_TRUE(refused.refusal);
    EXPECT_EQ(stored.afterAct(s.records(), refused.writes, german).size(), 0u);

    // Read back by another side, the entries give the records' list.
    std::vector<std::string> keys, texts;
    for (const auto& [id, e] : stored.entries()) {
        keys.push_back(id);
        texts.push_back(writeFieldListEntry(e));
    }
    StoredListEntries again;
    again.read(keys, texts);
    EXPECT_EQ(again.entries(), stored.entries());
    EXPECT_EQ(again.updateAll(s.records(), german).size(), 0u);
    EXPECT_EQ(FieldList(s.records().allFields(), again.entries(), german).rows("", FieldOrder::Name),
              FieldList(s.records(), 32, german).rows("", FieldOrder::Name));
}

// What the store holds that the records do not say is mended once all the
// samples are read: an unreadable entry, a stale one, one missing; the
// right ones are left alone.
TEST(FieldListEntry, AllSamplesReadMendTheEntriesThatDisagree)
{
    const Records r = season();
    const auto right = fieldListEntries(r, 32, german);
    const auto named = [&](const std::string& name) {
        for (const auto& [id, e] : right)
            if (r.field(id)->name == name)
                return e;
        return FieldListEntry{};
    };
    const FieldListEntry damaged = named("Früh"), missing = named("Ohne"), elsewhere = named("Spät");
    FieldListEntry stale = named("Mittel");
    stale.samples += 1;
    // The right entry of one field, but kept under another key.
    std::vector<std::string> keys = {damaged.fieldId, stale.fieldId, missing.fieldId},
                             texts = {writeFieldListEntry(damaged).substr(3), writeFieldListEntry(stale),
                                      writeFieldListEntry(elsewhere)};
    for (const auto& [id, e] : right)
        if (id != damaged.fieldId && id != stale.fieldId && id != missing.fieldId && id != elsewhere.fieldId) {
            keys.push_back(id);
            texts.push_back(writeFieldListEntry(e));
        }
    keys.push_back("kein-Feld");
    texts.push_back("kein Eintrag");
    StoredListEntries stored;
    stored.read(keys, texts);
    EXPECT_EQ(stored.entries().size(), right.size() - 3);
    std::set<std::string> mended;
    for (const FieldListEntry& e : stored.updateAll(r, german))
        mended.insert(e.fieldId);
    EXPECT_EQ(mended, (std::set<std::string>{damaged.fieldId, stale.fieldId, missing.fieldId, elsewhere.fieldId}));
    EXPECT_EQ(stored.entries(), right);
    EXPECT_EQ(stored.updateAll(r, german).size(), 0u);
}

}  // namespace
}  // namespace talvenor
