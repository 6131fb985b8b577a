#pragma once

// The store's prepared statements, shared by its writing and its reading
// halves; nothing outside the store includes this.

#include "numbers/civil_date.h"
#include "records/sqlite_store.h"

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>

namespace talvenor {

// A prepared statement that is finalized however the act ends.
class SqliteStore::Statement {
public:
    // If preparing fails, SQLite leaves `stmt_` null, so nothing is left to finalize when fail
    // throws and the destructor does not run.
    Statement(const SqliteStore& store, const char* sql) : store_(store)
    {
        if (sqlite3_prepare_v2(store.db_, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            store.fail("");
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int i, const std::string& text)
    {
        sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bind(int i, const std::optional<double>& x)
    {
        x ? sqlite3_bind_double(stmt_, i, *x) : sqlite3_bind_null(stmt_, i);
    }
    void bind(int i, const std::optional<std::int32_t>& x)
    {
        x ? sqlite3_bind_int(stmt_, i, *x) : sqlite3_bind_null(stmt_, i);
    }
    // Dates are ISO text in the file, "2026-09-14", so that they sort.
    void bind(int i, const CivilDate& d) { bind(i, isoDate(d)); }
    bool step()
    {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            store_.fail("");
        return false;
    }
    void run()
    {
        step();
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    bool isNull(int i) const { return sqlite3_column_type(stmt_, i) == SQLITE_NULL; }
    int type(int i) const { return sqlite3_column_type(stmt_, i); }
    std::int64_t integer64(int i) const { return sqlite3_column_int64(stmt_, i); }
    std::string text(int i) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i))) : std::string();
    }
    // Nullopt for anything the store does not write, the archive's reading.
    std::optional<CivilDate> date(int i) const { return parseIsoDate(text(i)); }
    std::optional<double> number(int i) const
    {
        return isNull(i) ? std::nullopt : std::optional(sqlite3_column_double(stmt_, i));
    }
    std::optional<std::int32_t> integer(int i) const
    {
        return isNull(i) ? std::nullopt : std::optional(static_cast<std::int32_t>(sqlite3_column_int(stmt_, i)));
    }

private:
    const SqliteStore& store_;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace talvenor
