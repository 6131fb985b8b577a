// The shell's acts on fields and samples, each handed to the core's Season:
// those that change the records return what the page's store must write
// and delete, so the device follows the core one transaction per act; the
// rest read the records as rows, lines, a chart, a report or a file.

#include "fields/sample_part.h"
#include "page_values.h"
#include "fields/season.h"
#include "web_shell.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <optional>
#include <set>
#include <tuple>
#include <variant>

namespace talvenor {

// All words go through one seed sequence that sets the state of random_, so the same words give
// the same draws again. An empty array is accepted too and leads to one fixed state, so varied
// draws depend on the page passing varied words.
void WebShell::seedRecords(val words)
{
    std::vector<std::uint32_t> seed(words["length"].as<std::size_t>());
    for (std::size_t i = 0; i < seed.size(); ++i)
        seed[i] = words[i].as<std::uint32_t>();
    std::seed_seq sequence(seed.begin(), seed.end());
    random_.seed(sequence);
}

namespace {

// records.js made every stored value a text; anything else is no record,
// unreadable as an empty one, and so is one longer than any record the
// program writes, which is not even taken over from the page.
std::vector<std::string> texts(const val& list)
{
    std::vector<std::string> out(list["length"].as<std::size_t>());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const val value = list[i];
        if (value.isString() && value["length"].as<double>() <= static_cast<double>(largestRecordText))
            out[i] = value.as<std::string>();
    }
    return out;
}

void pushEntries(val& records, const std::vector<FieldListEntry>& entries)
{
    for (const FieldListEntry& e : entries)
        records.call<void>("push", storeRecord("uebersicht", e.fieldId, writeFieldListEntry(e)));
}

// What the store must write of an act, as the page's records.js takes it:
// the records, and the entries of the fields whose row the act changed.
val toWrite(const SeasonWrites& writes, const std::vector<FieldListEntry>& entries)
{
    val records = val::array();
    for (const Field& f : writes.fields)
        records.call<void>("push", storeRecord("felder", f.id, writeFieldRecord(f)));
    for (const Sample& s : writes.samples)
        records.call<void>("push", storeRecord("proben", s.id, writeSampleRecord(s)));
    for (const StationWeather& w : writes.weather)
        records.call<void>("push", storeRecord("wetter", weatherId(w), writeWeatherRecord(w)));
    pushEntries(records, entries);
    return records;
}

val toDelete(const SeasonWrites& writes)
{
    val deletes = val::array();
    for (const std::string& id : writes.deletedSamples) {
        val key = val::object();
        key.set("store", std::string("proben"));
        key.set("id", id);
        deletes.call<void>("push", key);
    }
    return deletes;
}

// { records, deletes, fieldId, sampleId, message, offerUndo }, or { error }.
val effectsValue(const SeasonEffects& e, const std::vector<FieldListEntry>& entries)
{
    if (e.refusal)
        return refusal(*e.refusal);
    val v = val::object();
    v.set("records", toWrite(e.writes, entries));
    v.set("deletes", toDelete(e.writes));
    v.set("fieldId", e.fieldId);
    v.set("sampleId", e.sampleId);
    v.set("message", e.message);
    if (!e.saving.empty()) {
        v.set("saving", e.saving);
        v.set("failed", e.failed);
    }
    v.set("offerUndo", e.offerUndo);
    return v;
}

// The ids of a write as records.js was given it; the list's entries are
// no records, and a failed one is mended at the next reading.
StoredIds storedIds(const val& records, const val& deletes)
{
    StoredIds ids;
    const auto each = [&](const val& list, bool deleted) {
        const std::size_t n = list["length"].as<std::size_t>();
        for (std::size_t i = 0; i < n; ++i) {
            const val r = list[i];
            const std::string id = r["id"].as<std::string>();
            const std::string store = r["store"].as<std::string>();
            if (store == "uebersicht")
                continue;
            if (store == "felder")
                ids.fields.push_back(id);
            else if (store == "wetter")
                ids.weather.push_back(id);
            else
                (deleted ? ids.deletedSamples : ids.samples).push_back(id);
        }
    };
    each(records, false);
    each(deletes, true);
    return ids;
}

}  // namespace

void WebShell::recordsWriteFailed(val records, val deletes)
{
    season_.writeFailed(storedIds(records, deletes));
}

void WebShell::recordsWritten(val records, val deletes)
{
    season_.writeLanded(storedIds(records, deletes));
}

namespace {

// A step of the season's loading that throws (the memory short, most
// likely) must not leave the page waiting for good: it is said as a
// season read in part.
template <typename Step>
bool survived(Step step)
{
    try {
        step();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

val WebShell::weatherEffects(const SeasonEffects& effects)
{
    // The weather is in no field's row of the list: no entries to write beside.
    return effectsValue(effects, {});
}

val WebShell::incompleteValue()
{
    season_.markIncomplete();
    samplesRead_ = true;
    list_.reset();
    return refusal(season_.incompleteRefusal().value_or(std::string()));
}

val WebShell::loadFields(val fields, val entryKeys, val entries)
{
    samplesRead_ = false;
    list_.reset();
    if (!survived([&] {
            season_.loadTexts(texts(fields), {});
            entries_.read(texts(entryKeys), texts(entries));
        }))
        return incompleteValue();
    return val::object();
}

val WebShell::loadSamples(val bytes, val lengths)
{
    bool whole = false;
    if (!survived([&] { whole = loadSamplesUnguarded(bytes, lengths); }) || !whole)
        return incompleteValue();
    return val::object();
}

val WebShell::loadNewFields(val fields)
{
    if (!survived([&] { season_.loadNewFields(texts(fields)); }))
        return incompleteValue();
    list_.reset();
    return val::object();
}

bool WebShell::loadSamplesUnguarded(const val& bytes, const val& lengths)
{
    const std::string all = bytesOf(bytes);
    std::vector<std::uint32_t> sizes(lengths["length"].as<std::size_t>());
    val(emscripten::typed_memory_view(sizes.size(), sizes.data())).call<void>("set", lengths);
    // Lengths that do not add up to the bytes are no step of the page's:
    // refused whole, rather than a text cut or run together with the next.
    std::uint64_t sum = 0;
    for (const std::uint32_t size : sizes)
        sum += size;
    if (sum != all.size())
        return false;
    std::vector<std::string> samples;
    samples.reserve(sizes.size());
    std::size_t at = 0;
    for (const std::uint32_t size : sizes) {
        samples.emplace_back(all, at, size);
        at += size;
    }
    season_.loadTexts({}, samples);
    list_.reset();
    return true;
}

val WebShell::samplesLoaded(bool allRead)
{
    // Samples the store could not give say nothing about the entries.
    if (!allRead)
        season_.markIncomplete();
    // The list from the records from now on, whether or not the entries
    // can be worked out; those that cannot are mended at the next reading.
    samplesRead_ = true;
    std::vector<FieldListEntry> mended;
    if (allRead && !survived([&] { mended = entries_.updateAll(season_.records(), settings_); }))
        mended.clear();
    list_.reset();
    val v = val::object();
    val records = val::array();
    pushEntries(records, mended);
    v.set("records", records);
    // What the list shows of a field: all but the count.
    const auto shown = [](const FieldListEntry& e) {
        return std::tie(e.last, e.dryMatter, e.figures, e.target, e.targetDay);
    };
    bool redraw = false;
    for (const FieldListEntry& e : mended) {
        const auto it = listedEntries_.find(e.fieldId);
        redraw = redraw || it == listedEntries_.end() || shown(it->second) != shown(e);
    }
    listedEntries_.clear();
    v.set("redraw", redraw || !allRead);
    if (const std::optional<std::string> why = season_.incompleteRefusal())
        v.set("error", *why);
    return v;
}

val WebShell::joinRecords(val fields, val samples, val entryKeys, val entries, double revisionBefore,
                          bool writesPending)
{
    const Joined joined =
        season_.joinTexts(texts(fields), texts(samples), static_cast<std::uint64_t>(revisionBefore), writesPending);
    list_.reset();
    val records = val::array();
    // Where the reading replaced the records here, they are the store's,
    // and the entries read with them that disagree are written anew: an
    // entry a tab wrote from its view before it joined another's write, or
    // one this tab mended from a reading older than the store's.
    if (!joined.readAgain && samplesRead_ && !season_.incompleteRefusal()) {
        StoredListEntries stored;
        survived([&] {
            stored.read(texts(entryKeys), texts(entries));
            pushEntries(records, stored.updateAll(season_.records(), settings_));
        });
        entries_ = std::move(stored);
    }
    val v = val::object();
    v.set("readAgain", joined.readAgain);
    v.set("records", records);
    return v;
}

val WebShell::targetRange()
{
    val v = val::object();
    v.set("initial", dryMatterTargets.initial);
    v.set("lowest", dryMatterTargets.lowest);
    v.set("highest", dryMatterTargets.highest);
    v.set("step", dryMatterTargets.step);
    return v;
}

val WebShell::saveSample(const std::string& fieldName, int year, int month, int day)
{
    const CivilDate on = date(year, month, day);
    const SeasonEffects e = season_.saveSample(fieldName, sampleOfVisiblePanel(session_, on, settings_), settings_);
    return effectsValue(e, entries_.afterAct(season_.records(), e.writes, settings_));
}

val WebShell::fieldRows() const
{
    val rows = val::array();
    for (const FieldRow& r : talvenor::fieldRows(season_.records(), settings_)) {
        val row = val::object();
        row.set("fieldId", r.fieldId);
        row.set("name", r.name);
        row.set("lastDate", r.lastDate);
        row.set("dryMatter", r.dryMatter);
        row.set("figures", r.figures);
        rows.call<void>("push", row);
    }
    return rows;
}

namespace {

struct OrderName {
    const char* order;
    FieldOrder value;
    FieldText label;
};
constexpr OrderName fieldOrderNames[] = {
    {"name", FieldOrder::Name, FieldText::SortByName},
    {"lastSample", FieldOrder::LastSample, FieldText::SortByLastSample},
    {"targetDate", FieldOrder::TargetDate, FieldText::SortByTargetDate},
};

FieldOrder fieldOrderOf(const std::string& order)
{
    for (const OrderName& o : fieldOrderNames)
        if (order == o.order)
            return o.value;
    return FieldOrder::Name;
}

FieldBoxes boxesOf(const val& boxes)
{
    const auto box = [&](const char* name) {
        const val text = boxes[name];
        return text.isString() ? text.as<std::string>() : std::string();
    };
    return {.name = box("name"),
            .variety = box("variety"),
            .maturity = box("maturity"),
            .sown = box("sown"),
            .area = box("area"),
            .latitude = box("latitude"),
            .longitude = box("longitude"),
            .notes = box("notes")};
}

}  // namespace

val WebShell::fieldList(const std::string& search, const std::string& order, double target)
{
    const double clamped = clampedTarget(target);
    if (!samplesRead_) {
        // The samples still being read: the rows their entries give.
        if (!list_) {
            listedEntries_ = entries_.entries();
            list_.emplace(season_.records().allFields(), listedEntries_, settings_);
        }
    } else if (!list_ || listRevision_ != season_.revision() || listTarget_ != clamped) {
        list_.emplace(season_.records(), clamped, settings_);
        listRevision_ = season_.revision();
        listTarget_ = clamped;
    }
    val rows = val::array();
    for (const FieldListRow& r : list_->rows(search, fieldOrderOf(order))) {
        val row = val::object();
        row.set("fieldId", r.fieldId);
        row.set("name", r.name);
        row.set("variety", r.variety);
        row.set("lastDate", r.lastDate);
        row.set("dryMatter", r.dryMatter);
        row.set("figures", r.figures);
        row.set("targetDate", r.targetDate);
        rows.call<void>("push", row);
    }
    return rows;
}

val WebShell::fieldOrders()
{
    val orders = val::array();
    for (const OrderName& o : fieldOrderNames) {
        val v = val::object();
        v.set("order", std::string(o.order));
        v.set("label", std::string(talvenor::fieldText(o.label)));
        orders.call<void>("push", v);
    }
    return orders;
}

val WebShell::detailsOf(const std::string& fieldId) const
{
    const std::optional<FieldBoxes> boxes = season_.detailsOf(fieldId);
    if (!boxes)
        return val::null();
    val v = val::object();
    v.set("name", boxes->name);
    v.set("variety", boxes->variety);
    v.set("maturity", boxes->maturity);
    v.set("sown", boxes->sown);
    v.set("area", boxes->area);
    v.set("latitude", boxes->latitude);
    v.set("longitude", boxes->longitude);
    v.set("notes", boxes->notes);
    return v;
}

val WebShell::fieldAbout(const std::string& fieldId) const
{
    val lines = val::array();
    if (const Field* field = season_.records().field(fieldId))
        for (const std::string& line : fieldDetailLines(*field, settings_))
            lines.call<void>("push", line);
    return lines;
}

val WebShell::editField(const std::string& fieldId, val boxes)
{
    const SeasonEffects e = season_.editField(fieldId, boxesOf(boxes));
    if (e.refusal) {
        val v = refusal(*e.refusal);
        // The box it is about, by the key of `boxes`; "" where none.
        v.set("box", e.refusedBox ? std::string(fieldBoxKey(*e.refusedBox)) : std::string());
        return v;
    }
    val v = val::object();
    v.set("records", toWrite(e.writes, entries_.afterAct(season_.records(), e.writes, settings_)));
    v.set("message", e.message);
    v.set("fieldId", e.fieldId);
    return v;
}

val WebShell::sampleRows(const std::string& fieldId) const
{
    return rowsValue(talvenor::sampleRows(season_.records(), fieldId, settings_));
}

std::string WebShell::forecastLine(const std::string& fieldId, double target) const
{
    return talvenor::forecastLine(season_.records(), fieldId, clampedTarget(target), settings_);
}

std::string WebShell::chartSvg(const std::string& fieldId, double target, double width, double height) const
{
    const FieldOutlook outlook = season_.outlook(fieldId, target, settings_);
    return talvenor::chartSvg(
        drawChart(season_.records(), fieldId, clampedTarget(target), width, height, settings_, &outlook));
}

double WebShell::clampedTarget(double target) const
{
    return talvenor::clampedTarget(target);
}

val WebShell::report(const std::string& fieldId, double target, const std::string& advisor, int year, int month,
                     int day) const
{
    if (const std::optional<std::string> why = season_.incompleteRefusal())
        return refusal(*why);
    const FieldReport r = season_.report(fieldId, target, date(year, month, day), advisor, settings_);
    val v = val::object();
    v.set("title", r.title);
    val about = val::array();
    for (const std::string& line : r.about)
        about.call<void>("push", line);
    v.set("about", about);
    val yields = val::array();
    for (const ReportYield& y : r.yields) {
        val yield = val::object();
        yield.set("figure", y.figure);
        yield.set("margin", y.margin);
        yields.call<void>("push", yield);
    }
    v.set("yields", yields);
    v.set("total", r.total);
    v.set("samples", rowsValue(r.samples));
    v.set("target", r.target);
    // Each mark as the chart's own SVG, which the chart's stylesheet colours.
    val legend = val::array();
    for (const LegendLine& l : r.legend) {
        val line = val::object();
        line.set("mark", talvenor::chartSvg(legendMarkDrawing(l.mark)));
        line.set("text", l.text);
        legend.call<void>("push", line);
    }
    v.set("legend", legend);
    v.set("forecast", r.forecast);
    v.set("method", r.method);
    v.set("window", r.window);
    val notes = val::array();
    for (const std::string& note : r.notes)
        notes.call<void>("push", note);
    v.set("notes", notes);
    return v;
}

val WebShell::openSample(const std::string& sampleId)
{
    const Sample* sample = season_.records().sample(sampleId);
    if (!sample) {
        val effects = val::array();
        effects.call<void>("push", error(std::string(talvenor::fieldText(FieldText::NoSuchSample))));
        return effects;
    }
    return effectsOf(talvenor::openSample(session_, sample->snapshot));
}

std::string WebShell::fieldOfSample(const std::string& sampleId) const
{
    const Sample* s = season_.records().sample(sampleId);
    return s ? s->fieldId : std::string();
}

val WebShell::moveSample(const std::string& sampleId, const std::string& fieldName)
{
    const SeasonEffects e = season_.moveSample(sampleId, fieldName, settings_);
    return effectsValue(e, entries_.afterAct(season_.records(), e.writes, settings_));
}

val WebShell::deleteSample(const std::string& sampleId)
{
    const SeasonEffects e = season_.deleteSample(sampleId);
    return effectsValue(e, entries_.afterAct(season_.records(), e.writes, settings_));
}

val WebShell::undoDelete()
{
    const SeasonEffects e = season_.undoDelete();
    return effectsValue(e, entries_.afterAct(season_.records(), e.writes, settings_));
}

val WebShell::exportArchive() const
{
    if (const std::optional<std::string> why = season_.incompleteRefusal())
        return refusal(*why);
    val v = val::object();
    v.set("text", season_.archiveBytes());
    return v;
}

val WebShell::seasonCsv(val fieldIds) const
{
    if (const std::optional<std::string> why = season_.incompleteRefusal())
        return refusal(*why);
    val v = val::object();
    v.set("name", std::string(seasonCsvName));
    v.set("bytes",
          bytesValue(talvenor::seasonCsv(season_.records(), vecFromJSArray<std::string>(fieldIds), settings_)));
    return v;
}

namespace {

// Reading an archive takes many times the file's size in memory, which the
// page may not have: no act on an archive lets an exception out to the page;
// each says in German that the archive cannot be read.
template <typename Act>
val guarded(Act act)
{
    try {
        return act();
    } catch (const Failure& f) {
        return refusal(f.message);
    } catch (const std::bad_alloc&) {
        return refusal(std::string(fieldText(FieldText::ArchiveTooBigForMemory)));
    } catch (const std::exception&) {
        return refusal(std::string(fieldText(FieldText::ArchiveNotRead)));
    }
}

}  // namespace

val WebShell::readArchiveFile(val bytes)
{
    dropArchiveFile();
    val v = guarded([&] { return readArchiveFileUnguarded(bytes); });
    if (v.hasOwnProperty("error"))
        dropArchiveFile();
    return v;
}

val WebShell::readArchiveFileUnguarded(val bytes)
{
    auto read = readArchive(bytesOf(bytes));
    if (const auto* why = std::get_if<std::string>(&read))
        return refusal(*why);
    read_ = std::move(std::get<Archive>(read));
    readNext_ = 0;
    val v = val::object();
    v.set("fields", static_cast<double>(read_.fields.size()));
    v.set("samples", static_cast<double>(read_.samples.size()));
    v.set("unreadable", static_cast<double>(read_.unreadable.size()));
    v.set("weather", static_cast<double>(read_.weather.size()));
    read_.unreadable.clear();  // said once, never merged
    return v;
}

val WebShell::archiveBatch(double count)
{
    val v = guarded([&] { return archiveBatchUnguarded(count); });
    if (v.hasOwnProperty("error"))
        dropArchiveFile();
    return v;
}

val WebShell::archiveBatchUnguarded(double count)
{
    val fields = val::array(), samples = val::array();
    const std::size_t all = read_.fields.size() + read_.samples.size();
    const std::size_t end =
        readNext_ + std::min(all - readNext_, count >= 1 ? static_cast<std::size_t>(std::min(count, 1e9)) : 1);
    for (; readNext_ < end; ++readNext_) {
        if (readNext_ < read_.fields.size())
            fields.call<void>("push", writeFieldRecord(read_.fields[readNext_]));
        else
            samples.call<void>("push", writeSampleRecord(read_.samples[readNext_ - read_.fields.size()]));
    }
    val v = val::object();
    v.set("fields", fields);
    v.set("samples", samples);
    v.set("done", readNext_ == all);
    if (readNext_ == all)
        read_ = {};
    return v;
}

void WebShell::beginImport(double fields, double samples, double unreadable)
{
    importTouched_.clear();
    season_.beginImport({.fields = static_cast<std::size_t>(fields), .samples = static_cast<std::size_t>(samples)},
                        unreadable >= 1 && unreadable < 1e15 ? static_cast<std::size_t>(unreadable) : 0);
}

val WebShell::mergeRecords(val fields, val samples)
{
    return guarded([&] { return mergeRecordsUnguarded(fields, samples); });
}

val WebShell::mergeRecordsUnguarded(val fields, val samples)
{
    std::vector<std::string> fieldTexts(fields["length"].as<std::size_t>()),
        sampleTexts(samples["length"].as<std::size_t>());
    for (std::size_t i = 0; i < fieldTexts.size(); ++i)
        fieldTexts[i] = fields[i].as<std::string>();
    for (std::size_t i = 0; i < sampleTexts.size(); ++i)
        sampleTexts[i] = samples[i].as<std::string>();
    const Season::Batch batch = season_.mergeTexts(fieldTexts, sampleTexts);
    val refused = val::array(), records = val::array();
    for (const std::string& why : batch.refused)
        refused.call<void>("push", why);
    for (const auto& [id, text] : batch.fields)
        records.call<void>("push", storeRecord("felder", id, text));
    for (const auto& [id, text] : batch.fields)
        importTouched_.insert(id);
    for (const auto& [id, text] : batch.samples) {
        records.call<void>("push", storeRecord("proben", id, text));
        importTouched_.insert(fieldOfSample(id));
    }
    val v = val::object();
    v.set("refused", refused);
    v.set("records", records);
    v.set("progress", batch.progress);
    return v;
}

val WebShell::importEntries()
{
    val records = val::array();
    survived([&] { pushEntries(records, entries_.update(season_.records(), importTouched_, settings_)); });
    importTouched_.clear();
    return records;
}

val WebShell::importMessages() const
{
    val v = val::object();
    v.set("saving", season_.importSaving());
    v.set("message", season_.importMessage());
    v.set("failed", season_.importFailed());
    return v;
}

// Used by both sampleRows and report, so the page sees the same row shape in each. No rows give an
// empty array, not null.
val WebShell::rowsValue(const std::vector<SampleRow>& rows)
{
    val list = val::array();
    for (const SampleRow& r : rows) {
        val row = val::object();
        row.set("sampleId", r.sampleId);
        row.set("date", r.date);
        row.set("panel", r.panel);
        row.set("figures", r.figures);
        list.call<void>("push", row);
    }
    return list;
}

}  // namespace talvenor
