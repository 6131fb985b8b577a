#include "fields/season.h"

#include "fields/field_texts.h"
#include "fields/sample_messages.h"
#include "numbers/display.h"
#include "numbers/failure.h"
#include "weather/weather_texts.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <new>
#include <set>
#include <variant>

namespace talvenor {

namespace {

SeasonEffects refused(const std::string& why)
{
    SeasonEffects e;
    e.refusal = why;
    return e;
}

}  // namespace

double clampedTarget(double target)
{
    return std::isnan(target) ? dryMatterTargets.initial
                              : std::clamp(target, dryMatterTargets.lowest, dryMatterTargets.highest);
}

void Season::changed()
{
    ++revision_;
}

// An act that finds the memory short says so rather than throwing into a
// shell. One refused part way may have changed the records here without
// writing them: the revision moves then, and the shell reads its store anew.
template <typename Act>
SeasonEffects Season::guarded(Act act)
{
    if (const std::optional<std::string> why = incompleteRefusal())
        return refused(*why);
    const std::size_t fields = records_.fieldCount(), samples = records_.sampleCount();
    const auto partWay = [&] { return records_.fieldCount() != fields || records_.sampleCount() != samples; };
    try {
        return act();
    } catch (const Failure& f) {
        if (partWay())
            changed();
        return refused(f.message);
    } catch (const std::bad_alloc&) {
        changed();
        return refused(archiveOutOfMemoryMessage());
    } catch (const std::exception&) {
        changed();
        return refused(std::string(fieldText(FieldText::ActFailed)));
    }
}

std::optional<std::string> Season::incompleteRefusal() const
{
    if (!incomplete_)
        return std::nullopt;
    return std::string(fieldText(FieldText::SeasonIncomplete));
}

void Season::keepUnreadable(UnreadableRecord record)
{
    // Read again after another tab or window wrote, a record is kept once.
    for (const UnreadableRecord& known : unreadable_)
        if (known.isSample == record.isSample && known.text == record.text)
            return;
    unreadable_.push_back(std::move(record));
}

void Season::loadTexts(const std::vector<std::string>& fields, const std::vector<std::string>& samples)
{
    const auto each = [&](const std::vector<std::string>& texts, bool isSample, auto read, auto insert) {
        for (const std::string& text : texts) {
            auto record = read(text);
            if (const auto* why = std::get_if<std::string>(&record)) {
                keepUnreadable({isSample, text, *why});
                continue;
            }
            try {
                insert(std::get<0>(record));
            } catch (const Failure& f) {
                keepUnreadable({isSample, text, f.message});
            }
        }
    };
    each(fields, false, readFieldRecord, [&](const Field& f) { records_.insertField(f); });
    each(samples, true, readSampleRecord, [&](const Sample& s) { records_.insertSample(s); });
}

void Season::loadNewFields(const std::vector<std::string>& fields)
{
    std::vector<std::string> unknown;
    for (const std::string& text : fields) {
        const auto record = readFieldRecord(text);
        if (const Field* f = std::get_if<Field>(&record); f && records_.field(f->id))
            continue;
        unknown.push_back(text);  // one unreadable is kept once, as at the first reading
    }
    loadTexts(unknown, {});
}

void Season::loadRead(Records read, std::vector<UnreadableRecord> unreadable)
{
    // Taken over whole where nothing here is to be kept: a season of
    // thousands is not copied record by record.
    if (records_.fieldCount() == 0 && records_.sampleCount() == 0 && !records_.canUndoDelete()) {
        records_ = std::move(read);
    } else {
        for (const Field& f : read.allFields())
            records_.insertField(f);
        for (const Sample& s : read.allSamples())
            records_.insertSample(s);
    }
    for (UnreadableRecord& u : unreadable)
        keepUnreadable(std::move(u));
}

StoredIds idsOf(const SeasonWrites& writes)
{
    StoredIds ids;
    for (const Field& f : writes.fields)
        ids.fields.push_back(f.id);
    for (const Sample& s : writes.samples)
        ids.samples.push_back(s.id);
    ids.deletedSamples = writes.deletedSamples;
    for (const StationWeather& w : writes.weather)
        ids.weather.push_back(weatherId(w));
    return ids;
}

void Season::writeFailed(const StoredIds& ids)
{
    for (const std::string& id : ids.fields)
        behind_.fields.insert(id);
    for (const std::string& id : ids.samples) {
        behind_.samples.insert(id);
        behind_.deletedSamples.erase(id);
    }
    for (const std::string& id : ids.deletedSamples) {
        behind_.deletedSamples.insert(id);
        behind_.samples.erase(id);
    }
    for (const std::string& id : ids.weather)
        behind_.weather.insert(id);
}

void Season::writeLanded(const StoredIds& ids)
{
    for (const std::string& id : ids.fields)
        behind_.fields.erase(id);
    for (const auto* list : {&ids.samples, &ids.deletedSamples})
        for (const std::string& id : *list) {
            behind_.samples.erase(id);
            behind_.deletedSamples.erase(id);
        }
    for (const std::string& id : ids.weather)
        behind_.weather.erase(id);
}

void Season::forgetAllButBehind()
{
    std::vector<Field> keptFields;
    std::vector<Sample> keptSamples;
    for (const std::string& id : behind_.fields)
        if (const Field* f = records_.field(id))
            keptFields.push_back(*f);
    for (const std::string& id : behind_.samples)
        if (const Sample* s = records_.sample(id))
            keptSamples.push_back(*s);
    records_.forgetLoaded();
    unreadable_.clear();
    // In first, so the reading's older copies under these ids are left out.
    for (const Field& f : keptFields)
        records_.insertField(f);
    for (const Sample& s : keptSamples)
        records_.insertSample(s);
}

Joined Season::joinTexts(const std::vector<std::string>& fields, const std::vector<std::string>& samples,
                         std::uint64_t revisionBefore, bool writesPending)
{
    Joined joined;
    joined.readAgain = ownSince(revisionBefore, writesPending);
    if (joined.readAgain) {
        loadTexts(fields, samples);
        return joined;
    }
    forgetAllButBehind();
    if (behind_.deletedSamples.empty()) {
        loadTexts(fields, samples);
        return joined;
    }
    // A sample deleted here whose delete the store refused stays deleted.
    std::vector<std::string> kept;
    for (const std::string& text : samples) {
        const auto record = readSampleRecord(text);
        if (const Sample* s = std::get_if<Sample>(&record); !s || !behind_.deletedSamples.contains(s->id))
            kept.push_back(text);
    }
    loadTexts(fields, kept);
    return joined;
}

Joined Season::joinRead(Records read, std::vector<UnreadableRecord> unreadable, std::uint64_t revisionBefore,
                        bool writesPending)
{
    Joined joined;
    joined.readAgain = ownSince(revisionBefore, writesPending);
    if (!joined.readAgain)
        forgetAllButBehind();
    if (joined.readAgain || !storeBehind()) {
        loadRead(std::move(read), std::move(unreadable));
        return joined;
    }
    for (const Field& f : read.allFields())
        records_.insertField(f);
    for (const Sample& s : read.allSamples())
        if (!behind_.deletedSamples.contains(s.id))
            records_.insertSample(s);
    for (UnreadableRecord& u : unreadable)
        keepUnreadable(std::move(u));
    return joined;
}

std::string Season::findOrMake(const std::string& name, SeasonWrites& writes)
{
    for (const Field& f : records_.allFields())
        if (f.name == name)
            return f.id;
    const std::string id = records_.addField(Field{.name = name});
    writes.fields.push_back(*records_.field(id));
    return id;
}

SeasonEffects Season::saveSample(const std::string& fieldName, Sample sample, const RegionalSettings& settings)
{
    return guarded([&] {
        SeasonEffects e;
        // The field is made only where the sample can be saved with it, so a
        // refusal leaves no empty field behind.
        if (!sample.date.month || civilFromDays(daysFromCivil(sample.date)) != sample.date)
            throw Failure{std::string(fieldText(FieldText::SampleDateInvalid))};
        sample.fieldId = findOrMake(fieldName, e.writes);
        const std::string id = records_.saveSample(sample);
        e.writes.samples.push_back(*records_.sample(id));
        e.fieldId = sample.fieldId;
        e.sampleId = id;
        e.saving = sampleSavingMessage(fieldName, sample.date, settings);
        e.message = sampleSavedMessage(fieldName, sample.date, settings);
        e.failed = sampleNotSavedMessage(fieldName, sample.date, settings);
        endUndoOffer();
        changed();
        return e;
    });
}

SeasonEffects Season::moveSample(const std::string& sampleId, const std::string& fieldName,
                                 const RegionalSettings& settings)
{
    return guarded([&] {
        SeasonEffects e;
        if (!records_.sample(sampleId))
            throw Failure{std::string(fieldText(FieldText::NoSuchSample))};
        e.writes.fieldLeft = records_.sample(sampleId)->fieldId;
        const std::string to = findOrMake(fieldName, e.writes);
        records_.moveSample(sampleId, to);
        const Sample& moved = *records_.sample(sampleId);
        e.writes.samples.push_back(moved);
        e.fieldId = to;
        e.sampleId = sampleId;
        e.message = sampleMovedMessage(fieldName, moved.date, settings);
        endUndoOffer();
        changed();
        return e;
    });
}

std::optional<FieldBoxes> Season::detailsOf(const std::string& fieldId) const
{
    const Field* f = records_.field(fieldId);
    if (!f)
        return std::nullopt;
    return fieldBoxes(*f);
}

SeasonEffects Season::editField(const std::string& fieldId, const FieldBoxes& boxes)
{
    return guarded([&] {
        const Field* before = records_.field(fieldId);
        if (!before)
            throw Failure{std::string(fieldText(FieldText::NoSuchField))};
        const auto boxRefused = [&](FieldBox box, std::string message) {
            SeasonEffects e = refused(std::move(message));
            e.refusedBox = box;
            return e;
        };
        // Another field's name is the name box's refusal, the topmost, so it
        // comes before one of a box below it: read the name alone for it.
        const auto nameTaken = [&](const FieldBoxes& typed) -> std::optional<std::string> {
            FieldBoxes nameAlone = fieldBoxes(*before);
            nameAlone.name = typed.name;
            const auto named = fieldFromBoxes(nameAlone, *before);
            const Field* f = std::get_if<Field>(&named);
            if (!f || f->name == before->name)
                return std::nullopt;  // refused as a name, or the field's own
            return records_.nameTakenProblem(f->name, fieldId);
        };
        auto read = fieldFromBoxes(boxes, *before);
        if (auto* why = std::get_if<BoxRefusal>(&read)) {
            if (why->box != FieldBox::Name)
                if (auto taken = nameTaken(boxes))
                    return boxRefused(FieldBox::Name, std::move(*taken));
            return boxRefused(why->box, why->message);
        }
        Field field = std::get<Field>(std::move(read));
        field.id = fieldId;
        SeasonEffects e;
        e.fieldId = fieldId;
        if (field == *before)
            return e;  // nothing to write: the boxes say what is stored
        if (auto taken = nameTaken(boxes))
            return boxRefused(FieldBox::Name, std::move(*taken));
        records_.updateField(field);  // a refusal here is about no one box
        e.writes.fields.push_back(*records_.field(fieldId));
        e.message = fieldDetailsSavedMessage(field.name);
        endUndoOffer();
        changed();
        return e;
    });
}

SeasonEffects Season::deleteSample(const std::string& sampleId)
{
    return guarded([&] {
        SeasonEffects e;
        const Sample* sample = records_.sample(sampleId);
        if (!sample)
            throw Failure{std::string(fieldText(FieldText::NoSuchSample))};
        e.fieldId = sample->fieldId;
        e.writes.fieldLeft = sample->fieldId;
        records_.deleteSample(sampleId);
        e.writes.deletedSamples.push_back(sampleId);
        e.message = std::string(fieldText(FieldText::SampleDeleted));
        undoOffered_ = true;
        e.offerUndo = true;
        changed();
        return e;
    });
}

SeasonEffects Season::undoDelete()
{
    return guarded([&] {
        if (!undoOffered())
            throw Failure{std::string(fieldText(FieldText::NothingToUndo))};
        SeasonEffects e;
        const Sample back = records_.undoDelete();
        e.writes.samples.push_back(back);
        e.fieldId = back.fieldId;
        e.sampleId = back.id;
        e.offerUndo = undoOffered();
        changed();
        return e;
    });
}

void Season::endUndoOffer()
{
    undoOffered_ = false;
    records_.forgetDeleted();
}

SeasonEffects Season::merge(const Archive& archive)
{
    return guarded([&] {
        SeasonEffects e;
        std::set<std::string> fieldsBefore, samplesBefore;
        for (const Field& f : archive.fields)
            if (records_.field(f.id))
                fieldsBefore.insert(f.id);
        for (const Sample& s : archive.samples)
            if (records_.sample(s.id))
                samplesBefore.insert(s.id);
        const MergeCount count = mergeArchive(records_, archive, unreadableIds(unreadable_));
        // What the merge added, and what is here under the archive's ids
        // whose write failed before (a merge again then completes one given
        // up part way).
        for (const Field& f : archive.fields)
            if (const Field* here = records_.field(f.id);
                here && (behind_.fields.contains(f.id) || !fieldsBefore.contains(f.id)))
                e.writes.fields.push_back(*here);
        for (const Sample& s : archive.samples)
            if (const Sample* here = records_.sample(s.id);
                here && (behind_.samples.contains(s.id) || !samplesBefore.contains(s.id)))
                e.writes.samples.push_back(*here);
        e.message = mergeMessage(count);
        for (const StationWeather& w : archive.weather)
            if (auto changedWeather = mergeOneWeather(w))
                e.writes.weather.push_back(std::move(*changedWeather));
        if (!e.writes.weather.empty())
            e.message += " " + weatherText(WeatherText::WeatherFromArchive, {std::to_string(e.writes.weather.size())});
        endUndoOffer();
        changed();
        return e;
    });
}

void Season::beginImport(MergeCount size, std::size_t unreadableInArchive)
{
    importing_ = {.size = size};
    importing_.count.unreadable = unreadableInArchive;
    importing_.total = size.fields + size.samples;
    importing_.held = unreadableIds(unreadable_);
    endUndoOffer();
}

Season::Batch Season::mergeTexts(const std::vector<std::string>& fields, const std::vector<std::string>& samples)
{
    if (const std::optional<std::string> why = incompleteRefusal())
        return {.refused = {*why}};
    // A batch is merged only once the one before has landed.
    importing_.landed = importing_.written;
    Batch batch;
    const auto each = [&](const std::vector<std::string>& texts, auto read, auto merge, auto here,
                          const std::set<std::string>& behind, auto& out) {
        for (const std::string& text : texts) {
            auto record = read(text);
            if (const auto* why = std::get_if<std::string>(&record)) {
                batch.refused.push_back(*why);
                continue;
            }
            const std::string id = std::get<0>(record).id;
            try {
                if (merge(std::get<0>(record)))
                    out.emplace_back(id, text);
                else if (behind.contains(id))
                    if (auto known = here(id))
                        out.emplace_back(id, std::move(*known));
            } catch (const Failure& f) {
                batch.refused.push_back(f.message);
            }
        }
        importing_.written += texts.size();
    };
    try {
        // A record not taken (held unreadable here) is not written.
        each(
            fields, readFieldRecord,
            [&](const Field& f) { return mergeField(records_, f, importing_.held, importing_.count); },
            [&](const std::string& id) {
                const Field* f = records_.field(id);
                return f ? std::optional(writeFieldRecord(*f)) : std::nullopt;
            },
            behind_.fields, batch.fields);
        each(
            samples, readSampleRecord,
            [&](const Sample& s) { return mergeSample(records_, s, importing_.held, importing_.count); },
            [&](const std::string& id) {
                const Sample* s = records_.sample(id);
                return s ? std::optional(writeSampleRecord(*s)) : std::nullopt;
            },
            behind_.samples, batch.samples);
    } catch (...) {
        // Cut short (out of memory): what it took is here, never written.
        StoredIds taken;
        for (const auto& [id, text] : batch.fields)
            taken.fields.push_back(id);
        for (const auto& [id, text] : batch.samples)
            taken.samples.push_back(id);
        writeFailed(taken);
        changed();
        throw;
    }
    if (!batch.fields.empty() || !batch.samples.empty())
        changed();
    batch.progress = importSaving();
    return batch;
}

std::string Season::importSaving() const
{
    return mergingMessage(importing_.size, importing_.written, importing_.total);
}

std::string Season::sampleChosenOnOpening(const std::string& fieldId) const
{
    const std::vector<Sample> samples = records_.samplesOf(fieldId);
    return samples.empty() ? std::string() : samples.back().id;
}

// ---- the weather ----

namespace {

bool weatherOrder(const StationWeather& a, const StationWeather& b)
{
    if (a.kind != b.kind)
        return a.kind == WeatherKind::Observed;
    return a.station < b.station;
}

}  // namespace

StationWeather* Season::weatherById(const std::string& id)
{
    for (StationWeather& w : weather_)
        if (weatherId(w) == id)
            return &w;
    return nullptr;
}

void Season::keepWeather(StationWeather w)
{
    if (StationWeather* here = weatherById(weatherId(w))) {
        *here = std::move(w);
        return;
    }
    weather_.insert(std::upper_bound(weather_.begin(), weather_.end(), w, weatherOrder), std::move(w));
}

std::optional<StationWeather> Season::mergeOneWeather(const StationWeather& archived)
{
    StationWeather* here = weatherById(weatherId(archived));
    if (!here) {
        keepWeather(archived);
        return archived;
    }
    StationWeather merged = mergedWeather(*here, archived);
    const bool writeAgain = behind_.weather.contains(weatherId(archived));
    if (merged == *here && !writeAgain)
        return std::nullopt;
    *here = std::move(merged);
    return *here;
}

void Season::loadWeatherTexts(const std::vector<std::string>& texts)
{
    std::vector<StationWeather> kept;
    for (const std::string& id : behind_.weather)
        if (const StationWeather* w = weatherById(id))
            kept.push_back(*w);
    weather_.clear();
    weatherUnreadable_.clear();
    for (const std::string& text : texts) {
        auto read = readWeatherRecord(text);
        if (const auto* why = std::get_if<std::string>(&read)) {
            weatherUnreadable_.push_back(weatherText(WeatherText::RecordUnreadable, {"?", *why}));
            continue;
        }
        keepWeather(std::move(std::get<StationWeather>(read)));
    }
    for (StationWeather& w : kept)
        keepWeather(std::move(w));
    changed();
}

SeasonEffects Season::loadWeather(const std::variant<std::vector<StationWeather>, std::string>& read,
                                  const RegionalSettings& settings)
{
    if (const auto* why = std::get_if<std::string>(&read))
        return refused(*why);
    return guarded([&] {
        SeasonEffects e;
        std::string names;
        for (const StationWeather& loaded : std::get<std::vector<StationWeather>>(read)) {
            StationWeather joined = loaded;
            if (const StationWeather* here = weatherById(weatherId(loaded)))
                joined = joinedWeather(*here, loaded);
            const std::string station =
                loaded.kind == WeatherKind::Forecast ? weatherText(WeatherText::StationForecast, {joined.station})
                : joined.name.empty()                ? weatherText(WeatherText::StationObservedId, {joined.station})
                                      : weatherText(WeatherText::StationObserved, {joined.name, joined.station});
            if (!loaded.days.empty()) {
                const auto date = [&](std::int64_t d) {
                    return dateDisplay(civilFromDays(d), settings.shortDateFormat);
                };
                const std::string line = weatherText(
                    loaded.kind == WeatherKind::Forecast ? WeatherText::ForecastLoaded : WeatherText::WeatherLoaded,
                    {station, date(loaded.days.front().day), date(loaded.days.back().day)});
                e.message += (e.message.empty() ? "" : " ") + line;
            }
            names += (names.empty() ? "" : ", ") + station;
            e.writes.weather.push_back(joined);
            keepWeather(std::move(joined));
        }
        e.saving = std::string(weatherText(WeatherText::WeatherSaving));
        e.failed = weatherText(WeatherText::WeatherNotSaved, {names});
        endUndoOffer();
        changed();
        return e;
    });
}

SeasonEffects Season::mergeWeatherTexts(const std::vector<std::string>& texts)
{
    std::vector<StationWeather> read;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        auto r = readWeatherRecord(texts[i]);
        if (const auto* why = std::get_if<std::string>(&r))
            return refused(weatherText(WeatherText::ArchiveWeather, {std::to_string(i + 1), *why}));
        read.push_back(std::move(std::get<StationWeather>(r)));
    }
    return guarded([&] {
        SeasonEffects e;
        for (const StationWeather& w : read)
            if (auto changedWeather = mergeOneWeather(w))
                e.writes.weather.push_back(std::move(*changedWeather));
        if (!e.writes.weather.empty()) {
            e.message = weatherText(WeatherText::WeatherFromArchive, {std::to_string(e.writes.weather.size())});
            changed();
        }
        return e;
    });
}

FieldOutlook Season::outlook(const std::string& fieldId, double target, const RegionalSettings& settings) const
{
    return fieldOutlook(records_, fieldId, weather_, clampedTarget(target), settings);
}

PlanView Season::plan(const std::vector<std::string>& fieldIds, const std::string& capacityText, double target,
                      const RegionalSettings& settings, const std::optional<CivilDate>& today) const
{
    PlanView refusal;
    refusal.title = std::string(fieldText(FieldText::HarvestPlan));
    if (const std::optional<std::string> why = incompleteRefusal()) {
        refusal.refusal = why;
        return refusal;
    }
    try {
        std::vector<std::string> ids;
        if (fieldIds.empty()) {
            for (const FieldSummary& f : records_.fieldsWithLastSample())
                ids.push_back(f.field.id);
        } else {
            for (const std::string& id : fieldIds)
                if (records_.field(id))
                    ids.push_back(id);
        }
        // The latest fresh-mass yield of each field: the samples' figures,
        // read without copying their snapshots.
        std::map<std::string, std::pair<std::int64_t, double>> yields;
        records_.forEachSample([&](const Sample& s) {
            if (!s.figures.freshYield)
                return;
            const std::int64_t d = daysFromCivil(s.date);
            auto [it, added] = yields.try_emplace(s.fieldId, d, *s.figures.freshYield);
            if (!added && d >= it->second.first)
                it->second = {d, *s.figures.freshYield};
        });
        const std::vector<FieldOutlook> outlooks =
            fieldOutlooks(records_, ids, weather_, clampedTarget(target), settings);
        std::vector<PlanCandidate> candidates;
        candidates.reserve(ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const Field& f = *records_.field(ids[i]);
            const FieldOutlook& o = outlooks[i];
            PlanCandidate c;
            c.name = f.name;
            c.area = f.areaHectares;
            c.targetDay = o.targetDay;
            c.upperDay = o.upperDay;
            if (const auto y = yields.find(f.id); y != yields.end())
                c.yield = y->second.second;
            c.method = o.methodText;
            c.weather = o.method == OutlookMethod::Weather;
            if (!o.targetDay || !o.upperDay)
                c.noWindowWhy = o.forecast;
            if (today)
                c.notBefore = daysFromCivil(*today);
            candidates.push_back(std::move(c));
        }
        return planView(candidates, capacityText, settings);
    } catch (const std::bad_alloc&) {
        refusal.refusal = archiveOutOfMemoryMessage();
    } catch (const std::exception&) {
        refusal.refusal = std::string(fieldText(FieldText::ActFailed));
    }
    return refusal;
}

FieldReport Season::report(const std::string& fieldId, double target, const CivilDate& today,
                           const std::string& advisor, const RegionalSettings& settings) const
{
    const double taken = clampedTarget(target);
    return fieldReport(records_, fieldId, taken, today, advisor, outlook(fieldId, taken, settings), settings);
}

}  // namespace talvenor
