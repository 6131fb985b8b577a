#pragma once

#include "records/archive.h"
#include "records/records.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace talvenor {

// A station's weather as the store keeps it: under its weatherId, the text
// writeWeatherRecord wrote, which the Season reads back (the store neither
// reads nor checks it).
struct StoredWeather {
    std::string id;
    std::string text;
    bool operator==(const StoredWeather&) const = default;
};

// "$XDG_DATA_HOME/talvenor/felder.sqlite", "~/.local/share/…" without it;
// empty when neither variable is set. Pass getenv's results.
std::string recordsDatabasePath(const char* xdgDataHome, const char* home);

// The file the desktop keeps its records in, as the window's FieldBook uses
// it: it writes what it is given and reads it back. Every failure is thrown
// as Failure with a German message naming the file.
class RecordsStore {
public:
    virtual ~RecordsStore() = default;

    // Changes whenever another connection (another window) commits to the
    // file, never for this one's own writes: what was read may be stale.
    virtual std::int64_t dataVersion() const = 0;
    // Inserts every field, then every sample; the rows the program cannot
    // have written are left in the file and returned as they are.
    virtual std::vector<UnreadableRecord> load(Records& records) const = 0;
    // The stations' weather records' texts, in the order first written.
    virtual std::vector<std::string> loadWeather() const = 0;
    // Several at once, in one transaction: a station's weather replaces
    // what is kept under its id.
    virtual void putAll(const std::vector<Field>& fields, const std::vector<Sample>& samples,
                        const std::vector<StoredWeather>& weather) = 0;
    virtual void removeSample(const std::string& sampleId) = 0;
};

// Opens (and where missing makes) the store at a path, or throws Failure.
using RecordsStoreOpener = std::function<std::unique_ptr<RecordsStore>(const std::string& path)>;

// The program keeps SQLite in a module of its own, loaded at the first use
// of the fields, so that neither the loader nor the window's start pay for
// it. The module has one entry point, a C function of this name:
//
//     const RecordsStoreModule* talvenor_records_store(const char* interface);
//
// which answers only the interface it was built with (recordsStoreInterface),
// and null for any other: the records' classes cross between the two as they
// are laid out, so a module of another build must not be used.
inline constexpr const char* recordsStoreEntry = "talvenor_records_store";
// Bumped with every change to RecordsStore or the records' classes; the
// program's full version goes with it, as a release may change them too.
inline constexpr const char* recordsStoreInterface = "records-store-2 " TALVENOR_FULL_VERSION;

class RecordsStoreModule {
public:
    virtual std::unique_ptr<RecordsStore> open(const std::string& path) const = 0;

protected:
    ~RecordsStoreModule() = default;  // the module's own, never deleted by the program
};

using RecordsStoreEntry = const RecordsStoreModule* (*)(const char* interface);

// Why the store's module could not be used, for the message the fields'
// window shows.
enum class StoreModuleProblem {
    Missing,  // in none of the program's folders
    Unloadable,  // there, but the system's loader refuses it
    OtherVersion,  // from another build of the program, or no module of its own
};

// The German message: `where` names the folders searched for a missing
// module, else the file; `reason` is the loader's own (English) words.
std::string storeModuleFailure(StoreModuleProblem problem, std::string_view where, std::string_view reason = {});

}  // namespace talvenor
