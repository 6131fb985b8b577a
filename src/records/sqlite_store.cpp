#include "records/sqlite_store.h"

#include "records/sqlite_statement.h"

#include "export/export_file.h"
#include "fields/field_texts.h"
#include "numbers/failure.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace talvenor {

namespace {

// Each step brings the schema from its index to the next version, inside
// the same transaction as the new user_version. Never edit a step that has
// shipped; add one.
const char* const migrations[] = {
    // 0 → 1: the fields and their samples.
    "CREATE TABLE fields ("
    " id TEXT PRIMARY KEY, name TEXT NOT NULL, variety TEXT NOT NULL, sown TEXT,"
    " area_ha REAL, latitude REAL, longitude REAL, notes TEXT NOT NULL);"
    "CREATE TABLE samples ("
    " id TEXT PRIMARY KEY, field_id TEXT NOT NULL REFERENCES fields(id), date TEXT NOT NULL,"
    " panel TEXT NOT NULL, snapshot TEXT NOT NULL, fresh_dt_ha REAL, dry_dt_ha REAL,"
    " grain_dt_ha REAL, ccm_dt_ha REAL, dry_matter REAL, plants INTEGER);",
    // 1 → 2: the list of fields looks up each one's latest sample.
    "CREATE INDEX samples_by_field_date ON samples(field_id, date);",
    // 2 → 3: the variety's maturity number.
    "ALTER TABLE fields ADD COLUMN maturity INTEGER;",
    // 3 → 4: the stations' weather, each record whole under its id.
    "CREATE TABLE weather (id TEXT PRIMARY KEY, text TEXT NOT NULL);",
};
// A new step must come with a higher schemaVersion, or migrate would never reach it; a version
// without its step would index past the end.
static_assert(std::size(migrations) == SqliteStore::schemaVersion);

// SQLite's own messages are English; the usual causes get a German one.
std::string reasonFor(sqlite3* db)
{
    switch (db ? sqlite3_errcode(db) & 0xFF : SQLITE_NOMEM) {
    case SQLITE_NOTADB:
        return std::string(fieldText(FieldText::StoreNotADatabase));
    case SQLITE_CORRUPT:
        return std::string(fieldText(FieldText::StoreCorrupt));
    case SQLITE_FULL:
        return std::string(fieldText(FieldText::StoreFull));
    case SQLITE_READONLY:
        return std::string(fieldText(FieldText::StoreReadOnly));
    case SQLITE_CANTOPEN:
        return std::string(fieldText(FieldText::StoreCannotOpenFile));
    case SQLITE_PERM:
        return std::string(fieldText(FieldText::StoreNoPermission));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return std::string(fieldText(FieldText::StoreLocked));
    case SQLITE_IOERR:
        return std::string(fieldText(FieldText::StoreInputOutput));
    case SQLITE_NOMEM:
        return std::string(fieldText(FieldText::StoreNoMemory));
    default:
        return fieldText(FieldText::StoreSqliteSays, {sqlite3_errmsg(db)});
    }
}

// How long an opening waits for another program that holds the file.
constexpr int busyTimeoutMs = 5000;

// Runs one statement whose rows are not wanted; SQLite's result code.
int run(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW)
        rc = sqlite3_step(statement);
    sqlite3_finalize(statement);  // keeps the step's error for reasonFor
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Switching a new file to WAL needs it to itself for a moment, and SQLite
// does not wait through its busy timeout for that: a second program that
// creates the same file at the same moment is told at once that it is
// busy. It is tried again, more slowly each time, until the timeout.
int switchToWal(sqlite3* db)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTimeoutMs);
    int pauseMs = 1;
    for (;;) {
        const int rc = run(db, "PRAGMA journal_mode=WAL");
        if ((rc & 0xFF) != SQLITE_BUSY && (rc & 0xFF) != SQLITE_LOCKED)
            return rc;
        if (std::chrono::steady_clock::now() >= deadline)
            return rc;
        sqlite3_sleep(pauseMs);
        pauseMs = std::min(pauseMs * 2, 50);
    }
}

}  // namespace

SqliteStore::SqliteStore(const std::string& path, StoreHooks hooks) : path_(path), hooks_(std::move(hooks))
{
    // A folder that cannot be made is left for the opening to name.
    if (const auto slash = path.find_last_of('/'); slash != std::string::npos && slash > 0)
        makeFolder(path.substr(0, slash));
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const std::string reason = reasonFor(db_);
        sqlite3_close(db_);
        db_ = nullptr;
        throw Failure{fieldText(FieldText::StoreNotOpened, {path, reason})};
    }
    try {
        sqlite3_busy_timeout(db_, busyTimeoutMs);
        if (switchToWal(db_) != SQLITE_OK)
            fail("");
        execute("PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
        migrate();
    } catch (...) {
        sqlite3_close(db_);
        throw;
    }
}

SqliteStore::~SqliteStore()
{
    sqlite3_close(db_);
}

void SqliteStore::fail(const std::string& message) const
{
    throw Failure{message.empty() ? fieldText(FieldText::StoreFailed, {path_, reasonFor(db_)}) : message};
}

// Runs several statements separated by semicolons, as the migrations need, and stops at the first
// that fails.
void SqliteStore::execute(const char* sql) const
{
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail("");
}

// SQLite keeps this number in the file; it is 0 in a new database, which is where the migrations
// start.
int SqliteStore::userVersion() const
{
    Statement query(*this, "PRAGMA user_version");
    query.step();
    return *query.integer(0);
}

// Changes when another connection commits to the file, not through this one's own commits. Only
// values read on the same connection can be compared.
std::int64_t SqliteStore::dataVersion() const
{
    Statement query(*this, "PRAGMA data_version");
    query.step();
    return *query.integer(0);
}

void SqliteStore::migrate()
{
    // A second program may open the file at the same moment: the version is
    // read again inside the write transaction before a step is applied.
    for (;;) {
        execute("BEGIN IMMEDIATE");
        const int version = userVersion();
        if (version > schemaVersion) {
            execute("ROLLBACK");
            fail(fieldText(FieldText::StoreNewer, {path_, std::to_string(version)}));
        }
        if (version == schemaVersion) {
            execute("COMMIT");
            return;
        }
        try {
            execute(migrations[version]);
            execute(("PRAGMA user_version=" + std::to_string(version + 1)).c_str());
            execute("COMMIT");
        } catch (...) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
}

namespace {

constexpr const char* upsertField =
    "INSERT INTO fields (id, name, variety, sown, area_ha, latitude, longitude, notes, maturity)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) ON CONFLICT(id) DO UPDATE SET"
    " name=excluded.name, variety=excluded.variety, sown=excluded.sown, area_ha=excluded.area_ha,"
    " latitude=excluded.latitude, longitude=excluded.longitude, notes=excluded.notes, maturity=excluded.maturity";

// An upsert keeps the row's rowid, so a moved sample keeps its place among
// the samples of its day.
constexpr const char* upsertSample =
    "INSERT INTO samples (id, field_id, date, panel, snapshot, fresh_dt_ha, dry_dt_ha, grain_dt_ha,"
    " ccm_dt_ha, dry_matter, plants) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"
    " ON CONFLICT(id) DO UPDATE SET field_id=excluded.field_id, date=excluded.date, panel=excluded.panel,"
    " snapshot=excluded.snapshot, fresh_dt_ha=excluded.fresh_dt_ha, dry_dt_ha=excluded.dry_dt_ha,"
    " grain_dt_ha=excluded.grain_dt_ha, ccm_dt_ha=excluded.ccm_dt_ha, dry_matter=excluded.dry_matter,"
    " plants=excluded.plants";

// As for a sample, the row keeps its rowid, so the stations stay in the
// order they were first loaded.
constexpr const char* upsertWeather =
    "INSERT INTO weather (id, text) VALUES (?1, ?2) ON CONFLICT(id) DO UPDATE SET text=excluded.text";

}  // namespace

void SqliteStore::writeField(const Field& field, Statement& insert)
{
    insert.bind(1, field.id);
    insert.bind(2, field.name);
    insert.bind(3, field.variety);
    if (field.sown)
        insert.bind(4, *field.sown);
    insert.bind(5, field.areaHectares);
    insert.bind(6, field.latitude);
    insert.bind(7, field.longitude);
    insert.bind(8, field.notes);
    insert.bind(9, field.maturity);
    insert.run();
}

void SqliteStore::writeSample(const Sample& sample, Statement& insert)
{
    insert.bind(1, sample.id);
    insert.bind(2, sample.fieldId);
    insert.bind(3, sample.date);
    // The panel is stored by name, so the rows do not depend on the enum's numbering.
    insert.bind(4, std::string(panelName(sample.panel)));
    insert.bind(5, sample.snapshot);
    insert.bind(6, sample.figures.freshYield);
    insert.bind(7, sample.figures.dryYield);
    insert.bind(8, sample.figures.grainYield);
    insert.bind(9, sample.figures.ccmYield);
    insert.bind(10, sample.figures.dryMatter);
    insert.bind(11, sample.figures.plants);
    insert.run();
}

void SqliteStore::putField(const Field& field)
{
    putAll({field}, {});
}

void SqliteStore::putSample(const Sample& sample)
{
    putAll({}, {sample});
}

void SqliteStore::putAll(const std::vector<Field>& fields, const std::vector<Sample>& samples,
                         const std::vector<StoredWeather>& weather)
{
    execute("BEGIN IMMEDIATE");
    try {
        std::size_t rows = 0;
        Statement insertField(*this, upsertField);
        for (const Field& f : fields) {
            writeField(f, insertField);
            if (hooks_.afterRow)
                hooks_.afterRow(++rows);
        }
        Statement insertSample(*this, upsertSample);
        for (const Sample& s : samples) {
            writeSample(s, insertSample);
            if (hooks_.afterRow)
                hooks_.afterRow(++rows);
        }
        Statement insertWeather(*this, upsertWeather);
        for (const StoredWeather& w : weather) {
            insertWeather.bind(1, w.id);
            insertWeather.bind(2, w.text);
            insertWeather.run();
            if (hooks_.afterRow)
                hooks_.afterRow(++rows);
        }
        execute("COMMIT");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    if (hooks_.afterCommit)
        hooks_.afterCommit();
}

// A single statement is its own transaction in SQLite, so none is opened here. An unknown id
// deletes nothing and is no error.
void SqliteStore::removeSample(const std::string& sampleId)
{
    Statement remove(*this, "DELETE FROM samples WHERE id = ?1");
    remove.bind(1, sampleId);
    remove.run();
}

std::unique_ptr<RecordsStore> openSqliteStore(const std::string& path)
{
    return std::make_unique<SqliteStore>(path);
}

}  // namespace talvenor
