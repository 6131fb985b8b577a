#pragma once

// The season's fields and samples and every decision about them, for both
// shells: the desktop's FieldBook over its SQLite file and the page's
// WebShell over IndexedDB. A shell hands it the user's acts and gets back
// effects, as Session's: the records its store must write and the ids it
// must delete, the texts to show, what to choose, and whether to offer
// "Rückgängig"; or a German refusal, the records unchanged. Its stores only
// write what they are given and read it back. The acts that return effects
// never throw; reading and merging texts may run out of memory, which the
// shell says as the archive's readers do.

#include "fields/field_outlook.h"
#include "fields/field_view.h"
#include "plan/plan_view.h"
#include "records/archive.h"
#include "records/field_details.h"
#include "records/records.h"
#include "season/forecast.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace talvenor {

// The forecast's target DM share as both shells offer it.
struct TargetRange {
    double initial, lowest, highest, step;
};
inline constexpr TargetRange dryMatterTargets{defaultDryMatterTarget, lowestDryMatterTarget, highestDryMatterTarget,
                                              dryMatterTargetStep};
// A target from a shell's box: within the range; none taken is the default.
double clampedTarget(double target);

// What a store must write of an act, all in one transaction.
struct SeasonWrites {
    std::vector<Field> fields = {};
    std::vector<Sample> samples = {};
    std::vector<std::string> deletedSamples = {};
    // Stations' weather to write whole, each under weatherId().
    std::vector<StationWeather> weather = {};
    // The field a moved or deleted sample was in, whose row changes too
    // though nothing of it is written; "" for none.
    std::string fieldLeft = {};
    bool empty() const { return fields.empty() && samples.empty() && deletedSamples.empty() && weather.empty(); }
};

// The ids of one write to the store, as a shell tells how it went.
struct StoredIds {
    std::vector<std::string> fields = {}, samples = {}, deletedSamples = {};
    std::vector<std::string> weather = {};  // weatherId()s
};
StoredIds idsOf(const SeasonWrites& writes);

struct SeasonEffects {
    std::optional<std::string> refusal = {};  // German; nothing changed then
    // The box of a field's details the refusal is about, where it is one.
    std::optional<FieldBox> refusedBox = {};
    SeasonWrites writes = {};
    std::string fieldId = {};  // the field to show chosen after the act
    std::string sampleId = {};  // the sample to show chosen after the act
    std::string message = {};  // the notice, where the act says one
    // A shell that writes after the act, while its write is under way, says
    // `saving`; once it landed `message`; if the store refused it `failed`
    // (the records here keep it). Empty where the act has no such notices.
    std::string saving = {};
    std::string failed = {};
    bool offerUndo = false;  // whether "Rückgängig" stands beside the notice
};

// How a reading of the store that another tab or window wrote joins the
// records here.
// An unreadable record goes to the note (unreadable()), as at loading.
struct Joined {
    // The records were only added to, as this side holds what the store
    // may lack: read the store again once this side's writes have landed.
    bool readAgain = false;
};

class Season {
public:
    explicit Season(RandomWords random) : records_(std::move(random)) {}

    const Records& records() const { return records_; }
    const std::vector<UnreadableRecord>& unreadable() const { return unreadable_; }
    // Grows with every act that changes the records here, and with one
    // refused part way: then the records here may differ from the store's,
    // which the shell reads anew.
    std::uint64_t revision() const { return revision_; }

    // ---- the store's records ----

    // Records read from the store (the archive's texts of single records),
    // added to those here; one that cannot be read is kept once as it is,
    // for the note and the archive.
    void loadTexts(const std::vector<std::string>& fields, const std::vector<std::string>& samples);
    // The fields as the store holds them when the samples are read, in
    // the same transaction: those not here yet (written meanwhile, by
    // another tab) are added, so that no sample is without its field; the
    // fields here stay as they are.
    void loadNewFields(const std::vector<std::string>& fields);
    // The store's whole reading, for a store that reads into records itself
    // (the desktop's SQLite); what it could not read beside.
    void loadRead(Records read, std::vector<UnreadableRecord> unreadable);
    // Another tab or window wrote to the store, and this is its reading.
    // `revisionBefore` is revision() when the reading began, `writesPending`
    // whether this side's writes are still under way: while this side may
    // have acted since, the reading is only added, so nothing of this side's
    // is dropped, and it is read again once the writes have landed; else it
    // replaces the records here (a sample deleted elsewhere goes), all but
    // those whose write the store refused, which stay as they are here.
    // "Rückgängig" keeps what it may bring back.
    Joined joinTexts(const std::vector<std::string>& fields, const std::vector<std::string>& samples,
                     std::uint64_t revisionBefore, bool writesPending);
    Joined joinRead(Records read, std::vector<UnreadableRecord> unreadable, std::uint64_t revisionBefore,
                    bool writesPending);
    // A write the store refused: the memory holds what the store may not
    // under those ids, so a merge writes them again and a reading keeps
    // them as they are here. A write of an id that landed ends that.
    void writeFailed(const StoredIds& ids);
    void writeLanded(const StoredIds& ids);
    // Not every sample the store holds could be read (the reading failed
    // part way): the acts that write, carry the records out or print them
    // are refused from then on, as they would act on a part of the season
    // (an archive without the rest, entries that count too few samples).
    // Only reading the store again, with the page, ends that.
    void markIncomplete() { incomplete_ = true; }
    // The German refusal of such an act, none while the season is whole.
    std::optional<std::string> incompleteRefusal() const;
    bool storeBehind() const
    {
        return !behind_.fields.empty() || !behind_.samples.empty() || !behind_.deletedSamples.empty();
    }

    // ---- the weather ----

    // The stations' weather as loaded, observed ones first, each by its id.
    const std::vector<StationWeather>& weather() const { return weather_; }
    // The store's weather records (writeWeatherRecord's texts): they replace
    // the weather here, all but what this side's failed writes hold. A record
    // that cannot be read is left out and stays in the store as it is; the
    // note names it (weatherUnreadable).
    void loadWeatherTexts(const std::vector<std::string>& texts);
    // "Wetterdaten „beobachtet-1766“ nicht lesbar: …", one line each.
    const std::vector<std::string>& weatherUnreadable() const { return weatherUnreadable_; }
    // What "Wetterdaten laden" read (readWeatherFiles, or weatherOfForecast
    // on the page): each station joined into the weather here
    // (joinedWeather) and written, with "Wetterdaten der Station
    // Münster/Osnabrück (1766) geladen: 01.01.2016 bis 14.09.2026." and the
    // saving and failed notices; or the reader's refusal, nothing changed.
    SeasonEffects loadWeather(const std::variant<std::vector<StationWeather>, std::string>& read,
                              const RegionalSettings& settings);
    // An archive's list "wetter" (the page's import, in one batch): merged as
    // merge() merges it (mergedWeather), what changed to write.
    SeasonEffects mergeWeatherTexts(const std::vector<std::string>& texts);

    // A field's forecast and how it came (fieldOutlook over the weather here).
    FieldOutlook outlook(const std::string& fieldId, double target, const RegionalSettings& settings) const;
    // The harvest plan of the fields so chosen (all where none), each with
    // its outlook's window, its area and its latest sample's fresh-mass
    // yield, at the capacity typed. Made during the harvest (`today`), no
    // field is planned before today: one whose window began is ready today,
    // one past its 35 % day is marked late.
    PlanView plan(const std::vector<std::string>& fieldIds, const std::string& capacityText, double target,
                  const RegionalSettings& settings, const std::optional<CivilDate>& today = std::nullopt) const;

    // ---- the acts ----

    // The sample saved into the field so named (made for a new name), with
    // "Probe vom … im Feld „…“ gespeichert." and its saving and failed notices.
    SeasonEffects saveSample(const std::string& fieldName, Sample sample, const RegionalSettings& settings);
    SeasonEffects moveSample(const std::string& sampleId, const std::string& fieldName,
                             const RegionalSettings& settings);
    // "Probe gelöscht." with "Rückgängig" beside it.
    SeasonEffects deleteSample(const std::string& sampleId);
    // The field's details as its boxes show them; none for a field not here.
    std::optional<FieldBoxes> detailsOf(const std::string& fieldId) const;
    // The boxes' texts taken as the field's details (fieldFromBoxes: a box
    // left as detailsOf showed it keeps the stored value exactly): the field
    // to write and chosen, or a refusal naming the box in its text and in
    // refusedBox, nothing changed.
    SeasonEffects editField(const std::string& fieldId, const FieldBoxes& boxes);
    // The sample deleted last, back and chosen; "Rückgängig" stays while
    // more deleted since the offer began wait.
    SeasonEffects undoDelete();
    bool undoOffered() const { return undoOffered_ && records_.canUndoDelete(); }
    // The view closed, or another act said something else: the offer is
    // over, and what it could have brought back is gone for good.
    void endUndoOffer();

    // A whole archive merged (the desktop): the records it added, and the
    // records here under its ids where the store may lack them.
    SeasonEffects merge(const Archive& archive);
    // An archive merged in batches (the page): each batch merged as the
    // whole archive would be; the texts it came in, per id, kept where new.
    void beginImport(MergeCount size, std::size_t unreadableInArchive);
    struct Batch {
        std::vector<std::string> refused = {};
        // What to write: a new record in the text it came in, which the other
        // core wrote as this one would; one here as it is here.
        std::vector<std::pair<std::string, std::string>> fields = {}, samples = {};  // id, text
        std::string progress = {};
    };
    Batch mergeTexts(const std::vector<std::string>& fields, const std::vector<std::string>& samples);
    // Once the import ended: saving (while it is written), message (all
    // landed), failed (part way).
    std::string importSaving() const;
    std::string importMessage() const { return mergeMessage(importing_.count); }
    std::string importFailed() const { return partialMergeMessage(importing_.size, importing_.landed); }
    void dropImport() { importing_ = {}; }

    // ---- what to show ----

    // Chosen when a field opens: its latest sample; none for a field without.
    std::string sampleChosenOnOpening(const std::string& fieldId) const;
    // The field's page to print: every sample, oldest first; a shell that
    // cannot fit them on one page goes on to the next.
    FieldReport report(const std::string& fieldId, double target, const CivilDate& today, const std::string& advisor,
                       const RegionalSettings& settings) const;
    // The name a new archive is offered under, in both shells.
    static std::string archiveName() { return archiveFileName; }
    std::string archiveBytes() const { return writeArchive(records_, unreadable_, weather_); }

private:
    template <typename Act>
    SeasonEffects guarded(Act act);
    void keepUnreadable(UnreadableRecord record);
    void changed();
    // The field so named, made where there is none: its id, and it is
    // pushed to writes where new. Throws Failure.
    std::string findOrMake(const std::string& name, SeasonWrites& writes);
    bool ownSince(std::uint64_t revisionBefore, bool writesPending) const
    {
        return writesPending || revision_ != revisionBefore;
    }
    // Before a reading replaces the records: those the store lacks, kept
    // here to go in first.
    void forgetAllButBehind();
    StationWeather* weatherById(const std::string& id);
    // In its place by kind and station, over one under the same id.
    void keepWeather(StationWeather w);
    // An archive's station merged in: what to write, none where nothing changed.
    std::optional<StationWeather> mergeOneWeather(const StationWeather& archived);

    Records records_;
    std::vector<UnreadableRecord> unreadable_;
    std::vector<StationWeather> weather_;
    std::vector<std::string> weatherUnreadable_;
    std::uint64_t revision_ = 0;
    struct Behind {
        std::set<std::string> fields, samples, deletedSamples, weather;
    } behind_;
    bool undoOffered_ = false;
    bool incomplete_ = false;
    struct Importing {
        MergeCount size = {};
        MergeCount count = {};
        std::size_t total = 0;
        std::size_t written = 0;
        std::size_t landed = 0;  // merged in the batches before the last: those were written
        UnreadableIds held = {};
    } importing_;
};

}  // namespace talvenor
