#pragma once

#include "numbers/civil_date.h"
#include "numbers/regional_settings.h"
#include "records/records.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace talvenor {

struct SeasonWrites;

// What the field list shows of one field's samples, kept by the page beside
// the records and written with every act that changes them, so that the
// list is drawn from the fields and these before thousands of samples are
// read. A cache of what the samples say, never a record: it is not archived
// or exported, and one that disagrees with the samples, once they are read,
// is made anew from them.
struct FieldListEntry {
    enum class Target {
        None,  // no forecast
        Reached,  // the latest sample is at the target
        On,  // the forecast's day
        Earliest,  // "frühestens": the rise may be flat
    };
    std::string fieldId = {};
    std::size_t samples = 0;
    std::optional<CivilDate> last = {};  // the latest sample's day
    std::string dryMatter = {};  // its DM share as the list shows it, "31,5 %"
    std::string figures = {};  // its figures as the list shows them
    Target target = Target::None;
    // The day the list sorts the target by (and shows, but where reached).
    std::int64_t targetDay = 0;
    bool operator==(const FieldListEntry&) const = default;
};

// The entry of a field with these samples (any order) at the target.
FieldListEntry fieldListEntry(const std::string& fieldId, std::vector<Sample> samples, double target,
                              const RegionalSettings& settings);
// Every field's entry, by field id: the samples gone through once.
std::map<std::string, FieldListEntry> fieldListEntries(const Records& records, double target,
                                                       const RegionalSettings& settings);

// One entry as the page stores it, a few short lines:
//   Talvenor-Feldzeile 1
//   Feld 3f0e…
//   Proben 20
//   Letzte 2026-09-28        ("-" without a sample)
//   TM 31,5 %
//   Kennzahlen TM 31,5 % · 597,3 dt/ha
//   Ziel bis 20705           ("erreicht", "bis", "fruehestens" and a day number; "-" without)
std::string writeFieldListEntry(const FieldListEntry& entry);
// Read strictly: only what writeFieldListEntry writes, byte for byte, and
// that could describe a field's samples. None for anything else: a stored
// entry is hostile, and the samples give the right one anyway.
std::optional<FieldListEntry> readFieldListEntry(std::string_view text);

// The entries the page's store holds, as far as this side knows, and those
// each write must carry: the touched fields' entries as the records give
// them now.
class StoredListEntries {
public:
    // The store's keys and their texts, one for one; one that cannot be
    // read, or that is not kept under its own field's id, counts as none.
    void read(const std::vector<std::string>& keys, const std::vector<std::string>& texts);
    // What the list is drawn from while the samples are not yet read.
    const std::map<std::string, FieldListEntry>& entries() const { return entries_; }
    // The entries of these fields, made from the records: to be written
    // with the act's records, and from then on taken as the store's. Each
    // is written even where the store seems to hold it already: another
    // tab may have written it otherwise meanwhile, and it is a few bytes.
    // A field not in the records writes none.
    std::vector<FieldListEntry> update(const Records& records, const std::set<std::string>& fieldIds,
                                       const RegionalSettings& settings);
    // What an act's writes must carry: the entries of the fields it wrote,
    // of those its samples are in, and of the field a moved or deleted
    // sample left.
    std::vector<FieldListEntry> afterAct(const Records& records, const SeasonWrites& writes,
                                         const RegionalSettings& settings);
    // The same for every field, once all samples are read.
    std::vector<FieldListEntry> updateAll(const Records& records, const RegionalSettings& settings);

private:
    std::map<std::string, FieldListEntry> entries_;
};

}  // namespace talvenor
