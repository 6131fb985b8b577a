#include "app/field_book.h"

#include "fields/field_texts.h"
#include "numbers/failure.h"
#include "records/sqlite_store.h"

#include <filesystem>
#include <set>
#include <system_error>

namespace talvenor {

FieldBook::FieldBook(std::string path, RandomWords random) : path_(std::move(path)), random_(std::move(random)) {}

FieldBook::~FieldBook() = default;

void FieldBook::readAhead()
{
    std::error_code unknown;
    if (path_.empty() || records_ || ahead_.valid() || !std::filesystem::exists(path_, unknown))
        return;
    try {
        ahead_ = std::async(std::launch::async, [path = path_, random = random_] {
            Read read{std::make_unique<SqliteStore>(path), std::make_unique<Records>(random)};
            read.version = read.store->dataVersion();
            read.unreadable = read.store->load(*read.records);
            return read;
        });
    } catch (const std::system_error&) {
        // No thread to be had: the first use reads the file itself.
    }
}

void FieldBook::adoptReadAhead()
{
    if (!ahead_.valid())
        return;
    try {
        Read read = ahead_.get();
        store_ = std::move(read.store);
        records_ = std::move(read.records);
        unreadable_ = std::move(read.unreadable);
        seen_ = read.version;
        ++readings_;
    } catch (...) {
        // Read again now: the failure met then is the one reported.
    }
}

SqliteStore& FieldBook::store()
{
    adoptReadAhead();
    if (path_.empty())
        throw Failure{std::string(fieldText(FieldText::NoRecordsFile))};
    if (!store_)
        store_ = std::make_unique<SqliteStore>(path_);
    return *store_;
}

Records& FieldBook::loaded()
{
    adoptReadAhead();
    try {
        // Another window wrote to the file: read it again, keeping what
        // "Rückgängig" may bring back.
        if (records_ && store_ && store_->dataVersion() != seen_) {
            records_->forgetLoaded();
            seen_ = store_->dataVersion();
            unreadable_ = store_->load(*records_);
            ++readings_;
        }
        if (!records_) {
            auto fresh = std::make_unique<Records>(random_);
            SqliteStore& file = store();
            seen_ = file.dataVersion();
            unreadable_ = file.load(*fresh);
            records_ = std::move(fresh);
            ++readings_;
        }
    } catch (...) {
        records_.reset();
        store_.reset();
        throw;
    }
    return *records_;
}

bool FieldBook::changedElsewhere() const
{
    if (ahead_.valid() || !records_ || !store_)
        return false;
    try {
        return store_->dataVersion() != seen_;
    } catch (...) {
        return false;  // the next use meets the failure and reports it
    }
}

const Records& FieldBook::records()
{
    return loaded();
}

template <typename Act>
auto FieldBook::act(Act&& change)
{
    Records& records = loaded();
    try {
        return change(records, store());
    } catch (...) {
        // The memory may hold what the file refused: read the file again next time.
        records_.reset();
        store_.reset();
        throw;
    }
}

std::string FieldBook::fieldNamed(const std::string& name)
{
    for (const FieldSummary& summary : loaded().fieldsWithLastSample())
        if (summary.field.name == name)
            return summary.field.id;
    return act([&](Records& records, SqliteStore& store) {
        Field field;
        field.name = name;
        const std::string id = records.addField(field);
        store.putField(*records.field(id));
        return id;
    });
}

std::string FieldBook::saveSample(const Sample& sample)
{
    return act([&](Records& records, SqliteStore& store) {
        const std::string id = records.saveSample(sample);
        store.putSample(*records.sample(id));
        return id;
    });
}

void FieldBook::moveSample(const std::string& sampleId, const std::string& toFieldId)
{
    act([&](Records& records, SqliteStore& store) {
        records.moveSample(sampleId, toFieldId);
        store.putSample(*records.sample(sampleId));
    });
}

void FieldBook::deleteSample(const std::string& sampleId)
{
    act([&](Records& records, SqliteStore& store) {
        records.deleteSample(sampleId);
        store.removeSample(sampleId);
    });
}

Sample FieldBook::undoDelete()
{
    return act([&](Records& records, SqliteStore& store) {
        Sample sample = records.undoDelete();
        store.putSample(sample);
        return sample;
    });
}

MergeCount FieldBook::merge(const Archive& archive)
{
    return act([&](Records& records, SqliteStore& store) {
        std::set<std::string> fieldsBefore, samplesBefore;
        for (const Field& f : archive.fields)
            if (records.field(f.id))
                fieldsBefore.insert(f.id);
        for (const Sample& s : archive.samples)
            if (records.sample(s.id))
                samplesBefore.insert(s.id);
        const MergeCount count = mergeArchive(records, archive, unreadableIds(unreadable_));
        std::vector<Field> fields;
        std::vector<Sample> samples;
        for (const Field& f : archive.fields)
            if (!fieldsBefore.count(f.id) && records.field(f.id))
                fields.push_back(*records.field(f.id));
        for (const Sample& s : archive.samples)
            if (!samplesBefore.count(s.id) && records.sample(s.id))
                samples.push_back(*records.sample(s.id));
        store.putAll(fields, samples);
        return count;
    });
}

}  // namespace talvenor
