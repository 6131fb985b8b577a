/*
 * Reads fields and samples back out of the SQLite file and builds the in-memory values from result
 * rows. Both queries name their columns through two shared lists, and two row readers decode those
 * lists by position from a given start column. load() feeds whole tables into Records inside one
 * transaction, while fieldsWithLastSample() joins both lists into one row per summary. A change to
 * either list must be matched in its row reader and in the offset where the sample columns begin.
 */
#include "records/sqlite_store.h"

#include "records/sqlite_statement.h"

namespace talvenor {

namespace {

constexpr const char* fieldColumns = "f.id, f.name, f.variety, f.sown, f.area_ha, f.latitude, f.longitude, f.notes";
constexpr const char* sampleColumns =
    "s.id, s.field_id, s.date, s.panel, s.snapshot, s.fresh_dt_ha, s.dry_dt_ha, s.grain_dt_ha, s.ccm_dt_ha,"
    " s.dry_matter, s.plants";

template <typename Row>
Field fieldAt(const Row& row, int first)
{
    Field f;
    f.id = row.text(first);
    f.name = row.text(first + 1);
    f.variety = row.text(first + 2);
    // An unknown sowing date is stored as NULL; sown then keeps the value Field starts with.
    if (!row.isNull(first + 3))
        f.sown = row.date(first + 3);
    f.areaHectares = row.number(first + 4);
    f.latitude = row.number(first + 5);
    f.longitude = row.number(first + 6);
    f.notes = row.text(first + 7);
    return f;
}

template <typename Row>
Sample sampleAt(const Row& row, int first)
{
    Sample s;
    s.id = row.text(first);
    s.fieldId = row.text(first + 1);
    s.date = row.date(first + 2);
    // A stored panel name that panelNamed() does not recognise is read as Frischmasse, so the row
    // is still loaded.
    s.panel = panelNamed(row.text(first + 3)).value_or(Panel::Frischmasse);
    s.snapshot = row.text(first + 4);
    s.figures.freshYield = row.number(first + 5);
    s.figures.dryYield = row.number(first + 6);
    s.figures.grainYield = row.number(first + 7);
    s.figures.ccmYield = row.number(first + 8);
    s.figures.dryMatter = row.number(first + 9);
    s.figures.plants = row.integer(first + 10);
    return s;
}

}  // namespace

void SqliteStore::load(Records& records) const
{
    execute("BEGIN");  // one consistent reading of both tables
    try {
        Statement fields(*this, (std::string("SELECT ") + fieldColumns + " FROM fields f ORDER BY f.rowid").c_str());
        while (fields.step())
            records.insertField(fieldAt(fields, 0));
        Statement samples(*this, (std::string("SELECT ") + sampleColumns + " FROM samples s ORDER BY s.rowid").c_str());
        while (samples.step())
            records.insertSample(sampleAt(samples, 0));
        execute("COMMIT");
    } catch (...) {
        // Called directly with its result ignored, so that a failing rollback cannot take the
        // place of the exception being rethrown.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::vector<FieldSummary> SqliteStore::fieldsWithLastSample() const
{
    // The subquery picks a single sample id per field: the latest date, and on equal dates the
    // higher rowid, so of rows 4 and 9 on one day row 9 is joined. The LEFT JOIN keeps fields that
    // have no sample.
    const std::string sql = std::string("SELECT ") + fieldColumns + ", " + sampleColumns +
                            " FROM fields f LEFT JOIN samples s ON s.id = (SELECT id FROM samples"
                            " WHERE field_id = f.id ORDER BY date DESC, rowid DESC LIMIT 1)"
                            " ORDER BY f.name, f.rowid";
    Statement query(*this, sql.c_str());
    std::vector<FieldSummary> result;
    while (query.step()) {
        FieldSummary summary{fieldAt(query, 0), std::nullopt};
        // The eight field columns take 0 to 7, so 8 is the sample's id; it is NULL only where the
        // join found no sample, and last then stays empty.
        if (!query.isNull(8))
            summary.last = sampleAt(query, 8);
        result.push_back(std::move(summary));
    }
    return result;
}

}  // namespace talvenor
