#pragma once

#include "records/archive.h"
#include "records/records.h"
#include "records/records_store.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace talvenor {

// Where a test stops a write part-way: after each row of a transaction and
// after its commit.
struct StoreHooks {
    std::function<void(std::size_t rowsWritten)> afterRow;
    std::function<void()> afterCommit;
};

// The desktop's records in one SQLite file: WAL, `PRAGMA user_version` as
// the schema version, one transaction per act. Every failure is thrown as
// Failure with a German message naming the file.
//
// The program itself reaches it only through its module (sqlite_module.cpp),
// loaded at the first use of the fields; tests, benchmarks and tools link it.
class SqliteStore final : public RecordsStore {
public:
    static constexpr int schemaVersion = 4;

    // Opens the file, creating it and its folder where missing, and brings
    // an older schema up to date. A newer schema is refused.
    explicit SqliteStore(const std::string& path, StoreHooks hooks = {});
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int userVersion() const;
    // Changes whenever another connection (another window) commits to the
    // file, never for this one's own writes: what was read may be stale.
    std::int64_t dataVersion() const override;

    // Inserts every field, then every sample, in the order they were saved.
    // A row the program cannot have written (fieldProblem, sampleProblem,
    // a sample of such a field) is left in the file and returned as it is,
    // so that the rest is read and it still goes into an archive.
    std::vector<UnreadableRecord> load(Records& records) const override;

    void putField(const Field& field);
    void putSample(const Sample& sample);
    // Several at once, in one transaction: what a merged archive added.
    void putAll(const std::vector<Field>& fields, const std::vector<Sample>& samples,
                const std::vector<StoredWeather>& weather) override;
    void putAll(const std::vector<Field>& fields, const std::vector<Sample>& samples) { putAll(fields, samples, {}); }
    std::vector<std::string> loadWeather() const override;
    void removeSample(const std::string& sampleId) override;

    // Straight from the file, by name: each field and its latest sample.
    std::vector<FieldSummary> fieldsWithLastSample() const;

private:
    class Statement;
    void execute(const char* sql) const;
    void migrate();
    void writeField(const Field& field, Statement& insert);
    void writeSample(const Sample& sample, Statement& insert);
    // Throws the message, or with none the database's own reason.
    [[noreturn]] void fail(const std::string& message) const;

    std::string path_;
    StoreHooks hooks_;
    sqlite3* db_ = nullptr;
};

// The store linked in, for FieldBook where no module is loaded (tests,
// benchmarks, tools).
std::unique_ptr<RecordsStore> openSqliteStore(const std::string& path);

}  // namespace talvenor
