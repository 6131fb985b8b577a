// The season's harvest plan over its fields' outlooks: the README's worked
// example, three fields on one station's weather.
#include "fields/sample_part.h"
#include "fields/season.h"
#include "session/session.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace talvenor {
namespace {

const RegionalSettings german = RegionalSettings::german();

// A dried sample in a 200 g dish: 1000 g fresh, `dried` g with the dish.
Sample drySample(CivilDate date, const std::string& dried)
{
    Session s(german);
    s.click("BBErnte", [date] { return date; });
    s.edit("E1_frisch", "1200");
    s.edit("E1_trocken", dried);
    s.click("BB1_Berechnen", [date] { return date; });
    return sampleOfVisiblePanel(s, date, german);
}

// The README's fresh-mass example: 14 plants, 597,3 dt/ha.
Sample yieldSample(CivilDate date)
{
    Session s(german);
    s.click("BitBtn1", [date] { return date; });
    const char* masses[] = {"620", "580", "710", "655", "590", "630", "700",
                            "615", "560", "645", "600", "680", "590", "625"};
    for (int i = 0; i < 14; ++i)
        s.edit("E2_" + std::to_string(i + 1) + "_1", masses[i]);
    s.edit("E2_3_2", "85");
    s.edit("E2_9_2", "40");
    s.edit("E2_9_3", "35");
    s.edit("E2_Reihenabstand", "0,75");
    s.click("BB2_Berechnen", [date] { return date; });
    return sampleOfVisiblePanel(s, date, german);
}

// Ten earlier years of a plain climate (each month's mean, a day's range
// of 10 °C about it), and this season observed through 8 September.
StationWeather station()
{
    const double monthly[] = {1, 2, 4, 8, 12, 15, 17, 16.5, 13, 9, 5, 2};
    StationWeather w;
    w.station = "1766";
    w.name = "Münster/Osnabrück";
    w.latitude = 52.1344;
    w.longitude = 7.6969;
    const std::int64_t first = daysFromCivil({2016, 1, 1}), last = daysFromCivil({2026, 9, 8});
    for (std::int64_t d = first; d <= last; ++d) {
        const CivilDate c = civilFromDays(d);
        // This season a little warmer than the years before.
        const double t = monthly[c.month - 1] + (c.year == 2026 ? 1.0 : 0.0) + (c.year % 3) * 0.5;
        w.days.push_back({d, t - 5, t + 5, t});
    }
    return w;
}

class SeasonPlan : public ::testing::Test {
protected:
    Season season{[engine = std::mt19937_64(11)]() mutable { return engine(); }};
    std::string save(const std::string& field, Sample s)
    {
        const SeasonEffects e = season.saveSample(field, std::move(s), german);
        EXPECT_FALSE(e.refusal) << *e.refusal;
        return e.fieldId;
    }
    void withArea(const std::string& id, const char* area, const char* maturity = "")
    {
        FieldBoxes boxes = *season.detailsOf(id);
        boxes.area = area;
        boxes.maturity = maturity;
        const SeasonEffects e = season.editField(id, boxes);
        ASSERT_FALSE(e.refusal) << *e.refusal;
    }
    void SetUp() override
    {
        const std::string bach = save("Am Bach", drySample({2026, 9, 1}, "480"));
        save("Am Bach", drySample({2026, 9, 8}, "515"));
        save("Am Bach", yieldSample({2026, 9, 8}));
        withArea(bach, "12");
        const std::string hof = save("Hinterm Hof", drySample({2026, 9, 5}, "490"));
        save("Hinterm Hof", yieldSample({2026, 9, 5}));
        withArea(hof, "8,5");
        // No sample yet: its maturity number's published sum.
        const std::string wiese = save("Lange Wiese", yieldSample({2026, 9, 8}));
        withArea(wiese, "15", "240");
        ASSERT_FALSE(season.loadWeather(std::vector<StationWeather>{station()}, german).refusal);
    }
};

TEST_F(SeasonPlan, TheWorkedExample)
{
    std::map<std::string, FieldOutlook> outlooks;
    for (const FieldSummary& f : season.records().fieldsWithLastSample())
        outlooks[f.field.name] = season.outlook(f.field.id, 32, german);
    const FieldOutlook& bach = outlooks["Am Bach"];
    EXPECT_EQ(bach.methodText,
              "Verfahren: Temperatursumme, Ausgleichsgerade der Proben – DWD-Station Münster/Osnabrück (1766)");
    EXPECT_EQ(bach.forecast, "32 % TM am 10.09.2026");
    EXPECT_EQ(bach.window, "Erntefenster 32–35 % TM: 10.09.2026 bis 16.09.2026");
    EXPECT_EQ(outlooks["Hinterm Hof"].window, "Erntefenster 32–35 % TM: 12.09.2026 bis 18.09.2026");
    const FieldOutlook& wiese = outlooks["Lange Wiese"];
    EXPECT_EQ(wiese.methodText,
              "Verfahren: Temperatursumme der Reifezahl (LfL Bayern) – DWD-Station Münster/Osnabrück (1766)");
    EXPECT_EQ(wiese.forecast, "32 % TM am 20.09.2026");
    ASSERT_GE(wiese.notes.size(), 3u);
    EXPECT_EQ(wiese.notes[0], "Mit dem Wetter des wärmsten Jahres (2018) am 19.09.2026, des kühlsten (2016) am "
                              "21.09.2026.");
    EXPECT_EQ(wiese.notes[1],
              "Gemessen bis 08.09.2026, danach das Mittel jedes Kalendertages der Jahre 2016 bis 2025.");

    const PlanView plan = season.plan({}, "", 32, german, CivilDate{2026, 9, 8});
    ASSERT_FALSE(plan.refusal) << *plan.refusal;
    EXPECT_EQ(plan.capacity, "Häcksler: 10 ha am Tag");
    ASSERT_EQ(plan.days.size(), 12u);
    EXPECT_EQ(plan.days[0].day, "Do 10.09.2026");
    EXPECT_EQ(plan.days[0].fields, std::vector<std::string>{"Am Bach 10 ha"});
    EXPECT_EQ(plan.days[0].tonnes, "597,3");
    EXPECT_EQ(plan.days[1].area, "2");  // Hinterm Hof is not ready before the 12th
    EXPECT_TRUE(plan.days[3].idle);
    EXPECT_EQ(plan.days[11].fields, std::vector<std::string>{"Lange Wiese 5 ha"});
    ASSERT_EQ(plan.fields.size(), 3u);
    EXPECT_EQ(plan.fields[2].name, "Lange Wiese");
    EXPECT_EQ(plan.fields[2].chopped, "20.09.–21.09.2026");
    EXPECT_EQ(plan.fields[2].tonnes, "896");
    EXPECT_EQ(plan.summary, "3 Felder, 35,5 ha, 2.120,4 t Frischmasse, 10.09.–21.09.2026; 7 Tage ohne Häckseln; "
                            "kein Feld nach 35 % TM.");
    EXPECT_EQ(plan.legend.back(), "Wetterdaten: Deutscher Wetterdienst, CC BY 4.0");
}

TEST_F(SeasonPlan, CapacityChosenFieldsAndTheDayItIsMade)
{
    // A slower chopper leaves a field past its 35 % day.
    const PlanView slow = season.plan({}, "2", 32, german, CivilDate{2026, 9, 8});
    ASSERT_FALSE(slow.refusal) << *slow.refusal;
    EXPECT_EQ(slow.summary.find("kein Feld nach 35 % TM"), std::string::npos) << slow.summary;
    ASSERT_EQ(slow.fields.size(), 3u);
    EXPECT_TRUE(slow.fields[1].late);  // Hinterm Hof, begun on the 16th

    const PlanView none = season.plan({}, "0", 32, german);
    ASSERT_TRUE(none.refusal);
    EXPECT_NE(none.refusal->find("über 0"), std::string::npos) << *none.refusal;

    // Only the fields chosen; an id no longer there is passed over.
    std::vector<std::string> chosen;
    for (const FieldSummary& f : season.records().fieldsWithLastSample())
        if (f.field.name != "Am Bach")
            chosen.push_back(f.field.id);
    chosen.push_back("gone");
    chosen.push_back(chosen.front());  // chosen twice, chopped once
    const PlanView two = season.plan(chosen, "", 32, german, CivilDate{2026, 9, 8});
    ASSERT_EQ(two.fields.size(), 2u);
    EXPECT_EQ(two.fields[0].name, "Hinterm Hof");

    // A plan of next year leaves this season's fields out, saying why.
    const PlanView nextYear = season.plan({}, "", 32, german, CivilDate{2027, 9, 1});
    ASSERT_TRUE(nextYear.refusal);
    ASSERT_EQ(nextYear.leftOut.size(), 3u);
    EXPECT_NE(nextYear.leftOut[0].find("„Am Bach“: kein Erntefenster (das Fenster lag im Jahr 2026)."),
              std::string::npos)
        << nextYear.leftOut[0];

    // Made late in the harvest, nothing is planned before today, and a field
    // past its 35 % day is marked.
    const PlanView late = season.plan({}, "", 32, german, CivilDate{2026, 9, 25});
    ASSERT_FALSE(late.refusal);
    EXPECT_EQ(late.days.front().day, "Fr 25.09.2026");
    EXPECT_NE(late.summary.find("3 Felder nach 35 % TM"), std::string::npos) << late.summary;
}

}  // namespace
}  // namespace talvenor
