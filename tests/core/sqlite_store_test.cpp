#include "records/sqlite_store.h"

#include "numbers/failure.h"
#include "support/detail_edges.h"
#include "support/sample_examples.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace talvenor {
namespace {

RandomWords seeded(std::uint64_t seed)
{
    // The generator lives inside the lambda and moves on with every call, so each seed gives its
    // own repeatable row of words and with it the same ids in every run.
    return [engine = std::mt19937_64(seed)]() mutable { return engine(); };
}

Sample sampleOn(const std::string& fieldId, CivilDate date, double dryMatter)
{
    return testing::dryMatterSample(fieldId, date, dryMatter);
}

// Text as an SQL literal.
std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// Runs SQL on the file directly, as an older program or another tool would.
void rawSql(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    // EXPECT rather than ASSERT, so that the message is freed and the database closed even after
    // an error. The message stays null on success, which sqlite3_free accepts.
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// Gives each test a folder of its own, a path for the database in it and empty records. The file
// does not exist until a test makes it.
class SqliteStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "talvenor-store-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the string must be writable and holds the
        // real folder name afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // The subfolder is not created here. The store makes it when needed, but SQLite alone does
        // not, so tests that use rawSql first create it themselves.
        path = folder + "/talvenor/felder.sqlite";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    Records loaded() const
    {
        Records r{seeded(99)};
        // The store is a temporary and closes at the end of this line. The ids come from the file,
        // so the other seed has no influence on them.
        SqliteStore(path).load(r);
        return r;
    }

    std::string folder, path;
    Records records{seeded(11)};
};

TEST(RecordsDatabasePath, FollowsXdgDataHome)
{
    EXPECT_EQ(recordsDatabasePath("/x/data", "/home/a"), "/x/data/talvenor/felder.sqlite");
    EXPECT_EQ(recordsDatabasePath("", "/home/a"), "/home/a/.local/share/talvenor/felder.sqlite");
    // A relative data folder is ignored, as if it were not set.
    EXPECT_EQ(recordsDatabasePath("relativ", "/home/a"), "/home/a/.local/share/talvenor/felder.sqlite");
    // With neither folder known there is no place for the file, and the empty path says so.
    EXPECT_EQ(recordsDatabasePath(nullptr, nullptr), "");
}

TEST_F(SqliteStoreTest, KeepsWhatTheActsDid)
{
    {
        SqliteStore store(path);
        EXPECT_EQ(store.userVersion(), SqliteStore::schemaVersion);
        const auto north = records.addField({.name = "Nordschlag",
                                             .sown = CivilDate{2026, 4, 28},
                                             .areaHectares = 3.5,
                                             .latitude = 52.5,
                                             .longitude = 9.25,
                                             .notes = "Rand",
                                             .maturity = 240});
        const auto south = records.addField({.name = "Südhang"});
        store.putField(*records.field(north));
        store.putField(*records.field(south));
        const auto a = records.saveSample(sampleOn(north, {2026, 9, 5}, 30));
        store.putSample(*records.sample(a));
        const auto b = records.saveSample(sampleOn(north, {2026, 9, 5}, 30.5));
        store.putSample(*records.sample(b));
        const auto c = records.saveSample(sampleOn(north, {2026, 9, 1}, 28));
        store.putSample(*records.sample(c));
        records.moveSample(a, south);
        store.putSample(*records.sample(a));
        records.updateField({.id = south, .name = "Südhang 2"});
        store.putField(*records.field(south));
        records.deleteSample(c);
        store.removeSample(c);

        const auto fromStore = store.fieldsWithLastSample();
        const auto inMemory = records.fieldsWithLastSample();
        ASSERT_EQ(fromStore.size(), inMemory.size());
        for (std::size_t i = 0; i < inMemory.size(); ++i) {
            EXPECT_EQ(fromStore[i].field, inMemory[i].field);
            EXPECT_EQ(fromStore[i].last, inMemory[i].last);
        }
    }
    const Records again = loaded();
    EXPECT_EQ(again.allFields(), records.allFields());
    EXPECT_EQ(again.allSamples(), records.allSamples());

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* mode = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr);
    ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
    sqlite3_finalize(mode);
    sqlite3_close(db);
}

TEST_F(SqliteStoreTest, BringsAVersionOneFileUpToDate)
{
    std::filesystem::create_directories(folder + "/talvenor");
    // The schema as version 1 of the program wrote it.
    rawSql(
        path,
        std::string(
            "CREATE TABLE fields (id TEXT PRIMARY KEY, name TEXT NOT NULL, variety TEXT NOT NULL, sown TEXT,"
            " area_ha REAL, latitude REAL, longitude REAL, notes TEXT NOT NULL);"
            "CREATE TABLE samples (id TEXT PRIMARY KEY, field_id TEXT NOT NULL REFERENCES fields(id),"
            " date TEXT NOT NULL, panel TEXT NOT NULL, snapshot TEXT NOT NULL, fresh_dt_ha REAL, dry_dt_ha REAL,"
            " grain_dt_ha REAL, ccm_dt_ha REAL, dry_matter REAL, plants INTEGER);"
            "INSERT INTO fields VALUES ('00000000-0000-4000-8000-00000000000f', 'Alt', '', NULL, NULL, NULL, NULL, '');"
            "INSERT INTO samples VALUES ('00000000-0000-4000-8000-000000000001', "
            "'00000000-0000-4000-8000-00000000000f',"
            " '2026-09-01', 'Formular_Trockenmasse', ") +
            quoted(testing::sampleShowing(Panel::Trockenmasse, {{"P3_Ergebnis", "150,5 dt/ha"}}, 12).snapshot) +
            ", NULL, 150.5, NULL, NULL, NULL, 12);"
            "PRAGMA user_version=1;");
    EXPECT_EQ(SqliteStore(path).userVersion(), 4);
    const Records r = loaded();
    ASSERT_EQ(r.sampleCount(), 1u);
    const Sample s = r.allSamples()[0];  // a copy: allSamples() returns a new list
    EXPECT_EQ(s.date, (CivilDate{2026, 9, 1}));
    EXPECT_EQ(s.figures.dryYield, 150.5);
    EXPECT_EQ(s.figures.plants, 12);
    EXPECT_FALSE(s.figures.freshYield);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* index = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE name = 'samples_by_field_date'", -1, &index,
                       nullptr);
    ASSERT_EQ(sqlite3_step(index), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(index, 0), 1);
    sqlite3_finalize(index);
    sqlite3_close(db);
}

TEST_F(SqliteStoreTest, RefusesANewerSchemaAndAForeignFile)
{
    std::filesystem::create_directories(folder + "/talvenor");
    rawSql(path, "CREATE TABLE t (x); PRAGMA user_version=9;");
    try {
        SqliteStore store(path);
        // Reached only if the constructor accepted the file.
        ADD_FAILURE();
    } catch (const Failure& f) {
        EXPECT_EQ(f.message,
                  "Die Felddatenbank „" + path +
                      "“ stammt aus einer neueren Version von Talvenor (Schema 9) und wird nicht verändert.");
    }
    rawSql(path, "SELECT 1");  // still the same file, untouched
    // The stream is a temporary and closes at the end of the statement, so the letter is on disk
    // before the store opens the path.
    std::ofstream(path, std::ios::trunc) << "Dies ist keine Datenbank, sondern ein Brief an die Nachbarn.\n";
    try {
        SqliteStore store(path);
        ADD_FAILURE();
    } catch (const Failure& f) {
        EXPECT_EQ(f.message, "Die Felddatenbank „" + path + "“ meldet einen Fehler: Die Datei ist keine Datenbank.");
    }
}

// A file of the version before the maturity number is brought up to date,
// its fields read without one; a maturity the program cannot have written
// leaves its row unreadable, as the archive refuses it.
TEST_F(SqliteStoreTest, AddsTheMaturityToAnOlderFileAndReadsItStrictly)
{
    std::filesystem::create_directories(folder + "/talvenor");
    const auto uuid = [](int n) {
        char text[40];
        std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
        return std::string(text);
    };
    rawSql(path, "CREATE TABLE fields (id TEXT PRIMARY KEY, name TEXT NOT NULL, variety TEXT NOT NULL, sown TEXT,"
                 " area_ha REAL, latitude REAL, longitude REAL, notes TEXT NOT NULL);"
                 "CREATE TABLE samples (id TEXT PRIMARY KEY, field_id TEXT NOT NULL REFERENCES fields(id),"
                 " date TEXT NOT NULL, panel TEXT NOT NULL, snapshot TEXT NOT NULL, fresh_dt_ha REAL, dry_dt_ha REAL,"
                 " grain_dt_ha REAL, ccm_dt_ha REAL, dry_matter REAL, plants INTEGER);"
                 "CREATE INDEX samples_by_field_date ON samples(field_id, date);"
                 "INSERT INTO fields VALUES ('" +
                     uuid(1) +
                     "', 'Alt', 'LG 31.207', '2026-04-20', 2.5, NULL, NULL, '');"
                     "PRAGMA user_version=2;");
    EXPECT_EQ(SqliteStore(path).userVersion(), 4);
    EXPECT_EQ(loaded().allFields(), (std::vector<Field>{{.id = uuid(1),
                                                         .name = "Alt",
                                                         .variety = "LG 31.207",
                                                         .sown = CivilDate{2026, 4, 20},
                                                         .areaHectares = 2.5}}));

    const struct {
        const char* value;
        std::optional<std::int32_t> read;
        const char* reason;
    } cases[] = {
        {"100", 100, ""},
        {"999", 999, ""},
        {"NULL", std::nullopt, ""},
        {"99", std::nullopt, "„maturity“ ist 99, erlaubt sind ganze Zahlen von 100 bis 999"},
        {"1000", std::nullopt, "„maturity“ ist 1000, erlaubt sind ganze Zahlen von 100 bis 999"},
        {"-4294967056", std::nullopt, "„maturity“ ist -4294967056, erlaubt sind ganze Zahlen von 100 bis 999"},
        // Past what a double holds exactly: named as stored, not rounded.
        {"9007199254740993", std::nullopt,
         "„maturity“ ist 9007199254740993, erlaubt sind ganze Zahlen von 100 bis 999"},
        {"-9223372036854775808", std::nullopt,
         "„maturity“ ist -9223372036854775808, erlaubt sind ganze Zahlen von 100 bis 999"},
        {"240.5", std::nullopt, "„maturity“ ist 240.5, erlaubt sind ganze Zahlen von 100 bis 999"},
        {"1e+300", std::nullopt, "„maturity“ ist 1e+300, erlaubt sind ganze Zahlen von 100 bis 999"},
        {"'früh'", std::nullopt, "„maturity“ hat die falsche Art"},
    };
    std::string sql;
    int n = 2;
    for (const auto& c : cases) {
        const std::string id = uuid(n);
        sql += "INSERT INTO fields VALUES ('" + id + "', 'Feld " + std::to_string(n++) +
               "', '', NULL, NULL, NULL, NULL, '', " + c.value + ");";
    }
    rawSql(path, sql);
    Records r{seeded(5)};
    const std::vector<UnreadableRecord> unreadable = SqliteStore(path).load(r);
    n = 2;
    std::size_t refused = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const Field* field = r.field(uuid(n++));
        ASSERT_EQ(field != nullptr, *c.reason == 0);
        if (field) {
            EXPECT_EQ(field->maturity, c.read);
            continue;
        }
        ASSERT_LT(refused, unreadable.size());
        EXPECT_EQ(unreadable[refused].reason, c.reason);
        EXPECT_NE(
            unreadable[refused++].text.find(std::string("\"maturity\":") + (c.value[0] == '\'' ? "\"früh\"" : c.value)),
            std::string::npos);
    }
    EXPECT_EQ(refused, unreadable.size());
}

// A file of the version before the weather gains its table, and keeps what
// was there; the weather is written with the act's other rows in one
// transaction, a station's record replaced whole under its id, and read
// back in the order first written, as text whatever the row holds.
TEST_F(SqliteStoreTest, AddsTheWeatherToAnOlderFileAndKeepsItWithTheAct)
{
    std::filesystem::create_directories(folder + "/talvenor");
    rawSql(path, "CREATE TABLE fields (id TEXT PRIMARY KEY, name TEXT NOT NULL, variety TEXT NOT NULL, sown TEXT,"
                 " area_ha REAL, latitude REAL, longitude REAL, notes TEXT NOT NULL, maturity INTEGER);"
                 "CREATE TABLE samples (id TEXT PRIMARY KEY, field_id TEXT NOT NULL REFERENCES fields(id),"
                 " date TEXT NOT NULL, panel TEXT NOT NULL, snapshot TEXT NOT NULL, fresh_dt_ha REAL, dry_dt_ha REAL,"
                 " grain_dt_ha REAL, ccm_dt_ha REAL, dry_matter REAL, plants INTEGER);"
                 "CREATE INDEX samples_by_field_date ON samples(field_id, date);"
                 "INSERT INTO fields VALUES ('00000000-0000-4000-8000-000000000001', 'Alt', '', NULL, NULL, NULL,"
                 " NULL, '', 240);"
                 "PRAGMA user_version=3;");
    {
        SqliteStore store(path);
        EXPECT_EQ(store.userVersion(), 4);
        EXPECT_TRUE(store.loadWeather().empty());
        EXPECT_EQ(loaded().allFields().size(), 1u);
        store.putAll({}, {}, {{"beobachtet-1766", "{\"a\":1}"}, {"vorhersage-10315", "{\"b\":2}"}});
        const Field field{.id = "00000000-0000-4000-8000-000000000002", .name = "Neu"};
        store.putAll({field}, {}, {{"beobachtet-1766", "{\"a\":3}"}});
        EXPECT_EQ(store.loadWeather(), (std::vector<std::string>{"{\"a\":3}", "{\"b\":2}"}));
    }
    // Another tool's row that is no text is handed on as text, for the
    // Season to refuse by name.
    rawSql(path, "INSERT INTO weather VALUES ('beobachtet-5', 42);");
    EXPECT_EQ(SqliteStore(path).loadWeather(), (std::vector<std::string>{"{\"a\":3}", "{\"b\":2}", "42"}));
    EXPECT_EQ(loaded().allFields().size(), 2u);

    // A write that fails after its weather row leaves neither that row nor
    // the field written before it.
    StoreHooks hooks;
    hooks.afterRow = [](std::size_t rows) {
        if (rows == 2)
            throw Failure{"halt"};
    };
    const Field other{.id = "00000000-0000-4000-8000-000000000003", .name = "Dritt"};
    EXPECT_THROW(SqliteStore(path, hooks).putAll({other}, {}, {{"beobachtet-1766", "{\"a\":4}"}}), Failure);
    EXPECT_EQ(SqliteStore(path).loadWeather(), (std::vector<std::string>{"{\"a\":3}", "{\"b\":2}", "42"}));
    EXPECT_EQ(loaded().allFields().size(), 2u);

    // The newer version's file stays refused, the weather untouched.
    rawSql(path, "PRAGMA user_version=5;");
    EXPECT_THROW(SqliteStore{path}, Failure);
    rawSql(path, "PRAGMA user_version=4;");
    EXPECT_EQ(SqliteStore(path).loadWeather().size(), 3u);
}

// The store's reader judges the details' edges as the boxes, Records and
// the archive do (field_details_test.cpp); SQLite keeps no NaN, which it
// writes as NULL, read back as no value.
TEST_F(SqliteStoreTest, ReadsTheDetailsEdgesAsTheArchiveDoes)
{
    struct Put {
        Field field;
        FieldDetail detail;
        double x;
    };
    std::vector<Put> put;
    for (const DetailRange& r : detailRanges())
        for (const double x : testing::detailEdges(r)) {
            char id[40];
            std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012zu", put.size() + 1);
            if (const auto f = testing::withDetail({.id = id, .name = "Feld " + std::string(id)}, r.detail, x))
                put.push_back({*f, r.detail, x});
        }
    {
        SqliteStore store(path);
        for (const Put& p : put)
            store.putField(p.field);
    }
    Records r{seeded(5)};
    const std::vector<UnreadableRecord> unreadable = SqliteStore(path).load(r);
    std::size_t refused = 0;
    for (const Put& p : put) {
        SCOPED_TRACE(p.field.name + " " + std::to_string(p.x));
        const Field* read = r.field(p.field.id);
        if (std::isnan(p.x)) {
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(detailValue(*read, p.detail), std::nullopt);
            continue;
        }
        EXPECT_EQ(read != nullptr, !detailProblem(p.detail, p.x));
        if (read)
            EXPECT_EQ(*read, p.field);
        else
            ++refused;
    }
    EXPECT_EQ(refused, unreadable.size());
}

// Rows the program cannot have written (another tool, a damaged disk, an
// older version's archive): each is left in the file and returned as it
// is, the rest is read, and an archive of everything carries them.
TEST_F(SqliteStoreTest, ReadsTheRestAroundRowsThatCannotBeRead)
{
    const auto north = records.addField({.name = "Nordschlag"});
    {
        SqliteStore store(path);
        store.putField(*records.field(north));
        store.putSample(*records.sample(records.saveSample(sampleOn(north, {2026, 9, 1}, 28))));
    }
    const Sample good = sampleOn(north, {2026, 9, 5}, 30);
    const std::string field = "'00000000-0000-4000-8000-00000000000f'";
    rawSql(path, "INSERT INTO fields (id, name, variety, sown, area_ha, latitude, longitude, notes) VALUES (" + field +
                     ", '   ', '', NULL, NULL, NULL, NULL, '');"
                     "INSERT INTO fields (id, name, variety, sown, area_ha, latitude, longitude, notes) VALUES "
                     "('00000000-0000-4000-8000-00000000000e', 'Süd', '', NULL, 'viel',"
                     " NULL, NULL, '');"
                     "INSERT INTO fields (id, name, variety, sown, area_ha, latitude, longitude, notes) VALUES "
                     "('00000000-0000-4000-8000-00000000000d', 'Ost', '', NULL, -5, 1000,"
                     " NULL, '');"
                     "INSERT INTO samples VALUES ('00000000-0000-4000-8000-000000000001', " +
                     field +
                     ", '2026-09-02',"
                     " 'Formular_Erntetermin', " +
                     quoted(good.snapshot) +
                     ", NULL, NULL, NULL, NULL, 30, NULL);"
                     "INSERT INTO samples VALUES ('00000000-0000-4000-8000-000000000002', '" +
                     north +
                     "', '2026-09-03',"
                     " 'Formular_Erntetermin', " +
                     quoted(good.snapshot) +
                     ", NULL, NULL, NULL, NULL, 1e300, NULL);"
                     "INSERT INTO samples VALUES ('00000000-0000-4000-8000-000000000003', '" +
                     north +
                     "', '2026-09-04',"
                     " 'Formular_Kornertrag', " +
                     quoted(good.snapshot) +
                     ", NULL, NULL, NULL, NULL, 30, NULL);"
                     "INSERT INTO samples VALUES ('00000000-0000-4000-8000-000000000004', '" +
                     north +
                     "', '2026-09-05',"
                     " 'Formular_Erntetermin', 'kaputt', NULL, NULL, NULL, NULL, NULL, NULL);"
                     "INSERT INTO samples VALUES ('00000000-0000-4000-8000-000000000005', '" +
                     north +
                     "', '2026-09-05',"
                     " 'Formular_Erntetermin', " +
                     quoted(good.snapshot) + ", NULL, NULL, NULL, NULL, 30, NULL);");
    Records r{seeded(5)};
    const std::vector<UnreadableRecord> unreadable = SqliteStore(path).load(r);
    EXPECT_EQ(r.fieldCount(), 1u);
    ASSERT_EQ(r.sampleCount(), 2u);
    EXPECT_EQ(r.allSamples()[1].id, "00000000-0000-4000-8000-000000000005");
    const std::vector<std::string> reasons = {
        "„name“ ist leer",
        "„area_ha“ hat die falsche Art",
        "„flaeche_ha“ ist -5, erlaubt ist mehr als 0 und höchstens 100000",
        "Das Feld der Probe gibt es nicht.",
        "„tm_prozent“ ist 1e+300, erlaubt sind 0 bis 100",
        "„formular“ ist Formular_Kornertrag, „sitzung“ aber Formular_Erntetermin",
        "„sitzung“ ist keine lesbare Probe: Zeile 1 ist keine Probe von Talvenor",
    };
    ASSERT_EQ(unreadable.size(), reasons.size());
    for (std::size_t i = 0; i < reasons.size(); ++i) {
        EXPECT_EQ(unreadable[i].reason, reasons[i]);
        EXPECT_EQ(unreadable[i].isSample, i >= 3);
    }
    EXPECT_EQ(unreadable[1].text,
              R"({"area_ha":"viel","id":"00000000-0000-4000-8000-00000000000e","latitude":null,)"
              R"("longitude":null,"maturity":null,"name":"Süd","notes":"","sown":null,"variety":""})");
    // Nothing was changed in the file; the archive carries every row.
    Records again{seeded(6)};
    EXPECT_EQ(SqliteStore(path).load(again), unreadable);
    const auto archive = readArchive(writeArchive(r, unreadable));
    ASSERT_TRUE(std::holds_alternative<Archive>(archive)) << std::get<std::string>(archive);
    ASSERT_EQ(std::get<Archive>(archive).unreadable.size(), reasons.size());
    EXPECT_EQ(std::get<Archive>(archive).unreadable[1].text, unreadable[1].text);
}

// A date is read as the store writes it and the archive reads it, nothing
// looser; a row the program cannot have written is carried as it is in the
// file, never with a value lost or passed off as another kind.
TEST_F(SqliteStoreTest, ReadsDatesStrictlyAndCarriesUnreadableRowsExactly)
{
    const auto north = records.addField({.name = "Nordschlag"});
    {
        SqliteStore store(path);
        store.putField(*records.field(north));
    }
    const std::string snapshot = quoted(sampleOn(north, {2026, 9, 5}, 30).snapshot);
    const auto uuid = [](int n) {
        char text[40];
        std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
        return std::string(text);
    };
    const struct {
        const char* date;
        bool readable;
    } dates[] = {
        {"2026-09-01", true},
        {"2024-02-29", true},
        {"2026-9-1x", false},
        {"2026-9-01", false},
        {"2026-09-1", false},
        {"2026-09-31", false},
        {"2026-02-29", false},
        {"2026-00-10", false},
        {"2026-13-01", false},
        {"2026-09-00", false},
        {"", false},
        {"2026-09-01 ", false},
        {" 2026-09-01", false},
        {"+026-09-01", false},
        {"-026-09-01", false},
        {"2026/09/01", false},
        {"99999999999999999999-01-01", false},
    };
    std::string sql;
    int n = 1;
    for (const auto& d : dates)
        sql += "INSERT INTO samples VALUES ('" + uuid(n++) + "', '" + north + "', " + quoted(d.date) +
               ", 'Formular_Erntetermin', " + snapshot + ", NULL, NULL, NULL, NULL, 30, NULL);";
    sql += "INSERT INTO fields (id, name, variety, sown, area_ha, latitude, longitude, notes) VALUES ('" + uuid(100) +
           "', 'Saat kaputt', '', '2026-4-20', NULL, NULL, NULL, '');";
    sql += "INSERT INTO fields (id, name, variety, sown, area_ha, latitude, longitude, notes) VALUES ('" + uuid(101) +
           "', 'Saat gut', '', '2026-04-20', NULL, NULL, NULL, '');";
    sql += "INSERT INTO fields (id, name, variety, sown, area_ha, latitude, longitude, notes) VALUES ('" + uuid(102) +
           "', 'Blob', '', NULL, NULL, NULL, NULL, X'00ff7f');";
    sql += "INSERT INTO samples VALUES ('" + uuid(200) + "', '" + north + "', '2026-09-02', 'Formular_Erntetermin', " +
           snapshot + ", NULL, NULL, NULL, NULL, 1e999, NULL);";
    sql += "INSERT INTO samples VALUES ('" + uuid(201) + "', '" + north + "', '2026-09-02', 'Formular_Erntetermin', " +
           snapshot + ", -1e999, NULL, NULL, NULL, 30, NULL);";
    rawSql(path, sql);

    Records r{seeded(5)};
    const std::vector<UnreadableRecord> unreadable = SqliteStore(path).load(r);
    const auto carried = [&](const std::string& id) -> const UnreadableRecord* {
        for (const UnreadableRecord& u : unreadable)
            if (u.text.find("\"id\":\"" + id + "\"") != std::string::npos)
                return &u;
        return nullptr;
    };
    n = 1;
    for (const auto& d : dates) {
        SCOPED_TRACE(d.date);
        const std::string id = uuid(n++);
        EXPECT_EQ(r.sample(id) != nullptr, d.readable);
        const UnreadableRecord* u = carried(id);
        ASSERT_EQ(u != nullptr, !d.readable);
        if (u) {
            EXPECT_EQ(u->reason, "„date“ ist kein Datum");
            EXPECT_NE(u->text.find("\"date\":" + nlohmann::json(d.date).dump()), std::string::npos) << u->text;
        }
    }
    ASSERT_NE(r.field(uuid(101)), nullptr);
    EXPECT_EQ(r.field(uuid(101))->sown, (CivilDate{2026, 4, 20}));
    ASSERT_NE(carried(uuid(100)), nullptr);
    EXPECT_EQ(carried(uuid(100))->reason, "„sown“ ist kein Datum");

    const struct {
        int id;
        const char* kept;
    } odd[] = {{102, R"("notes":{"blob":"00ff7f"})"}, {200, R"("dry_matter":"inf")"}, {201, R"("fresh_dt_ha":"-inf")"}};
    for (const auto& o : odd) {
        const UnreadableRecord* u = carried(uuid(o.id));
        ASSERT_NE(u, nullptr) << o.kept;
        EXPECT_NE(u->text.find(o.kept), std::string::npos) << u->text;
    }
    EXPECT_EQ(carried(uuid(102))->reason, "„notes“ hat die falsche Art");

    const auto archive = readArchive(writeArchive(r, unreadable));
    ASSERT_TRUE(std::holds_alternative<Archive>(archive)) << std::get<std::string>(archive);
    const auto& back = std::get<Archive>(archive).unreadable;
    ASSERT_EQ(back.size(), unreadable.size());
    for (std::size_t i = 0; i < back.size(); ++i)
        EXPECT_EQ(back[i].text, unreadable[i].text);
}

// The child writes one transaction and is killed with SIGKILL after a fixed
// number of rows, or right after the commit; the file must hold the state
// before or after that transaction, never a part of it.
void writeAndBeKilled(const std::string& path, const std::vector<Sample>& batch, std::size_t killAfterRow,
                      bool killAfterCommit)
{
    // The store is opened only in the child, after the fork, because an SQLite connection must not
    // be carried over into another process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child leaves by a signal or by _exit and never returns into the test, where TearDown
        // would remove the folder the parent still needs. Code 3 tells of an exception and 0 of a
        // write that nobody stopped; the parent takes both as a failure.
        try {
            StoreHooks hooks;
            // The hook gets the number of rows written so far in the open transaction.
            hooks.afterRow = [&](std::size_t rows) {
                if (rows == killAfterRow)
                    ::raise(SIGKILL);
            };
            hooks.afterCommit = [&] {
                if (killAfterCommit)
                    ::raise(SIGKILL);
            };
            SqliteStore(path, hooks).putAll({}, batch);
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

// Rows the version before this one wrote: a name with a tab from a paste,
// and a harvest-date sample whose panel showed a share of 110 % (dried
// heavier than fresh), which its figures kept. They still read.
TEST_F(SqliteStoreTest, ReadsWhatTheEarlierVersionWrote)
{
    Session s(RegionalSettings::german());
    s.edit("E1_frisch", "300");
    s.edit("E1_trocken", "310");
    s.click("BB1_Berechnen", [] { return CivilDate{2026, 9, 1}; });
    const Field field{.id = "0f8e4c2a-5b1d-4e6f-9a3c-7d2b1e0f4a5c", .name = "Nord\tOst", .notes = "\u0085"};
    const Sample sample{.id = "5a1c9e7b-2d4f-4b8a-8e6c-1f3a5b7d9c2e",
                        .fieldId = field.id,
                        .date = {2026, 9, 1},
                        .panel = Panel::Erntetermin,
                        .snapshot = writePanelPart(s.state(), Panel::Erntetermin),
                        .figures = {.dryMatter = 110}};
    {
        SqliteStore store(path);
        store.putField(field);
        store.putSample(sample);
    }
    Records r{seeded(12)};
    EXPECT_TRUE(SqliteStore(path).load(r).empty());
    EXPECT_EQ(r.allFields(), std::vector{field});
    EXPECT_EQ(r.allSamples(), std::vector{sample});
}

TEST_F(SqliteStoreTest, AKilledWriteLeavesTheOldOrTheNewState)
{
    const auto field = records.addField({.name = "Nordschlag"});
    {
        SqliteStore store(path);
        store.putField(*records.field(field));
        // This sample is committed before any child starts; it is the one that must remain after a
        // broken write.
        store.putSample(*records.sample(records.saveSample(sampleOn(field, {2026, 8, 20}, 26))));
    }
    std::vector<Sample> batch;
    for (unsigned day = 1; day <= 5; ++day) {
        Sample s = sampleOn(field, {2026, 9, day}, 27 + day);
        // These samples do not pass through the records, so they get their ids here, a different
        // seed for each day.
        s.id = uuidV4(seeded(day));
        batch.push_back(s);
    }
    // The cases share one file and write the same batch, which works only because a killed
    // transaction leaves no rows. The committing case must come last: 1 old sample and 5 new ones
    // make 6.
    const struct {
        std::size_t killAfterRow;
        bool killAfterCommit;
        std::size_t samplesAfter;
    } cases[] = {
        {1, false, 1},  // the first row written, nothing committed
        {3, false, 1},
        {5, false, 1},  // every row, the commit not yet
        {0, true, 6},  // committed, killed before anything else
    };
    for (const auto& c : cases) {
        writeAndBeKilled(path, batch, c.killAfterRow, c.killAfterCommit);
        // Opening the file again lets SQLite recover it, as the next start after a crash would.
        const Records after = loaded();
        EXPECT_EQ(after.sampleCount(), c.samplesAfter) << c.killAfterRow;
        EXPECT_EQ(after.fieldCount(), 1u);
    }
    const auto samples = loaded().allSamples();
    // The sample of 20 August is the oldest and stands first; the rest must equal the batch in
    // content and order.
    EXPECT_EQ(std::vector<Sample>(samples.begin() + 1, samples.end()), batch);
}

}  // namespace
}  // namespace talvenor
