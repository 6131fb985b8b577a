// LibreOffice Calc reads the plan's CSV as a German contractor's would: its
// hectares and tonnes as numbers, its dates as dates, its names as the text
// they are. The CSV goes through `soffice --convert-to fods`, whose flat XML
// names each cell's type and value.
#include "numbers/civil_date.h"
#include "plan/plan_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace talvenor {
namespace {

namespace fs = std::filesystem;

struct Cell {
    std::string type;  // office:value-type; "" for an empty cell
    std::string value;  // office:value, or office:date-value for a date
    std::string text;  // the first text:p
};

std::string attribute(const std::string& tag, const std::string& name)
{
    const std::string key = " " + name + "=\"";
    const std::size_t at = tag.find(key);
    if (at == std::string::npos)
        return {};
    const std::size_t from = at + key.size();
    return tag.substr(from, tag.find('"', from) - from);
}

std::string unescaped(std::string s)
{
    const std::pair<std::string, std::string> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, c] : entities)
        for (std::size_t at = s.find(entity); at != std::string::npos; at = s.find(entity, at + c.size()))
            s.replace(at, entity.size(), c);
    return s;
}

// The first table's rows and their cells, repeated cells spelled out: what
// this test needs of the flat ODF, no more.
std::vector<std::vector<Cell>> firstTable(const std::string& xml)
{
    std::vector<std::vector<Cell>> rows;
    const std::size_t end = xml.find("</table:table>");
    for (std::size_t row = xml.find("<table:table-row"); row < end; row = xml.find("<table:table-row", row + 1)) {
        const std::size_t rowEnd = xml.find("</table:table-row>", row);
        std::vector<Cell> cells;
        for (std::size_t at = xml.find("<table:", row + 1); at < rowEnd; at = xml.find("<table:", at + 1)) {
            if (xml.compare(at, 17, "<table:table-cell") != 0 && xml.compare(at, 19, "<table:covered-cell") != 0)
                continue;
            const std::size_t tagEnd = xml.find('>', at);
            const std::string tag = xml.substr(at, tagEnd - at + 1);
            Cell c;
            c.type = attribute(tag, "office:value-type");
            c.value = c.type == "date" ? attribute(tag, "office:date-value") : attribute(tag, "office:value");
            if (tag[tag.size() - 2] != '/') {
                const std::size_t cellEnd = xml.find("</table:table-cell>", tagEnd);
                const std::size_t p = xml.find("<text:p", tagEnd);
                if (p < cellEnd) {
                    const std::size_t from = xml.find('>', p) + 1;
                    c.text = unescaped(xml.substr(from, xml.find("</text:p>", from) - from));
                }
            }
            const std::string repeated = attribute(tag, "table:number-columns-repeated");
            const int times = repeated.empty() ? 1 : std::min(std::atoi(repeated.c_str()), 64);
            for (int i = 0; i < times; ++i)
                cells.push_back(c);
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

bool onPath(const std::string& program)
{
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(PlanCsvInCalc, NumbersAsNumbersDatesAsDates)
{
    if (!onPath("soffice"))
        GTEST_SKIP() << "soffice is not installed (scripts/setup.sh installs libreoffice-calc-nogui): "
                        "the CSV is not read by LibreOffice here";

    const std::int64_t d0 = daysFromCivil({2026, 9, 14});
    std::vector<PlanCandidate> candidates(2);
    candidates[0].name = "Ölmühle €";
    candidates[0].area = 12.5;
    candidates[0].targetDay = d0;
    candidates[0].upperDay = d0 + 1;
    candidates[0].yield = 450;
    candidates[1].name = "-Nord";
    candidates[1].area = 2.25;
    candidates[1].targetDay = d0;
    candidates[1].upperDay = d0 + 2;
    candidates[1].yield = 433;
    const PlanView view = planView(candidates, "", RegionalSettings::german());
    ASSERT_FALSE(view.refusal) << *view.refusal;

    char folderName[] = "/tmp/talvenor-plan-calc-XXXXXX";
    ASSERT_NE(mkdtemp(folderName), nullptr);
    const fs::path folder = folderName;
    const fs::path csv = folder / planCsvName();
    {
        std::ofstream out(csv, std::ios::binary);
        out << planCsv(view);
    }
    // Its own profile, so that neither a user's settings nor another run's
    // lock decide; German (1031) as the contractor's Calc; the filter's
    // tokens: ';' (59), '"' (34), Windows-1252 (1), from line 1.
    const std::string command = "cd '" + folder.string() + "' && HOME='" + folder.string() +
                                "' timeout 240 soffice -env:UserInstallation=file://" + folder.string() +
                                "/profile --headless --norestore "
                                "'--infilter=Text - txt - csv (StarCalc):59,34,1,1,,1031' "
                                "--convert-to fods --outdir '" +
                                folder.string() + "' '" + csv.string() + "' >soffice.log 2>&1";
    const int status = std::system(command.c_str());
    const fs::path fods = folder / "Ernteplan.fods";
    std::string log;
    {
        std::ifstream in(folder / "soffice.log");
        log.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_EQ(status, 0) << log;
    ASSERT_TRUE(fs::exists(fods)) << log;
    std::ifstream in(fods, std::ios::binary);
    const std::string xml{std::istreambuf_iterator<char>(in), {}};
    const auto rows = firstTable(xml);
    std::error_code ignored;
    fs::remove_all(folder, ignored);

    // Day 1: Ölmühle 10 ha, 450 t; day 2: Ölmühle 2,5 ha and Nord 2,25 ha,
    // 4,75 ha and 209,9 t; then the blank line and the field table.
    ASSERT_GE(rows.size(), 6u);
    const struct Expected {
        std::size_t row, column;
        const char* type;
        const char* value;
        const char* text;
    } expected[] = {
        {0, 2, "string", "", "ha"},
        {1, 0, "date", "2026-09-14", ""},
        {1, 1, "string", "", "Ölmühle € 10 ha"},
        {1, 2, "float", "10", ""},
        {1, 3, "float", "450", ""},
        {2, 0, "date", "2026-09-15", ""},
        {2, 1, "string", "", "Ölmühle € 2,5 ha, -Nord 2,25 ha"},
        {2, 2, "float", "4.75", ""},
        {2, 3, "float", "209.9", ""},
        {4, 0, "string", "", "Feld"},
        {5, 0, "string", "", "Ölmühle €"},
        {5, 1, "float", "12.5", ""},
        {5, 2, "date", "2026-09-14", ""},
        {5, 5, "date", "2026-09-15", ""},
        {5, 6, "float", "562.5", ""},
        {6, 0, "string", "", ""},
        {6, 1, "float", "2.25", ""},
        {6, 6, "float", "97.4", ""},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE("row " + std::to_string(e.row + 1) + ", column " + std::to_string(e.column + 1));
        ASSERT_LT(e.row, rows.size());
        ASSERT_LT(e.column, rows[e.row].size());
        const Cell& c = rows[e.row][e.column];
        EXPECT_EQ(c.type, e.type) << c.text;
        // A date's value may carry a time of day after it.
        if (*e.value && c.type == "date") {
            EXPECT_EQ(c.value.substr(0, std::string(e.value).size()), e.value);
        } else if (*e.value) {
            EXPECT_EQ(c.value, e.value);
        }
        if (*e.text) {
            EXPECT_EQ(c.text, e.text);
        }
    }
    // The name guarded against a formula stays the name.
    EXPECT_TRUE(rows[6][0].text.ends_with("-Nord")) << rows[6][0].text;
    // The blank line between the tables is empty.
    for (const Cell& c : rows[3])
        EXPECT_EQ(c.type, "") << c.text;
}

}  // namespace
}  // namespace talvenor
