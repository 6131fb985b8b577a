#include "records/sqlite_store.h"

#include "fields/field_texts.h"
#include "numbers/failure.h"
#include "records/archive.h"
#include "records/sqlite_statement.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>

namespace talvenor {

namespace {

constexpr const char* fieldColumns =
    "f.id, f.name, f.variety, f.sown, f.area_ha, f.latitude, f.longitude, f.notes, f.maturity";
constexpr int fieldColumnCount = 9;
constexpr const char* sampleColumns =
    "s.id, s.field_id, s.date, s.panel, s.snapshot, s.fresh_dt_ha, s.dry_dt_ha, s.grain_dt_ha, s.ccm_dt_ha,"
    " s.dry_matter, s.plants";
constexpr const char* fieldNames[] = {"id",       "name",      "variety", "sown",    "area_ha",
                                      "latitude", "longitude", "notes",   "maturity"};
static_assert(std::size(fieldNames) == fieldColumnCount);
constexpr const char* sampleNames[] = {"id",        "field_id",    "date",      "panel",      "snapshot", "fresh_dt_ha",
                                       "dry_dt_ha", "grain_dt_ha", "ccm_dt_ha", "dry_matter", "plants"};

// Why a row is not one the program wrote; thrown while it is read.
struct Unreadable {
    std::string reason;
};

template <typename Row>
void expect(const Row& row, int i, const char* name, bool text, bool nullable)
{
    const int type = row.type(i);
    const bool fits = (type == SQLITE_NULL && nullable) ||
                      (text ? type == SQLITE_TEXT : type == SQLITE_FLOAT || type == SQLITE_INTEGER);
    if (!fits)
        throw Unreadable{fieldText(FieldText::KeyWrongKind, {name})};
}

template <typename Row>
CivilDate dateAt(const Row& row, int i, const char* name)
{
    const auto date = row.date(i);
    if (!date)
        throw Unreadable{fieldText(FieldText::KeyNotDate, {name})};
    return *date;
}

std::string wholeBound(double x)
{
    return std::to_string(static_cast<long long>(x));
}

// As rawRow writes it.
std::string storedNonFinite(double x)
{
    return std::isnan(x) ? "nan" : x > 0 ? "inf" : "-inf";
}

template <typename Row>
Field fieldAt(const Row& row, int first)
{
    const bool text[] = {true, true, true, true, false, false, false, true, false};
    for (int i = 0; i < fieldColumnCount; ++i)
        expect(row, first + i, fieldNames[i], text[i], (i >= 3 && i <= 6) || i == 8);
    Field f;
    f.id = row.text(first);
    f.name = row.text(first + 1);
    f.variety = row.text(first + 2);
    if (!row.isNull(first + 3))
        f.sown = dateAt(row, first + 3, "sown");
    f.areaHectares = row.number(first + 4);
    f.latitude = row.number(first + 5);
    f.longitude = row.number(first + 6);
    f.notes = row.text(first + 7);
    if (!row.isNull(first + 8)) {
        // Checked as stored, before any conversion that could round it into
        // range or name another value; named by its column, as the row's
        // text the archive carries names it. A REAL is never what the
        // program writes, even where it is whole.
        const DetailRange& r = detailRange(FieldDetail::Maturity);
        if (row.type(first + 8) == SQLITE_FLOAT) {
            const double x = *row.number(first + 8);
            throw Unreadable{fieldText(FieldText::KeyWholeRange,
                                       {"maturity", std::isfinite(x) ? nlohmann::json(x).dump() : storedNonFinite(x),
                                        wholeBound(r.low), wholeBound(r.high)})};
        }
        const std::int64_t maturity = row.integer64(first + 8);
        if (maturity < static_cast<std::int64_t>(r.low) || maturity > static_cast<std::int64_t>(r.high))
            throw Unreadable{fieldText(FieldText::KeyWholeRange,
                                       {"maturity", std::to_string(maturity), wholeBound(r.low), wholeBound(r.high)})};
        f.maturity = static_cast<std::int32_t>(maturity);
    }
    if (const auto problem = fieldProblem(f))
        throw Unreadable{*problem};
    return f;
}

template <typename Row>
Sample sampleAt(const Row& row, int first)
{
    for (int i = 0; i < 11; ++i)
        expect(row, first + i, sampleNames[i], i < 5, i >= 5);
    if (row.type(first + 10) == SQLITE_FLOAT)
        throw Unreadable{fieldText(FieldText::KeyNotCount, {"plants"})};
    Sample s;
    s.id = row.text(first);
    s.fieldId = row.text(first + 1);
    s.date = dateAt(row, first + 2, "date");
    const auto panel = panelNamed(row.text(first + 3));
    if (!panel)
        throw Unreadable{fieldText(FieldText::KeyUnknown, {"panel"})};
    s.panel = *panel;
    s.snapshot = row.text(first + 4);
    s.figures.freshYield = row.number(first + 5);
    s.figures.dryYield = row.number(first + 6);
    s.figures.grainYield = row.number(first + 7);
    s.figures.ccmYield = row.number(first + 8);
    s.figures.dryMatter = row.number(first + 9);
    if (!row.isNull(first + 10)) {
        const std::int64_t plants = row.integer64(first + 10);
        if (plants < 0 || plants > 2147483647)
            throw Unreadable{fieldText(FieldText::KeyNotCount, {"plants"})};
        s.figures.plants = static_cast<std::int32_t>(plants);
    }
    if (const auto problem = sampleProblem(s))
        throw Unreadable{*problem};
    return s;
}

// The row as it is in the file, column by column, for the archive to carry
// with nothing lost or passed off as something else: a text that is no
// UTF-8 is written with U+FFFD, a number JSON cannot hold as its text
// ("inf", "-inf", "nan"), a blob as {"blob": "<hex digits>"}.
template <typename Row, std::size_t N>
std::string rawRow(const Row& row, const char* const (&names)[N])
{
    nlohmann::json object = nlohmann::json::object();
    for (std::size_t i = 0; i < N; ++i) {
        const int column = static_cast<int>(i);
        switch (row.type(column)) {
        case SQLITE_INTEGER:
            object[names[i]] = row.integer64(column);
            break;
        case SQLITE_FLOAT: {
            const double x = *row.number(column);
            if (std::isfinite(x))
                object[names[i]] = x;
            else
                object[names[i]] = storedNonFinite(x);
            break;
        }
        case SQLITE_TEXT:
            object[names[i]] = row.text(column);
            break;
        case SQLITE_BLOB: {
            static constexpr char digits[] = "0123456789abcdef";
            std::string hex;
            for (const unsigned char b : row.text(column))
                hex += std::string{digits[b >> 4], digits[b & 15]};
            object[names[i]] = {{"blob", hex}};
            break;
        }
        default:
            object[names[i]] = nullptr;
        }
    }
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::vector<UnreadableRecord> SqliteStore::load(Records& records) const
{
    std::vector<UnreadableRecord> unreadable;
    execute("BEGIN");  // one consistent reading of both tables
    try {
        Statement fields(*this, (std::string("SELECT ") + fieldColumns + " FROM fields f ORDER BY f.rowid").c_str());
        while (fields.step()) {
            try {
                records.insertField(fieldAt(fields, 0));
            } catch (const Unreadable& u) {
                unreadable.push_back({false, rawRow(fields, fieldNames), u.reason});
            }
        }
        Statement samples(*this, (std::string("SELECT ") + sampleColumns + " FROM samples s ORDER BY s.rowid").c_str());
        while (samples.step()) {
            try {
                records.insertSample(sampleAt(samples, 0));
            } catch (const Unreadable& u) {
                unreadable.push_back({true, rawRow(samples, sampleNames), u.reason});
            } catch (const Failure& f) {
                // Its field is one that could not be read.
                unreadable.push_back({true, rawRow(samples, sampleNames), f.message});
            }
        }
        execute("COMMIT");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return unreadable;
}

std::vector<std::string> SqliteStore::loadWeather() const
{
    // Read as text whatever the row holds: the Season's reader judges it
    // and names a record it cannot read, which stays in the file as it is.
    Statement query(*this, "SELECT text FROM weather ORDER BY rowid");
    std::vector<std::string> texts;
    while (query.step())
        texts.push_back(query.text(0));
    return texts;
}

std::vector<FieldSummary> SqliteStore::fieldsWithLastSample() const
{
    const std::string sql = std::string("SELECT ") + fieldColumns + ", " + sampleColumns +
                            " FROM fields f LEFT JOIN samples s ON s.id = (SELECT id FROM samples"
                            " WHERE field_id = f.id ORDER BY date DESC, rowid DESC LIMIT 1)"
                            " ORDER BY f.name, f.rowid";
    Statement query(*this, sql.c_str());
    std::vector<FieldSummary> result;
    while (query.step()) {
        // A row the program cannot have written is left out here; load()
        // reports it.
        try {
            FieldSummary summary{fieldAt(query, 0), std::nullopt};
            if (!query.isNull(fieldColumnCount))
                try {
                    summary.last = sampleAt(query, fieldColumnCount);
                } catch (const Unreadable&) {}
            result.push_back(std::move(summary));
        } catch (const Unreadable&) {}
    }
    return result;
}

}  // namespace talvenor
