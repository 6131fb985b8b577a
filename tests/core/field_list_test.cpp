// The field list an advisor with many fields searches and sorts.
#include "fields/field_list.h"
#include "fields/field_forecast.h"
#include "support/sample_examples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace talvenor {
namespace {

const RegionalSettings german = RegionalSettings::german();

RandomWords seeded(std::uint64_t seed)
{
    return [engine = std::mt19937_64(seed)]() mutable { return engine(); };
}

std::vector<std::string> namesOf(const std::vector<FieldListRow>& rows)
{
    std::vector<std::string> names;
    for (const FieldListRow& r : rows)
        names.push_back(r.name);
    return names;
}

TEST(FieldList, SearchFindsEveryWordInTheNameOrTheVarietyWhateverItsCaseOrUmlaut)
{
    Records r{seeded(1)};
    r.addField({.name = "Südhang", .variety = "LG 31.207"});
    r.addField({.name = "Nordschlag", .variety = "P 8000"});
    r.addField({.name = "Straße am Bach"});
    r.addField({.name = "Schlag 10"});
    r.addField({.name = "Über der Aue", .variety = "Amarok"});
    const FieldList list(r, 32, german);
    const struct {
        const char* search;
        std::vector<std::string> found;
    } cases[] = {
        {"", {"Nordschlag", "Schlag 10", "Straße am Bach", "Südhang", "Über der Aue"}},
        {"   ", {"Nordschlag", "Schlag 10", "Straße am Bach", "Südhang", "Über der Aue"}},
        {"süd", {"Südhang"}},
        {"SÜD", {"Südhang"}},
        {"Sud", {"Südhang"}},
        {"su\u0308d", {"Südhang"}},  // ü as u and a combining diaeresis
        {"hang", {"Südhang"}},
        {"strasse", {"Straße am Bach"}},
        {"STRAẞE", {"Straße am Bach"}},
        {"über", {"Über der Aue"}},
        {"amarok", {"Über der Aue"}},  // the variety
        {"lg 31", {"Südhang"}},
        {"süd lg", {"Südhang"}},  // one word in the name, one in the variety
        {"schlag", {"Nordschlag", "Schlag 10"}},
        {"schlag 1", {"Schlag 10"}},
        {"schlag p", {"Nordschlag"}},
        {"gp", {}},  // never across the name and the variety
        {"west", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        EXPECT_EQ(namesOf(list.rows(c.search, FieldOrder::Name)), c.found);
    }
}

// Folding: a byte that is no UTF-8 stays itself and never becomes a letter
// to be found; the case pairs of Latin, Greek and Cyrillic fold.
TEST(FieldList, FoldsTheCaseOfLatinGreekAndCyrillicAndLeavesStrayBytes)
{
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"Nord", "nord"},
        {"\xC3", "\xC3"},  // the lead of "Ã" alone
        {"\xFF\xFE", "\xFF\xFE"},  // no UTF-8 at all
        {"A\xE4"
         "B",
         "a\xE4"
         "b"},  // ä in Latin-1
        {"ÄÖÜ Straße ẞ", "aou strasse ss"},
        {"ŁÓDŹ", "lodz"},
        {"ǍǄǅ ẠỲ", "ǎǆǆ ạỳ"},
        {"ΑΘΉΝΑ Άρτα ΣΟΦΌΣ", "αθηνα αρτα σοφοσ"},
        {"МОСКВА Ёлка ЇЖАК Ґ Ӂ Ԁ", "москва елка їжак ґ ӂ ԁ"},
        {"中文 ☀", "中文 ☀"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(foldedForSearch(c.text), c.folded);
    }

    Records r{seeded(3)};
    r.addField({.name = "Ärger"});
    r.addField({.name = "Поле Север"});
    r.addField({.name = "Χωράφι"});
    const FieldList list(r, 32, german);
    EXPECT_EQ(namesOf(list.rows("\xC3", FieldOrder::Name)), std::vector<std::string>{});
    EXPECT_EQ(namesOf(list.rows("ПОЛЕ север", FieldOrder::Name)), std::vector<std::string>{"Поле Север"});
    EXPECT_EQ(namesOf(list.rows("ΧΩΡΑΦΙ", FieldOrder::Name)), std::vector<std::string>{"Χωράφι"});
}

TEST(FieldList, ByNameInGermanOrderWithNumbersByValue)
{
    Records r{seeded(2)};
    const std::vector<std::string> expected = {"Acker",      "Äußeres Feld", "Mueller",   "Muller",   "Müller",
                                               "Ober",       "Öde",          "Schlag 09", "Schlag 9", "Schlag 10",
                                               "Schlag 100", "über",         "Ufer",      "Zwiebel"};
    std::vector<std::string> added = expected;
    std::shuffle(added.begin(), added.end(), std::mt19937(7));
    for (const std::string& name : added)
        r.addField({.name = name});
    EXPECT_EQ(namesOf(fieldList(r, "", FieldOrder::Name, 32, german)), expected);
}

// Each row with the texts a shell shows; by the latest sample newest first,
// by the target's day earliest first, the fields without last, by name.
TEST(FieldList, SortsByTheLatestSampleAndByTheDayTheTargetIsReached)
{
    Records r{seeded(3)};
    const std::string early = r.addField({.name = "Früh", .variety = "LG 30.215"});
    const std::string middle = r.addField({.name = "Mittel"});
    const std::string late = r.addField({.name = "Spät"});
    const std::string falling = r.addField({.name = "Fallend"});
    r.addField({.name = "Ohne"});
    const std::string fresh = r.addField({.name = "Frisch"});
    r.saveSample(testing::dryMatterSample(early, {2026, 8, 28}, 33));
    r.saveSample(testing::dryMatterSample(middle, {2026, 8, 20}, 27));
    r.saveSample(testing::dryMatterSample(middle, {2026, 9, 1}, 30));
    r.saveSample(testing::dryMatterSample(late, {2026, 9, 1}, 25));
    r.saveSample(testing::dryMatterSample(falling, {2026, 9, 1}, 30));
    r.saveSample(testing::dryMatterSample(falling, {2026, 9, 5}, 28));
    r.saveSample(testing::freshMassSample(fresh, {2026, 9, 3}, "597,3", 14));

    const FieldList list(r, 32, german);
    EXPECT_EQ(namesOf(list.rows("", FieldOrder::LastSample)),
              (std::vector<std::string>{"Fallend", "Frisch", "Mittel", "Spät", "Früh", "Ohne"}));
    const auto byTarget = list.rows("", FieldOrder::TargetDate);
    EXPECT_EQ(namesOf(byTarget), (std::vector<std::string>{"Früh", "Mittel", "Spät", "Fallend", "Frisch", "Ohne"}));
    // The search keeps the order it narrows.
    EXPECT_EQ(namesOf(list.rows("t", FieldOrder::TargetDate)), (std::vector<std::string>{"Mittel", "Spät"}));

    const auto row = [&](const std::string& name) {
        return *std::find_if(byTarget.begin(), byTarget.end(), [&](const FieldListRow& x) { return x.name == name; });
    };
    EXPECT_EQ(row("Früh"), (FieldListRow{early, "Früh", "LG 30.215", "28.08.2026", "33,0 %", "TM 33,0 %", "erreicht"}));
    EXPECT_EQ(row("Frisch"), (FieldListRow{fresh, "Frisch", "", "03.09.2026", "", "597,3 dt/ha · 14 Pflanzen", ""}));
    EXPECT_EQ(row("Ohne").lastDate, "");
    EXPECT_EQ(row("Fallend").targetDate, "");
    // The day the field's view forecasts.
    for (const char* name : {"Mittel", "Spät"}) {
        SCOPED_TRACE(name);
        const FieldListRow x = row(name);
        ASSERT_EQ(x.targetDate.size(), 10u);
        EXPECT_NE(forecastLine(r, x.fieldId, 32, german).find("am " + x.targetDate + " ("), std::string::npos)
            << forecastLine(r, x.fieldId, 32, german);
    }
    // Another target, another day.
    EXPECT_NE(FieldList(r, 34, german).rows("Früh", FieldOrder::Name)[0].targetDate, "erreicht");
}

}  // namespace
}  // namespace talvenor
