#include "export/windows1252.h"
#include "numbers/civil_date.h"
#include "plan/plan_texts.h"
#include "plan/plan_view.h"
#include "text/slots.h"
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace talvenor {
namespace {

// Monday, 14 September 2026.
const std::int64_t d0 = daysFromCivil({2026, 9, 14});

const RegionalSettings german = RegionalSettings::german();

PlanCandidate field(const std::string& name, double area, std::int64_t target, std::int64_t upper, double yield)
{
    PlanCandidate c;
    c.name = name;
    c.area = area;
    c.targetDay = target;
    c.upperDay = upper;
    c.yield = yield;
    return c;
}

PlanView view(const std::vector<PlanCandidate>& candidates, const std::string& capacity = "",
              const RegionalSettings& settings = german)
{
    PlanView v = planView(candidates, capacity, settings);
    if (v.refusal)
        ADD_FAILURE() << *v.refusal;
    return v;
}

struct Day {
    std::string day;
    std::vector<std::string> fields;
    std::string area, tonnes, mark;
    bool operator==(const Day&) const = default;
};

std::vector<Day> days(const PlanView& v)
{
    std::vector<Day> out;
    for (const auto& d : v.days)
        out.push_back({d.day, d.fields, d.area, d.tonnes, d.mark});
    return out;
}

std::ostream& operator<<(std::ostream& os, const Day& d)
{
    os << d.day << " [";
    for (const auto& f : d.fields)
        os << f << "|";
    return os << "] " << d.area << " ha " << d.tonnes << " t " << d.mark;
}

struct FieldRow {
    std::string name, area, window, chopped, tonnes, mark;
    bool operator==(const FieldRow&) const = default;
};

std::vector<FieldRow> fieldRows(const PlanView& v)
{
    std::vector<FieldRow> out;
    for (const auto& f : v.fields)
        out.push_back({f.name, f.area, f.window, f.chopped, f.tonnes, f.mark});
    return out;
}

std::ostream& operator<<(std::ostream& os, const FieldRow& f)
{
    return os << f.name << " " << f.area << " " << f.window << " " << f.chopped << " " << f.tonnes << " " << f.mark;
}

// The plan's day and field tables, its summary and its marks, for the cases
// the advisor meets: fields that fit, one that misses its window, two ready
// the same day, a chopper left idle, a field over more than one day.
TEST(PlanView, TablesSummaryAndMarks)
{
    const struct Case {
        const char* what;
        std::vector<PlanCandidate> candidates;
        std::string capacity;
        std::vector<Day> days;
        std::vector<FieldRow> fields;
        std::string summary;
    } cases[] = {
        {"three fields that fit",
         {field("Nord", 8, d0, d0 + 6, 500), field("Mitte", 5, d0 + 1, d0 + 7, 450),
          field("Süd", 6, d0 + 2, d0 + 8, 400)},
         "",
         {{"Mo 14.09.2026", {"Nord 8 ha"}, "8", "400", ""},
          {"Di 15.09.2026", {"Mitte 5 ha"}, "5", "225", ""},
          {"Mi 16.09.2026", {"Süd 6 ha"}, "6", "240", ""}},
         {{"Nord", "8", "14.09.–20.09.2026", "14.09.2026", "400", ""},
          {"Mitte", "5", "15.09.–21.09.2026", "15.09.2026", "225", ""},
          {"Süd", "6", "16.09.–22.09.2026", "16.09.2026", "240", ""}},
         "3 Felder, 19 ha, 865 t Frischmasse, 14.09.–16.09.2026; kein Tag ohne Häckseln; kein Feld nach 35 % TM."},
        {"one that misses its window",
         {field("A", 15, d0, d0 + 1, 500), field("B", 15, d0, d0 + 1, 500)},
         "10",
         {{"Mo 14.09.2026", {"A 10 ha"}, "10", "500", ""},
          {"Di 15.09.2026", {"A 5 ha", "B 5 ha"}, "10", "500", ""},
          {"Mi 16.09.2026", {"B 10 ha"}, "10", "500", "nach 35 % TM"}},
         {{"A", "15", "14.09.–15.09.2026", "14.09.–15.09.2026", "750", ""},
          {"B", "15", "14.09.–15.09.2026", "15.09.–16.09.2026", "750", "nach 35 % TM"}},
         "2 Felder, 30 ha, 1.500 t Frischmasse, 14.09.–16.09.2026; kein Tag ohne Häckseln; 1 Feld nach 35 % TM."},
        {"two ready the same day, the earlier 35 % day first",
         {field("Spät", 4, d0, d0 + 9, 400), field("Früh", 4, d0, d0 + 3, 400), field("Mittel", 4, d0, d0 + 5, 400)},
         "4",
         {{"Mo 14.09.2026", {"Früh 4 ha"}, "4", "160", ""},
          {"Di 15.09.2026", {"Mittel 4 ha"}, "4", "160", ""},
          {"Mi 16.09.2026", {"Spät 4 ha"}, "4", "160", ""}},
         {{"Früh", "4", "14.09.–17.09.2026", "14.09.2026", "160", ""},
          {"Mittel", "4", "14.09.–19.09.2026", "15.09.2026", "160", ""},
          {"Spät", "4", "14.09.–23.09.2026", "16.09.2026", "160", ""}},
         "3 Felder, 12 ha, 480 t Frischmasse, 14.09.–16.09.2026; kein Tag ohne Häckseln; kein Feld nach 35 % TM."},
        {"the chopper idle, hundredths of a hectare and tenths of a tonne",
         {field("Ost", 2.25, d0 + 3, d0 + 5, 433), field("West", 1.5, d0, d0 + 2, 480)},
         "12,5",
         {{"Mo 14.09.2026", {"West 1,5 ha"}, "1,5", "72", ""},
          {"Di 15.09.2026", {}, "0", "0", "Häcksler steht"},
          {"Mi 16.09.2026", {}, "0", "0", "Häcksler steht"},
          {"Do 17.09.2026", {"Ost 2,25 ha"}, "2,25", "97,4", ""}},
         {{"West", "1,5", "14.09.–16.09.2026", "14.09.2026", "72", ""},
          {"Ost", "2,25", "17.09.–19.09.2026", "17.09.2026", "97,4", ""}},
         "2 Felder, 3,75 ha, 169,4 t Frischmasse, 14.09.–17.09.2026; 2 Tage ohne Häckseln; kein Feld nach 35 % TM."},
        {"a field over three days at 7,5 ha, across the year's end",
         {field("Winter", 20, daysFromCivil({2026, 12, 30}), daysFromCivil({2027, 1, 5}), 300)},
         "7,5",
         {{"Mi 30.12.2026", {"Winter 7,5 ha"}, "7,5", "225", ""},
          {"Do 31.12.2026", {"Winter 7,5 ha"}, "7,5", "225", ""},
          {"Fr 01.01.2027", {"Winter 5 ha"}, "5", "150", ""}},
         {{"Winter", "20", "30.12.2026–05.01.2027", "30.12.2026–01.01.2027", "600", ""}},
         "1 Feld, 20 ha, 600 t Frischmasse, 30.12.2026–01.01.2027; kein Tag ohne Häckseln; kein Feld nach 35 % TM."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PlanView v = view(c.candidates, c.capacity);
        EXPECT_EQ(days(v), c.days);
        EXPECT_EQ(fieldRows(v), c.fields);
        EXPECT_EQ(v.summary, c.summary);
        EXPECT_EQ(v.title, "Ernteplan");
        EXPECT_TRUE(v.leftOut.empty());
        for (const auto& d : v.days) {
            EXPECT_EQ(d.idle, d.mark == "Häcksler steht");
            EXPECT_EQ(d.late, d.mark == "nach 35 % TM");
        }
        for (const auto& f : v.fields)
            EXPECT_EQ(f.late, !f.mark.empty());
    }
}

TEST(PlanView, CapacityAsTyped)
{
    const struct Case {
        std::string typed;
        RegionalSettings settings;
        double capacity;  // 0: refused
        std::string says;  // of the refusal, or the view's capacity line
    } cases[] = {
        {"", german, 10, "Häcksler: 10 ha am Tag"},
        {"  \t", german, 10, "Häcksler: 10 ha am Tag"},
        {"12,5", german, 12.5, "Häcksler: 12,5 ha am Tag"},
        {" 8 ", german, 8, "Häcksler: 8 ha am Tag"},
        {",5", german, 0.5, "Häcksler: 0,5 ha am Tag"},
        {"1,230", german, 1.23, "Häcksler: 1,23 ha am Tag"},
        {"200", german, 200, "Häcksler: 200 ha am Tag"},
        {"0,01", german, 0.01, "Häcksler: 0,01 ha am Tag"},
        {"12.5", RegionalSettings::fallback(), 12.5, "Häcksler: 12.5 ha am Tag"},
        {"12,5", RegionalSettings::fallback(), 12.5, "Häcksler: 12.5 ha am Tag"},
        {"0", german, 0, "muss über 0 und höchstens 200 ha am Tag liegen"},
        {"0,00", german, 0, "muss über 0"},
        {"-3", german, 0, "muss über 0"},
        {"−3", german, 0, "muss über 0"},
        {"200,01", german, 0, "höchstens 200 ha"},
        {"99999999999999999999", german, 0, "höchstens 200 ha"},
        {"abc", german, 0, "„abc“ ist keine Zahl"},
        {"12.5", german, 0, "„12.5“ ist keine Zahl"},
        {"1.200", german, 0, "keine Zahl"},
        {"1,2,3", german, 0, "keine Zahl"},
        {",", german, 0, "keine Zahl"},
        {"-", german, 0, "keine Zahl"},
        {"10 ha", german, 0, "keine Zahl"},
        {"1,234", german, 0, "mehr als zwei Nachkommastellen"},
        {"0,004", german, 0, "mehr als zwei Nachkommastellen"},
    };
    const std::vector<PlanCandidate> one = {field("Nord", 8, d0, d0 + 6, 500)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto r = chopperCapacity(c.typed, c.settings);
        const PlanView v = planView(one, c.typed, c.settings);
        if (c.capacity > 0) {
            ASSERT_TRUE(std::holds_alternative<double>(r)) << std::get<std::string>(r);
            EXPECT_EQ(std::get<double>(r), c.capacity);
            EXPECT_FALSE(v.refusal);
            EXPECT_EQ(v.capacity, c.says);
        } else {
            ASSERT_TRUE(std::holds_alternative<std::string>(r));
            const auto& refusal = std::get<std::string>(r);
            EXPECT_NE(refusal.find(c.says), std::string::npos) << refusal;
            EXPECT_NE(refusal.find("Häcksler"), std::string::npos) << refusal;
            EXPECT_TRUE(validUtf8(refusal));
            // Refused, the view shows nothing but the refusal.
            EXPECT_EQ(v.refusal, refusal);
            EXPECT_TRUE(v.days.empty() && v.fields.empty() && v.summary.empty() && v.capacity.empty() &&
                        v.legend.empty());
        }
    }
}

TEST(PlanView, FieldsLeftOutAndWhy)
{
    const std::string falling = "Keine Vorhersage: Die TM der Proben fällt mit steigender Temperatursumme.";
    std::vector<PlanCandidate> candidates = {field("Nord", 8, d0, d0 + 6, 500)};
    PlanCandidate ost = field("Ost", 0, d0, d0 + 6, 500);
    ost.area.reset();
    PlanCandidate sued;
    sued.name = "Süd";
    sued.area = 4;
    sued.noWindowWhy = falling;
    sued.weather = true;  // left out: its weather gives the plan nothing
    PlanCandidate west;
    west.name = "West";
    PlanCandidate ohne = west;
    ohne.name = "Ohne";
    ohne.noWindowWhy = falling;
    PlanCandidate halb = field("Halb", 3, d0, d0 + 6, 500);
    halb.upperDay.reset();
    PlanCandidate null = field("Null", 0, d0, d0 + 6, 500);
    PlanCandidate gross = field("Groß", 10000.5, d0, d0 + 6, 500);
    PlanCandidate winzig = field("Winzig", 0.004, d0, d0 + 6, 500);
    candidates.insert(candidates.end(), {ost, sued, west, ohne, halb, null, gross, winzig});

    const PlanView v = view(candidates);
    EXPECT_EQ(v.leftOut,
              (std::vector<std::string>{
                  "„Ost“: keine Fläche angegeben.",
                  "„Süd“: kein Erntefenster (Keine Vorhersage: Die TM der Proben fällt mit steigender "
                  "Temperatursumme).",
                  "„West“: keine Fläche angegeben und kein Erntefenster.",
                  "„Ohne“: keine Fläche angegeben und kein Erntefenster (Keine Vorhersage: Die TM der Proben "
                  "fällt mit steigender Temperatursumme).",
                  "„Halb“: kein Erntefenster.",
                  "„Null“: Die Fläche muss über 0 und höchstens 10000 ha liegen, angegeben sind 0 ha.",
                  "„Groß“: Die Fläche muss über 0 und höchstens 10000 ha liegen, angegeben sind 10000,5 ha.",
                  "„Winzig“: Die Fläche muss über 0 und höchstens 10000 ha liegen, angegeben sind 0,004 ha.",
              }));
    ASSERT_EQ(v.fields.size(), 1u);
    EXPECT_EQ(v.fields[0].name, "Nord");
    EXPECT_EQ(std::count(v.legend.begin(), v.legend.end(), "Wetterdaten: Deutscher Wetterdienst, CC BY 4.0"), 0);

    // None left to plan: the plan's refusal, and why each is left out.
    const std::vector<PlanCandidate> none(candidates.begin() + 1, candidates.end());
    const PlanView empty = planView(none, "", german);
    ASSERT_TRUE(empty.refusal);
    EXPECT_EQ(*empty.refusal, "Der Ernteplan braucht mindestens ein Feld.");
    EXPECT_EQ(empty.leftOut, v.leftOut);
    EXPECT_TRUE(empty.days.empty() && empty.fields.empty() && empty.summary.empty());
    const PlanView nothing = planView({}, "", german);
    EXPECT_EQ(nothing.refusal, "Der Ernteplan braucht mindestens ein Feld.");
}

// Fields without a usable yield are planned, without tonnes, and said so;
// the weather's licence where a planned window came from it.
TEST(PlanView, LegendAndFieldsWithoutTonnes)
{
    PlanCandidate mitte = field("Mitte", 5, d0, d0 + 6, 0);
    mitte.yield.reset();
    PlanCandidate rand = field("Rand", 5, d0 + 1, d0 + 6, 0);
    rand.yield.reset();
    PlanCandidate wetter = field("Wetter", 5, d0 + 2, d0 + 6, 1600);
    wetter.weather = true;
    const std::vector<PlanCandidate> candidates = {field("Nord", 5, d0, d0 + 5, 500), mitte, rand, wetter};
    const PlanView v = view(candidates, "7,5");
    EXPECT_EQ(days(v), (std::vector<Day>{
                           {"Mo 14.09.2026", {"Nord 5 ha", "Mitte 2,5 ha"}, "7,5", "250", ""},
                           {"Di 15.09.2026", {"Mitte 2,5 ha", "Rand 5 ha"}, "7,5", "–", ""},
                           {"Mi 16.09.2026", {"Wetter 5 ha"}, "5", "–", ""},
                       }));
    ASSERT_EQ(v.fields.size(), 4u);
    EXPECT_EQ(v.fields[0].tonnes, "250");
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(v.fields[i].tonnes, "–");
        EXPECT_FALSE(v.fields[i].tonnesTenths);
    }
    EXPECT_EQ(v.summary,
              "4 Felder, 20 ha, 250 t Frischmasse, 14.09.–16.09.2026; kein Tag ohne Häckseln; kein Feld nach 35 % TM.");
    EXPECT_EQ(v.legend, (std::vector<std::string>{
                            "nach 35 % TM: Das Feld wird ganz oder zum Teil erst gehäckselt, nachdem es 35 % TM "
                            "überschritten hat.",
                            "Häcksler steht: An diesem Tag ist kein Feld erntereif.",
                            "t Frischmasse: Frischmasseertrag der letzten Probe (dt/ha) × Fläche (ha) ÷ 10.",
                            "Ohne Frischmasseertrag in den Proben, daher ohne Tonnen (–) und nicht in den Summen: "
                            "„Mitte“, „Rand“.",
                            "„Wetter“: Der Frischmasseertrag 1600 dt/ha liegt außerhalb von 0 bis 1500 dt/ha; das Feld "
                            "ist ohne Tonnen geplant.",
                            "Wetterdaten: Deutscher Wetterdienst, CC BY 4.0",
                        }));

    // No tonnes at all: the summary says none rather than 0 t.
    const PlanView bare = view({mitte});
    EXPECT_EQ(bare.summary, "1 Feld, 5 ha, 14.09.2026; kein Tag ohne Häckseln; kein Feld nach 35 % TM.");
}

TEST(PlanView, PlanRefusalsComeThrough)
{
    PlanCandidate backwards = field("Rückwärts", 5, d0 + 3, d0, 500);
    const PlanView v = planView(std::vector<PlanCandidate>{field("Nord", 5, d0, d0 + 5, 500), backwards}, "", german);
    ASSERT_TRUE(v.refusal);
    EXPECT_NE(v.refusal->find("„Rückwärts“"), std::string::npos) << *v.refusal;
    EXPECT_TRUE(v.days.empty() && v.fields.empty());
}

// The regional settings change how the view writes dates and numbers, not
// the CSV, which is the contractor's in the German forms.
TEST(PlanView, SettingsShapeTheViewNotTheCsv)
{
    const RegionalSettings iso{'.', "yyyy-MM-dd"};
    const RegionalSettings us{'.', "M/d/yyyy"};
    const std::vector<PlanCandidate> candidates = {field("Nord", 2.5, d0, d0 + 2, 4800),
                                                   field("Süd", 3, d0 + 1, d0 + 4, 500)};
    const auto asIso = planView(candidates, "2.5", iso);
    ASSERT_FALSE(asIso.refusal) << *asIso.refusal;
    EXPECT_EQ(asIso.capacity, "Häcksler: 2.5 ha am Tag");
    // 4800 dt/ha is refused as a yield, so "Nord" has no tonnes.
    EXPECT_EQ(days(asIso), (std::vector<Day>{
                               {"Mo 2026-09-14", {"Nord 2.5 ha"}, "2.5", "–", ""},
                               {"Di 2026-09-15", {"Süd 2.5 ha"}, "2.5", "125", ""},
                               {"Mi 2026-09-16", {"Süd 0.5 ha"}, "0.5", "25", ""},
                           }));
    EXPECT_EQ(asIso.fields[0].window, "2026-09-14–2026-09-16");
    const auto asUs = planView(candidates, "2,5", us);
    EXPECT_EQ(asUs.fields[1].window, "9/15–9/18/2026");
    const auto asGerman = planView(candidates, "2,5", german);
    EXPECT_EQ(asGerman.fields[1].window, "15.09.–18.09.2026");
    EXPECT_EQ(planCsv(asIso), planCsv(asGerman));
    EXPECT_EQ(planCsv(asUs), planCsv(asGerman));

    // Thousands grouped with the mark that is not the decimal one.
    const std::vector<PlanCandidate> large = {field("Groß", 1234.5, d0, d0 + 200, 1000)};
    EXPECT_EQ(planView(large, "200", german).fields[0].tonnes, "123.450");
    EXPECT_EQ(planView(large, "200", iso).fields[0].area, "1,234.5");
    EXPECT_NE(planCsv(planView(large, "200", german)).find(";1234,5;"), std::string::npos);
}

// The exact bytes: Windows-1252, CRLF, the decimal comma, dd.mm.yyyy, names
// with the separator quoted and a formula's first sign kept from running.
TEST(PlanCsv, BytesOfASmallPlan)
{
    const std::vector<PlanCandidate> candidates = {
        field("Ölmühle €", 12.5, d0, d0 + 1, 450),
        field("Nord; hinten", 2.25, d0, d0 + 2, 433),
        field("=1+2", 4, d0 + 4, d0 + 6, 0),
    };
    PlanCandidate noYield = candidates[2];
    noYield.yield.reset();
    const PlanView v = view({candidates[0], candidates[1], noYield});
    const std::string expected = "Datum;Felder;ha;t Frischmasse;H\xE4"
                                 "cksler steht;nach 35 % TM\r\n"
                                 "14.09.2026;\xD6lm\xFChle \x80 10 ha;10;450;;\r\n"
                                 "15.09.2026;\"\xD6lm\xFChle \x80 2,5 ha, Nord; hinten 2,25 ha\";4,75;209,9;;\r\n"
                                 "16.09.2026;;0;0;ja;\r\n"
                                 "17.09.2026;;0;0;ja;\r\n"
                                 "18.09.2026;'=1+2 4 ha;4;;;\r\n"
                                 "\r\n"
                                 "Feld;ha;Erntefenster ab;Erntefenster bis;geh\xE4"
                                 "ckselt ab;geh\xE4"
                                 "ckselt bis;t Frischmasse;nach 35 % TM\r\n"
                                 "\xD6lm\xFChle \x80;12,5;14.09.2026;15.09.2026;14.09.2026;15.09.2026;562,5;\r\n"
                                 "\"Nord; hinten\";2,25;14.09.2026;16.09.2026;15.09.2026;15.09.2026;97,4;\r\n"
                                 "'=1+2;4;18.09.2026;20.09.2026;18.09.2026;18.09.2026;;\r\n";
    EXPECT_EQ(planCsv(v), expected);
    EXPECT_EQ(planCsvName(), "Ernteplan.csv");

    // A late day and field say "ja" in their last column.
    const PlanView late = view({field("A", 15, d0, d0, 500)});
    EXPECT_EQ(planCsv(late), "Datum;Felder;ha;t Frischmasse;H\xE4"
                             "cksler steht;nach 35 % TM\r\n"
                             "14.09.2026;A 10 ha;10;500;;\r\n"
                             "15.09.2026;A 5 ha;5;250;;ja\r\n"
                             "\r\n"
                             "Feld;ha;Erntefenster ab;Erntefenster bis;geh\xE4"
                             "ckselt ab;geh\xE4"
                             "ckselt bis;t Frischmasse;nach 35 % TM\r\n"
                             "A;15;14.09.2026;14.09.2026;14.09.2026;15.09.2026;750;ja\r\n");
    // Refused: the headings alone.
    const std::string headings = planCsv(planView({}, "", german));
    EXPECT_EQ(fromWindows1252(headings), "Datum;Felder;ha;t Frischmasse;Häcksler steht;nach 35 % TM\r\n\r\n"
                                         "Feld;ha;Erntefenster ab;Erntefenster bis;gehäckselt ab;gehäckselt bis;"
                                         "t Frischmasse;nach 35 % TM\r\n");
}

TEST(PlanTexts, KeysAreUniqueTextsValidAndEveryTextThere)
{
    std::set<std::string_view> keys;
    std::set<int> texts;
    for (const auto& row : planTextRows()) {
        SCOPED_TRACE(std::string(row.key));
        EXPECT_TRUE(keys.insert(row.key).second);
        EXPECT_TRUE(texts.insert(static_cast<int>(row.text)).second);
        EXPECT_TRUE(validUtf8(row.german));
        EXPECT_FALSE(row.german.empty());
        EXPECT_EQ(planText(row.key).data(), row.german.data());
        EXPECT_EQ(planText(row.text).data(), row.german.data());
    }
    EXPECT_EQ(planText("NoSuchKey"), "");
    // Every enumerator up to the last has its row.
    EXPECT_EQ(texts.size(), static_cast<std::size_t>(PlanText::CsvName) + 1);
    const struct {
        PlanText text;
        std::size_t slots;
    } templates[] = {
        {PlanText::Summary, 6},         {PlanText::SummaryNoTonnes, 5}, {PlanText::AreaOutside, 3},
        {PlanText::YieldOutside, 3},    {PlanText::DayShare, 2},        {PlanText::NoWindowBecause, 2},
        {PlanText::CapacityTooFine, 1}, {PlanText::LegendWeather, 0},
    };
    for (const auto& t : templates)
        EXPECT_EQ(slotCount(planText(t.text)), t.slots) << planText(t.text);
    // The CSV's headings fit Windows-1252 whole.
    for (const PlanText t : {PlanText::CsvDayHeader, PlanText::CsvFieldHeader, PlanText::CsvYes})
        EXPECT_EQ(fromWindows1252(toWindows1252(planText(t))), planText(t));
}

}  // namespace
}  // namespace talvenor
