#pragma once

#include "fields/season.h"
#include "records/archive.h"
#include "records/records.h"
#include "records/records_store.h"

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace talvenor {

// The desktop's fields and samples: the core's Season over its SQLite file,
// which writes what the Season's acts give it and reads it back. The file is
// opened through `open`: the program's loads SQLite at that moment, from a
// module of its own (store_module.h); tests and tools link the store.
//
// Nothing is read on the window's own time before the first use, so it
// starts as fast as without them; readAhead reads an existing file on
// another thread meanwhile. Each act changes the records and writes the
// file; when the file refuses, or the Season refuses an act part way, the
// Failure (German) goes on to the caller and the records are read from the
// file again at the next use, so the window never shows what the file does
// not hold. What another window wrote meanwhile is read again at the next
// use too.
class FieldBook {
public:
    FieldBook(std::string path, RandomWords random, RecordsStoreOpener open);
    ~FieldBook();
    FieldBook(const FieldBook&) = delete;
    FieldBook& operator=(const FieldBook&) = delete;

    // Reads the file on another thread where it exists already (an older
    // schema is brought up to date there, as at any opening), so that the
    // first use finds the records in memory. Returns at once; a missing file
    // is not made. A failure there is left to the first use to meet and report.
    void readAhead();

    // Opens and reads the file at the first call, and again when another
    // window has written to it since.
    const Records& records();
    // What was read last, without a look at the file: for painting, which
    // must neither wait for the file nor show a message. Null before the
    // first reading and after a failure.
    const Records* recordsAsRead() const { return season_ ? &season_->records() : nullptr; }
    const Season* seasonAsRead() const { return season_.get(); }
    // The rows of the file that could not be read at the last reading: kept
    // there, and carried into the archive as they are.
    const std::vector<UnreadableRecord>& unreadable() const
    {
        return season_ ? season_->unreadable() : noneUnreadable_;
    }
    // Whether another window has written to the file since it was read: a
    // look at its data version only, which never fails (false then) and
    // neither reads nor waits for a reading ahead.
    bool changedElsewhere() const;
    // Goes up at every reading of the file: a list drawn at another count
    // shows records that are no longer in memory, even where the reading
    // was brought about by some other use than the list's own.
    std::uint64_t readings() const { return readings_; }

    // The Season's acts, their records written to the file: the effects to
    // show. A refusal, the Season's or the file's, is thrown as Failure,
    // the key of the field's box it is about (fieldBoxKey) as its field.
    SeasonEffects saveSample(const std::string& fieldName, const Sample& sample, const RegionalSettings& settings);
    SeasonEffects moveSample(const std::string& sampleId, const std::string& fieldName,
                             const RegionalSettings& settings);
    SeasonEffects deleteSample(const std::string& sampleId);
    SeasonEffects undoDelete();
    bool undoOffered() const { return season_ && season_->undoOffered(); }
    void endUndoOffer()
    {
        if (season_)
            season_->endUndoOffer();
    }
    // The field's details from the boxes of its dialog (Season::editField).
    SeasonEffects editField(const std::string& fieldId, const FieldBoxes& boxes);
    // What the archive adds, written in one transaction.
    SeasonEffects merge(const Archive& archive);
    // What "Wetterdaten laden" read (readWeatherFiles), each station kept
    // in the file with the records (Season::loadWeather).
    SeasonEffects loadWeather(const std::variant<std::vector<StationWeather>, std::string>& read,
                              const RegionalSettings& settings);

private:
    struct Read {
        std::unique_ptr<RecordsStore> store;
        std::unique_ptr<Records> records;
        std::int64_t version = 0;
        std::vector<UnreadableRecord> unreadable = {};
        std::vector<std::string> weather = {};
    };
    void adoptReadAhead();
    Season& loaded();
    RecordsStore& store();
    // Runs an act that changes the records and the file; a failure leaves
    // the records to be read again.
    template <typename Act>
    SeasonEffects act(Act&& change);

    std::string path_;
    RandomWords random_;
    RecordsStoreOpener open_;
    std::unique_ptr<RecordsStore> store_;
    std::unique_ptr<Season> season_;
    const std::vector<UnreadableRecord> noneUnreadable_;
    std::int64_t seen_ = 0;  // the file's data version when season_ was read
    std::uint64_t readings_ = 0;
    std::future<Read> ahead_;
};

}  // namespace talvenor
