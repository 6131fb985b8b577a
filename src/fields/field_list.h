#pragma once

#include "fields/field_list_entry.h"
#include "numbers/regional_settings.h"
#include "records/records.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvenor {

// The field list of an advisor with a thousand fields: narrowed by a search
// as it is typed, sorted three ways, each row with the texts a shell shows.

enum class FieldOrder {
    Name,  // German order: umlauts beside their base letter, numbers by value
    LastSample,  // newest first, fields without a sample last
    TargetDate,  // the day the target DM is reached, earliest first; without a forecast last
};

struct FieldListRow {
    std::string fieldId;
    std::string name;
    std::string variety;
    std::string lastDate;  // the latest sample's day, "" without one
    std::string dryMatter;  // its DM share, "31,5 %", "" where it has none
    std::string figures;  // its figures
    // The forecast's day ("09.09.2026"), "frühestens 09.09.2026" where the
    // rise may be flat, "erreicht" once the latest sample is at the target;
    // "" without a forecast.
    std::string targetDate;
    bool operator==(const FieldListRow&) const = default;
};

// Folded for searching and sorting: lower case, letters with an umlaut or
// accent as their base letter (ä as a, é as e), ß as ss, combining marks
// dropped (a "ü" pasted as u and U+0308 is a ü too); other characters as
// they are, and a byte that is no UTF-8 unchanged. Exactly: lower case for
// Latin-1, Latin Extended-A, -B and Additional, Greek and Cyrillic with its
// supplement; the base letter for Latin-1 and Latin Extended-A, for Greek's
// vowels with an accent and its final sigma (ά as α, ς as σ) and for ё (as
// е), while Latin Extended-B and Additional keep their accents (Ǎ as ǎ, Ạ as
// ạ). No other script is folded.
std::string foldedForSearch(std::string_view text);

// Worked out once for the records and the target (the texts, the forecasts,
// the keys), so that each key typed into the search only filters: made anew
// when the records or the target change.
class FieldList {
public:
    FieldList(const Records& records, double target, const RegionalSettings& settings);
    // The same list from the fields and their entries (at whatever target
    // they were made), the samples unread: a field without an entry is
    // listed as one without samples.
    FieldList(std::vector<Field> fields, const std::map<std::string, FieldListEntry>& entries,
              const RegionalSettings& settings);

    // The fields whose name or variety holds every word of the search (split
    // at spaces, folded), in the order asked for; all of them for an empty
    // search. Ties keep the order by name.
    std::vector<FieldListRow> rows(std::string_view search, FieldOrder order) const;
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        FieldListRow row;
        std::string searched;  // the folded name, a line break, the folded variety
        std::optional<std::int64_t> lastDay;
        std::optional<std::int64_t> targetDay;
    };
    std::vector<Entry> entries_;  // by name
    std::vector<std::size_t> byLastSample_, byTargetDate_;
};

// One list at once, for a shell that keeps no FieldList.
std::vector<FieldListRow> fieldList(const Records& records, std::string_view search, FieldOrder order, double target,
                                    const RegionalSettings& settings);

}  // namespace talvenor
