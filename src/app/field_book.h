#pragma once

#include "records/archive.h"
#include "records/records.h"

#include <cstdint>
#include <future>
#include <memory>
#include <string>

namespace talvenor {

class SqliteStore;

// The desktop's fields and samples: the records in memory over their SQLite
// file. Nothing is read on the window's own time before the first use, so
// it starts as fast as without them; readAhead reads an existing file on
// another thread meanwhile. Each act changes the records and writes the
// file; when the file refuses, the Failure (German, naming the file) goes
// on to the caller and the records are read from the file again at the next
// use, so the window never shows what the file does not hold. What another
// window wrote meanwhile is read again at the next use too.
class FieldBook {
public:
    FieldBook(std::string path, RandomWords random);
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
    const Records* recordsAsRead() const { return records_.get(); }
    // The rows of the file that could not be read at the last reading: kept
    // there, and carried into the archive as they are.
    const std::vector<UnreadableRecord>& unreadable() const { return unreadable_; }
    // Whether another window has written to the file since it was read: a
    // look at its data version only, which never fails (false then) and
    // neither reads nor waits for a reading ahead.
    bool changedElsewhere() const;
    // Goes up at every reading of the file: a list drawn at another count
    // shows records that are no longer in memory, even where the reading
    // was brought about by some other use than the list's own.
    std::uint64_t readings() const { return readings_; }

    // The field of that name, made where there is none yet; returns its id.
    std::string fieldNamed(const std::string& name);
    // Returns the sample's id.
    std::string saveSample(const Sample& sample);
    void moveSample(const std::string& sampleId, const std::string& toFieldId);
    void deleteSample(const std::string& sampleId);
    bool canUndoDelete() const { return records_ && records_->canUndoDelete(); }
    Sample undoDelete();
    // What the archive adds, written in one transaction.
    MergeCount merge(const Archive& archive);

private:
    struct Read {
        std::unique_ptr<SqliteStore> store;
        std::unique_ptr<Records> records;
        std::int64_t version = 0;
        std::vector<UnreadableRecord> unreadable = {};
    };
    void adoptReadAhead();
    Records& loaded();
    SqliteStore& store();
    // Runs an act that changes the records and the file; a failure leaves
    // the records to be read again.
    template <typename Act>
    auto act(Act&& change);

    std::string path_;
    RandomWords random_;
    std::unique_ptr<SqliteStore> store_;
    std::unique_ptr<Records> records_;
    std::vector<UnreadableRecord> unreadable_;
    std::int64_t seen_ = 0;  // the file's data version when records_ was read
    std::uint64_t readings_ = 0;
    std::future<Read> ahead_;
};

}  // namespace talvenor
