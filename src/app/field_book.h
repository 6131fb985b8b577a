#pragma once

#include "records/archive.h"
#include "records/records.h"

#include <memory>
#include <string>

namespace talvenor {

class SqliteStore;

// The desktop's fields and samples: the records in memory over their SQLite
// file. Nothing is read before the first use, so the window starts as fast
// as without them. Each act changes the records and writes the file; when
// the file refuses, the Failure (German, naming the file) goes on to the
// caller and the records are read from the file again at the next use, so
// the window never shows what the file does not hold.
class FieldBook {
public:
    FieldBook(std::string path, RandomWords random);
    ~FieldBook();
    FieldBook(const FieldBook&) = delete;
    FieldBook& operator=(const FieldBook&) = delete;

    // Opens and reads the file at the first call.
    const Records& records();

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
};

}  // namespace talvenor
