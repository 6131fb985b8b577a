#pragma once

#include "records/records.h"

#include <cstdint>
#include <optional>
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

struct Archive {
    std::vector<Field> fields;
    std::vector<Sample> samples;
};

std::string writeArchive(const Records& records);

// The largest archive read: far beyond a life's samples, short of what
// would hold the program up. A shell asks before it reads a file.
inline constexpr std::uint64_t largestArchive = 256u * 1024 * 1024;
// For a file of size bytes over that: "Das Archiv ist zu groß (300 MiB); …"
// naming the limit. Nothing for one that may be read.
std::optional<std::string> archiveTooLarge(std::uint64_t size);

// Reads the whole file before anything is merged: a damaged file, another
// file or one from a newer version gives a German message instead.
std::variant<Archive, std::string> readArchive(std::string_view bytes);

struct MergeCount {
    std::size_t fields = 0;
    std::size_t samples = 0;
    bool operator==(const MergeCount&) const = default;
};

// Adds what the records do not hold yet, keyed by id; a field or sample
// already there keeps its own state. Merging the same archive twice thus
// adds nothing the second time.
MergeCount mergeArchive(Records& records, const Archive& archive);

// "3 Felder und 41 Proben übernommen.", once all of it is kept.
std::string mergeMessage(const MergeCount& count);
// "3 Felder und 41 Proben werden übernommen … 40 %": while the merged
// records are being kept, written of total so far.
std::string mergingMessage(const MergeCount& count, std::size_t written, std::size_t total);

// One field or one sample as the archive writes it in its lists: a store
// that keeps each record under its own key (the page's IndexedDB) writes
// and reads these, so that its records and an archive never differ. A
// record that cannot be read gives the archive's German message instead.
std::string writeFieldRecord(const Field& field);
std::string writeSampleRecord(const Sample& sample);
std::variant<Field, std::string> readFieldRecord(std::string_view bytes);
std::variant<Sample, std::string> readSampleRecord(std::string_view bytes);

}  // namespace talvenor
