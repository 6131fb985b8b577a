// The shell's acts on fields and samples. Those that change the records
// return what the page's store must write (deleteSample leaves the key to
// the page), so the device follows the core one transaction per act; the
// rest read the records as rows, lines, a chart, a report or a file.

#include "fields/sample_part.h"
#include "page_values.h"
#include "season/forecast.h"
#include "web_shell.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <optional>
#include <variant>

namespace talvenor {

void WebShell::seedRecords(val words)
{
    std::vector<std::uint32_t> seed(words["length"].as<std::size_t>());
    for (std::size_t i = 0; i < seed.size(); ++i)
        seed[i] = words[i].as<std::uint32_t>();
    std::seed_seq sequence(seed.begin(), seed.end());
    random_.seed(sequence);
}

val WebShell::loadRecords(val fields, val samples)
{
    // Read again after another tab wrote, a record is kept once.
    const auto keep = [&](bool isSample, const std::string& text, const std::string& why) {
        if (unreadableSeen_.insert({isSample, text}).second)
            unreadable_.push_back({isSample, text, why});
    };
    const auto each = [&](const val& texts, bool isSample, auto read, auto insert) {
        const auto n = texts["length"].as<std::size_t>();
        for (std::size_t i = 0; i < n; ++i) {
            // records.js made every stored value a text; anything else is
            // no record, unreadable as an empty one.
            const val value = texts[i];
            const std::string bytes = value.isString() ? value.as<std::string>() : std::string();
            auto record = read(bytes);
            if (const auto* why = std::get_if<std::string>(&record)) {
                keep(isSample, bytes, *why);
                continue;
            }
            try {
                insert(std::get<0>(record));
            } catch (const Failure& f) {
                keep(isSample, bytes, f.message);
            }
        }
    };
    each(fields, false, readFieldRecord, [&](const Field& f) { records_.insertField(f); });
    each(samples, true, readSampleRecord, [&](const Sample& s) { records_.insertSample(s); });
    return val::array();
}

val WebShell::reloadRecords(val fields, val samples)
{
    records_.forgetLoaded();
    unreadable_.clear();
    unreadableSeen_.clear();
    return loadRecords(fields, samples);
}

val WebShell::saveSample(const std::string& fieldName, int year, int month, int day)
{
    val toWrite = val::array();
    std::string fieldId;
    try {
        fieldId = fieldNamed(fieldName, toWrite);
    } catch (const Failure& f) {
        return refusal(f.message);
    }
    Sample sample = sampleOfVisiblePanel(session_, date(year, month, day), settings_);
    sample.fieldId = fieldId;
    const std::string sampleId = records_.saveSample(sample);
    toWrite.call<void>("push", storeRecord("proben", sampleId, writeSampleRecord(*records_.sample(sampleId))));
    val v = val::object();
    v.set("sampleId", sampleId);
    v.set("fieldId", fieldId);
    v.set("saving", sampleSavingMessage(fieldName, date(year, month, day), settings_));
    v.set("message", sampleSavedMessage(fieldName, date(year, month, day), settings_));
    v.set("failed", sampleNotSavedMessage(fieldName, date(year, month, day), settings_));
    v.set("records", toWrite);
    return v;
}

val WebShell::fieldRows() const
{
    val rows = val::array();
    for (const FieldRow& r : talvenor::fieldRows(records_, settings_)) {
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

val WebShell::sampleRows(const std::string& fieldId) const
{
    return rowsValue(talvenor::sampleRows(records_, fieldId, settings_));
}

std::string WebShell::forecastLine(const std::string& fieldId, double target) const
{
    return talvenor::forecastLine(records_, fieldId, clampedTarget(target), settings_);
}

std::string WebShell::chartSvg(const std::string& fieldId, double target, double width, double height) const
{
    return talvenor::chartSvg(drawChart(records_, fieldId, clampedTarget(target), width, height, settings_));
}

double WebShell::clampedTarget(double target) const
{
    return std::isnan(target) ? defaultDryMatterTarget
                              : std::clamp(target, lowestDryMatterTarget, highestDryMatterTarget);
}

val WebShell::report(const std::string& fieldId, double target, const std::string& advisor, int year, int month,
                     int day) const
{
    const FieldReport r =
        fieldReport(records_, fieldId, clampedTarget(target), date(year, month, day), advisor, settings_);
    val v = val::object();
    v.set("title", r.title);
    val about = val::array();
    for (const std::string& line : r.about)
        about.call<void>("push", line);
    v.set("about", about);
    v.set("samples", rowsValue(r.samples));
    v.set("forecast", r.forecast);
    return v;
}

val WebShell::openSample(const std::string& sampleId)
{
    const Sample* sample = records_.sample(sampleId);
    if (!sample) {
        val effects = val::array();
        effects.call<void>("push", error("Die Probe gibt es nicht."));
        return effects;
    }
    return effectsOf(talvenor::openSample(session_, sample->snapshot));
}

val WebShell::moveSample(const std::string& sampleId, const std::string& fieldName)
{
    val toWrite = val::array();
    try {
        const Sample* sample = records_.sample(sampleId);
        if (!sample)
            throw Failure{"Die Probe gibt es nicht."};
        const std::string fieldId = fieldNamed(fieldName, toWrite);
        records_.moveSample(sampleId, fieldId);
    } catch (const Failure& f) {
        return refusal(f.message);
    }
    const Sample& moved = *records_.sample(sampleId);
    toWrite.call<void>("push", storeRecord("proben", sampleId, writeSampleRecord(moved)));
    val v = val::object();
    v.set("fieldId", moved.fieldId);
    v.set("message", sampleMovedMessage(fieldName, moved.date, settings_));
    v.set("records", toWrite);
    return v;
}

val WebShell::deleteSample(const std::string& sampleId)
{
    try {
        records_.deleteSample(sampleId);
    } catch (const Failure& f) {
        return refusal(f.message);
    }
    val v = val::object();
    v.set("message", std::string(talvenor::fieldText(FieldText::SampleDeleted)));
    return v;
}

val WebShell::undoDelete()
{
    try {
        const Sample back = records_.undoDelete();
        val v = val::object();
        v.set("fieldId", back.fieldId);
        val toWrite = val::array();
        toWrite.call<void>("push", storeRecord("proben", back.id, writeSampleRecord(back)));
        v.set("records", toWrite);
        return v;
    } catch (const Failure& f) {
        return refusal(f.message);
    }
}

val WebShell::seasonCsv(val fieldIds) const
{
    val v = val::object();
    v.set("name", std::string(seasonCsvName));
    v.set("bytes", bytesValue(talvenor::seasonCsv(records_, vecFromJSArray<std::string>(fieldIds), settings_)));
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
    importing_ = {.size = {static_cast<std::size_t>(fields), static_cast<std::size_t>(samples)}};
    importing_.count.unreadable = unreadable >= 1 && unreadable < 1e15 ? static_cast<std::size_t>(unreadable) : 0;
    importing_.total = importing_.size.fields + importing_.size.samples;
    importing_.held = unreadableIds(unreadable_);
}

val WebShell::mergeRecords(val fields, val samples)
{
    return guarded([&] { return mergeRecordsUnguarded(fields, samples); });
}

val WebShell::mergeRecordsUnguarded(val fields, val samples)
{
    // The page merges a batch only once the one before has landed.
    importing_.landed = importing_.written;
    val refused = val::array(), toWrite = val::array();
    // A new record is kept in the text it came in, which the other core
    // wrote as this one would; a known id as it is here, its own state kept.
    const auto each = [&](const val& texts, const char* store, auto read, auto insert, auto here) {
        const auto n = texts["length"].as<std::size_t>();
        for (std::size_t i = 0; i < n; ++i) {
            const std::string text = texts[i].as<std::string>();
            auto record = read(text);
            if (const auto* why = std::get_if<std::string>(&record)) {
                refused.call<void>("push", *why);
                continue;
            }
            const auto& id = std::get<0>(record).id;
            try {
                if (insert(std::get<0>(record)))
                    toWrite.call<void>("push", storeRecord(store, id, text));
                else if (const auto known = here(id))
                    toWrite.call<void>("push", storeRecord(store, id, *known));
            } catch (const Failure& f) {
                refused.call<void>("push", f.message);
            }
        }
        importing_.written += n;
    };
    // A record not taken (held unreadable here) is not written.
    each(
        fields, "felder", readFieldRecord,
        [&](const Field& f) { return mergeField(records_, f, importing_.held, importing_.count); },
        [&](const std::string& id) {
            const Field* f = records_.field(id);
            return f ? std::optional(writeFieldRecord(*f)) : std::nullopt;
        });
    each(
        samples, "proben", readSampleRecord,
        [&](const Sample& s) { return mergeSample(records_, s, importing_.held, importing_.count); },
        [&](const std::string& id) {
            const Sample* s = records_.sample(id);
            return s ? std::optional(writeSampleRecord(*s)) : std::nullopt;
        });
    val v = val::object();
    v.set("refused", refused);
    v.set("records", toWrite);
    v.set("progress", mergingMessage(importing_.size, importing_.written, importing_.total));
    return v;
}

val WebShell::importMessages() const
{
    val v = val::object();
    v.set("saving", mergingMessage(importing_.size, importing_.written, importing_.total));
    v.set("message", mergeMessage(importing_.count));
    v.set("failed", partialMergeMessage(importing_.size, importing_.landed));
    return v;
}

std::string WebShell::fieldNamed(const std::string& name, val& toWrite)
{
    for (const Field& f : records_.allFields())
        if (f.name == name)
            return f.id;
    const std::string id = records_.addField(Field{.name = name});
    toWrite.call<void>("push", storeRecord("felder", id, writeFieldRecord(*records_.field(id))));
    return id;
}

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
