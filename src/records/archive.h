#pragma once

#include "records/field_details.h"
#include "records/records.h"
#include "weather/station_weather.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace talvenor {

// The archive that carries fields and samples between the desktop and the
// page (docs/archive.md): JSON, UTF-8, a format name and a version.
inline constexpr const char* archiveFormatName = "talvenor-archiv";
inline constexpr int archiveVersion = 1;
// The name a new archive is offered under.
inline constexpr const char* archiveFileName = "Talvenor-Archiv.json";

// The largest archive read. A shell asks archiveSizeRefusal with the
// file's size before it reads the file; none where it may be read, else a
// German message that says how large the file is and how large it may be.
inline constexpr std::uint64_t largestArchiveBytes = std::uint64_t{256} << 20;
// The longest text of one stored record read (in UTF-16 units, as the page
// measures it, each at most three bytes of UTF-8): none the program writes
// comes near it. A store's value longer than this is unreadable unseen.
inline constexpr std::size_t largestRecordText = std::size_t{16} << 20;
std::optional<std::string> archiveSizeRefusal(std::uint64_t fileBytes);
// Where the memory runs out while an archive is read or merged: not
// damaged, only too large for this device.
std::string archiveOutOfMemoryMessage();

// A record the store holds but cannot read: kept as it is, never merged
// into the records, and written into every archive (its list "unlesbar"),
// so that nothing the user had is lost while the rest is used.
struct UnreadableRecord {
    bool isSample = false;  // a field otherwise
    std::string text;  // as stored
    std::string reason;  // German; empty for one an archive carried
    bool operator==(const UnreadableRecord&) const = default;
};

struct Archive {
    std::vector<Field> fields;
    std::vector<Sample> samples;
    std::vector<UnreadableRecord> unreadable;
    // The list "wetter": stations' weather (writeWeatherRecord's objects).
    std::vector<StationWeather> weather;
};

// The lists "unlesbar" and "wetter" are written only where there are such
// records, so an archive without them has the bytes it always had.
std::string writeArchive(const Records& records, const std::vector<UnreadableRecord>& unreadable = {},
                         const std::vector<StationWeather>& weather = {});

// Reads the whole file before anything is merged: a damaged file, another
// file or one from a newer version gives a German message instead. Every
// value is checked against what the program itself writes (fieldProblem,
// sampleProblem); one that is not refuses the whole file, naming the field
// or sample by its place in the file, its date and field, and the value.
// Bytes over largestArchiveBytes get archiveSizeRefusal's message; the
// list "unlesbar" is taken as it is, each entry's "art" and "text" checked.
std::variant<Archive, std::string> readArchive(std::string_view bytes);

// The bounds of what the program writes: the calculators show no yield of
// 10^15 dt/ha or more (a result has at most 15 digits); a field's details
// are bounded by detailRanges() (records/field_details.h).
inline constexpr double largestYield = 1e15;  // dt/ha, itself excluded

// Why a record read from outside (an archive, a store) is not one the
// program can have written, in German and naming the archive's key and
// the value; none where it is sound. A sample's "sitzung" must be read by
// the sample's own reader (readPanelPart), name the sample's panel, and
// give its figures (possibleKeyFigures).
std::optional<std::string> fieldProblem(const Field& field);
// A detail's value outside its range, as fieldProblem names it: "„breite“
// ist 91, erlaubt sind -90 bis 90"; none where it is in range.
std::optional<std::string> detailProblem(FieldDetail detail, double x);
std::optional<std::string> sampleProblem(const Sample& sample);

struct MergeCount {
    std::size_t fields = 0;
    std::size_t samples = 0;
    // Records the archive carried as unreadable: not merged.
    std::size_t unreadable = 0;
    // Records not taken because the device holds an unreadable record
    // under the same id, and samples whose field was not taken so.
    std::size_t heldUnreadable = 0;
    std::size_t withoutField = 0;
    bool operator==(const MergeCount&) const = default;
};

// The ids of what a store holds but cannot read, where its stored text
// still names one (its "id"): a record of an archive under such an id is
// not merged, so that the unreadable one is never overwritten unseen.
struct UnreadableIds {
    std::set<std::string> fields, samples;
};
UnreadableIds unreadableIds(const std::vector<UnreadableRecord>& unreadable);

// Adds what the records do not hold yet, keyed by id; a field or sample
// already there keeps its own state. Merging the same archive twice thus
// adds nothing the second time. A record under one of `held`'s ids is not
// taken, nor a sample of such a field; both are counted.
MergeCount mergeArchive(Records& records, const Archive& archive, const UnreadableIds& held = {});
// One record merged as mergeArchive merges it, counted into `count`; true
// where it was added. For a store that merges an archive in batches.
bool mergeField(Records& records, const Field& field, const UnreadableIds& held, MergeCount& count);
bool mergeSample(Records& records, const Sample& sample, const UnreadableIds& held, MergeCount& count);

// "3 Felder und 41 Proben übernommen.", once all of it is kept, and where
// the archive carried unreadable records or some were not taken, that
// they were not and why.
std::string mergeMessage(const MergeCount& count);
// "3 Felder und 41 Proben werden übernommen … 40 %": while the merged
// records are being kept, written of total so far.
std::string mergingMessage(const MergeCount& count, std::size_t written, std::size_t total);
// An import given up part way (a write failed): how much of the archive
// (size) is on the device, its first landed records in the archive's
// order, fields first, and that importing it again completes it.
std::string partialMergeMessage(const MergeCount& size, std::size_t landed);

// One field or one sample as the archive writes it in its lists: a store
// that keeps each record under its own key (the page's IndexedDB) writes
// and reads these, so that its records and an archive never differ. A
// record that cannot be read gives the archive's German message instead.
std::string writeFieldRecord(const Field& field);
std::string writeSampleRecord(const Sample& sample);
std::variant<Field, std::string> readFieldRecord(std::string_view bytes);
std::variant<Sample, std::string> readSampleRecord(std::string_view bytes);

}  // namespace talvenor
