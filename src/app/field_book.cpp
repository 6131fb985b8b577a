#include "app/field_book.h"

#include "fields/field_texts.h"
#include "numbers/failure.h"

#include <filesystem>
#include <system_error>

namespace talvenor {

namespace {

// What the store or the memory threw, as the German Failure the window's
// handlers take: nothing else may reach Qt's event loop, which ends the
// program on it.
[[noreturn]] void rethrowAsFailure()
{
    try {
        throw;
    } catch (const Failure&) {
        throw;
    } catch (...) {
        throw Failure{std::string(fieldText(FieldText::ActFailed))};
    }
}

}  // namespace

FieldBook::FieldBook(std::string path, RandomWords random, RecordsStoreOpener open)
    : path_(std::move(path)), random_(std::move(random)), open_(std::move(open))
{}

FieldBook::~FieldBook() = default;

void FieldBook::readAhead()
{
    std::error_code unknown;
    if (path_.empty() || season_ || ahead_.valid() || !std::filesystem::exists(path_, unknown))
        return;
    try {
        ahead_ = std::async(std::launch::async, [path = path_, random = random_, open = open_] {
            Read read{open(path), std::make_unique<Records>(random)};
            read.version = read.store->dataVersion();
            read.unreadable = read.store->load(*read.records);
            read.weather = read.store->loadWeather();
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
        auto season = std::make_unique<Season>(random_);
        season->loadRead(std::move(*read.records), std::move(read.unreadable));
        season->loadWeatherTexts(read.weather);
        season_ = std::move(season);
        seen_ = read.version;
        ++readings_;
    } catch (...) {
        // Read again now: the failure met then is the one reported.
    }
}

RecordsStore& FieldBook::store()
{
    adoptReadAhead();
    if (path_.empty())
        throw Failure{std::string(fieldText(FieldText::NoRecordsFile))};
    if (!store_)
        store_ = open_(path_);
    return *store_;
}

Season& FieldBook::loaded()
{
    adoptReadAhead();
    try {
        // Another window wrote to the file: its reading joins as the Season
        // says (here, where every write has landed or been read again, it
        // replaces the records, keeping what "Rückgängig" may bring back).
        if (season_ && store_ && store_->dataVersion() != seen_) {
            seen_ = store_->dataVersion();
            Records read(random_);
            auto unreadable = store_->load(read);
            season_->joinRead(std::move(read), std::move(unreadable), season_->revision(), false);
            season_->loadWeatherTexts(store_->loadWeather());
            ++readings_;
        }
        if (!season_) {
            RecordsStore& file = store();
            seen_ = file.dataVersion();
            Records read(random_);
            auto unreadable = file.load(read);
            auto fresh = std::make_unique<Season>(random_);
            fresh->loadRead(std::move(read), std::move(unreadable));
            fresh->loadWeatherTexts(file.loadWeather());
            season_ = std::move(fresh);
            ++readings_;
        }
    } catch (...) {
        season_.reset();
        store_.reset();
        rethrowAsFailure();
    }
    return *season_;
}

bool FieldBook::changedElsewhere() const
{
    if (ahead_.valid() || !season_ || !store_)
        return false;
    try {
        return store_->dataVersion() != seen_;
    } catch (...) {
        return false;  // the next use meets the failure and reports it
    }
}

const Records& FieldBook::records()
{
    return loaded().records();
}

template <typename Act>
SeasonEffects FieldBook::act(Act&& change)
{
    Season& season = loaded();
    const std::uint64_t before = season.revision();
    SeasonEffects effects = change(season);
    if (effects.refusal) {
        // Refused part way, the memory may hold what the file does not.
        if (season.revision() != before) {
            season_.reset();
            store_.reset();
        }
        throw Failure{*effects.refusal,
                      effects.refusedBox ? std::string(fieldBoxKey(*effects.refusedBox)) : std::string()};
    }
    const SeasonWrites& w = effects.writes;
    try {
        RecordsStore& file = store();
        std::vector<StoredWeather> weather;
        for (const StationWeather& station : w.weather)
            weather.push_back({weatherId(station), writeWeatherRecord(station)});
        if (!w.fields.empty() || !w.samples.empty() || !weather.empty())
            file.putAll(w.fields, w.samples, weather);
        for (const std::string& id : w.deletedSamples)
            file.removeSample(id);
        // Landed: a later reading of the file is the file's again.
        season.writeLanded(idsOf(w));
    } catch (...) {
        // The memory holds what the file refused: read the file again next time.
        season_.reset();
        store_.reset();
        rethrowAsFailure();
    }
    return effects;
}

SeasonEffects FieldBook::saveSample(const std::string& fieldName, const Sample& sample,
                                    const RegionalSettings& settings)
{
    return act([&](Season& season) { return season.saveSample(fieldName, sample, settings); });
}

SeasonEffects FieldBook::moveSample(const std::string& sampleId, const std::string& fieldName,
                                    const RegionalSettings& settings)
{
    return act([&](Season& season) { return season.moveSample(sampleId, fieldName, settings); });
}

SeasonEffects FieldBook::deleteSample(const std::string& sampleId)
{
    return act([&](Season& season) { return season.deleteSample(sampleId); });
}

SeasonEffects FieldBook::undoDelete()
{
    return act([&](Season& season) { return season.undoDelete(); });
}

SeasonEffects FieldBook::editField(const std::string& fieldId, const FieldBoxes& boxes)
{
    return act([&](Season& season) { return season.editField(fieldId, boxes); });
}

SeasonEffects FieldBook::merge(const Archive& archive)
{
    return act([&](Season& season) { return season.merge(archive); });
}

SeasonEffects FieldBook::loadWeather(const std::variant<std::vector<StationWeather>, std::string>& read,
                                     const RegionalSettings& settings)
{
    return act([&](Season& season) { return season.loadWeather(read, settings); });
}

}  // namespace talvenor
