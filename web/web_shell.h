#pragma once

// The browser's shell over the core's Session: the page hands it button
// names, keys, field texts and ticks, and applies the effects it returns.
// Everything the program remembers and decides is in the session, the same
// as the desktop's. The acts on fields and samples are in
// web_shell_fields.cpp.

#include "export/export_reader.h"
#include "fields/field_list.h"
#include "fields/field_list_entry.h"
#include "fields/field_texts.h"
#include "fields/field_view.h"
#include "fields/season.h"
#include "form/panel.h"
#include "records/archive.h"
#include "records/records.h"
#include "session/session.h"
#include "session/shell_texts.h"

#include <emscripten/val.h>

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace talvenor {

using emscripten::val;

class WebShell {
public:
    // A field's text set without a caret (what was typed before the core was
    // there): the text it must show, after its entry rule.
    std::string edit(const std::string& field, const std::string& text) { return session_.edit(field, text); }

    // The user changed a field's text, the caret at caret (UTF-16 code units):
    // the effects, the field's text and its caret, as any act's.
    val type(const std::string& field, const std::string& text, double caret);

    void tick(const std::string& check, bool ticked) { session_.tick(check, ticked); }

    // A key ("Enter", "Escape", any other) with the focus on control ("" for
    // none), on the phone's keyboard or the window's: the effects, or null
    // when the key is none of the program's and the browser keeps it.
    val key(const std::string& key, const std::string& focused, bool phone, int year, int month, int day);
    // The button that key would click there, "" for none.
    std::string keyButton(const std::string& key, const std::string& focused, bool phone) const
    {
        return session_.keyButton(keyOf(key), focused, layoutOf(phone));
    }

    std::string visiblePanel() const { return panelName(session_.visiblePanel()); }

    // A click or tap on the phone's layout or the window's: the effects on
    // the page in order, a failure last.
    val click(const std::string& button, int year, int month, int day, bool phone);

    // The session as text, and a session put back from such a text: the
    // effects that show it, or one error effect and nothing changed.
    std::string snapshot() const { return session_.snapshot(); }
    val restore(const std::string& snapshot);

    // "Rückgängig" after a clear: the effects that show the state from
    // before it, none when there is nothing to undo. forgetUndo(): the
    // offer's time is over, or the layout is one that offers none; the
    // effect that ends it.
    val undoClear();
    val forgetUndo();

    // Grows with every change of the session: the page keeps a snapshot
    // when it has moved.
    double revision() const { return static_cast<double>(session_.revision()); }

    // What a button does on its panel, for the phone's arrangement:
    // "calculate", "clear", or "" for any other.
    std::string buttonRole(const std::string& button) const;

    // The panel a menu button shows, "" for any other button.
    std::string menuPanel(const std::string& button) const;

    // The panels' ids in the core's order, and the margin lines' below the yields.
    val panels() const;
    val marginLines() const;

    // ---- reopening an export ----

    // How many bytes of a file to read: one more than the largest export
    // tells a larger file.
    double exportReadLimit() const { return static_cast<double>(largestExport + 1); }

    // A file's first bytes (a Uint8Array), opened as the window opens it:
    // its panel with its entries, or a message and nothing changed.
    val openExport(const std::string& fileName, val bytes);

    // The message for a file that could not be read at all.
    val openFailed(const std::string& fileName, bool isFolder) const;

    // A German word of the page beside the core's messages ("Undo": "Rückgängig").
    std::string text(const std::string& key) const { return std::string(shellText(key)); }

    // For tests and users' scripts: the three registers.
    val registers() const;

    // ---- fields and samples ----
    //
    // The records live here, in the core; the page keeps each one in
    // IndexedDB under its id (site/records.js), in the archive's way of
    // writing a record. The acts below return the records to write (or the
    // ids to delete), so the store follows the memory one transaction per act.

    // The ids' randomness: words from the browser's crypto.getRandomValues.
    void seedRecords(val words);

    // The season read in two steps, so that the field list is drawn before
    // thousands of samples are read: first the fields' texts and the list's
    // entries the store keeps beside them, with their keys (arrays of strings); then the
    // samples, any number of times, each time as one buffer of their UTF-8
    // texts one after the other (a Uint8Array) and their lengths in bytes
    // (a Uint32Array); then samplesLoaded(allRead), allRead false where the
    // store failed to give them. Until then fieldList() gives the rows the
    // entries give. samplesLoaded(): { records, redraw, error? }, the
    // entries the store must have written anew (one that could not be read,
    // one missing or one the samples disagree with), and whether the list
    // drawn from the entries differs from the samples' own; with allRead
    // false the season is incomplete, error says so, and the acts on it
    // are refused (Season::markIncomplete).
    // Neither throws: one that runs out of memory, or fails otherwise,
    // leaves the season incomplete and gives { error }, else {}; the page
    // then reads no more samples and ends the loading with samplesLoaded.
    val loadFields(val fields, val entryKeys, val entries);
    val loadSamples(val bytes, val lengths);
    // The fields read with the samples, before them: those not here are added.
    val loadNewFields(val fields);
    val samplesLoaded(bool allRead);

    // Another tab wrote, and this is the store's reading, begun at
    // seasonRevision() revisionBefore, this tab's writes still under way or
    // not, with the list's entries and their keys read in the same
    // transaction: { readAgain, records }, records the entries that
    // disagree with the records joined, to be written quietly; what it
    // cannot read goes to unreadableNote(). The core decides whether it replaces the
    // records here or only adds to them, and whether to read once more when
    // this tab's writes have landed.
    val joinRecords(val fields, val samples, val entryKeys, val entries, double revisionBefore, bool writesPending);
    double seasonRevision() const { return static_cast<double>(season_.revision()); }
    // A write of the records (as the acts gave them: { store, id, text } and
    // { store, id }) failed: this tab holds what the device may not under
    // those ids. Or it landed, which ends that for its ids.
    void recordsWriteFailed(val records, val deletes);
    void recordsWritten(val records, val deletes);

    // The forecast's target as the field's view offers it: { initial, lowest, highest, step }.
    static val targetRange();

    // The sample chosen when a field is chosen: its latest, "" for none.
    std::string sampleChosenOnOpening(const std::string& fieldId) const
    {
        return season_.sampleChosenOnOpening(fieldId);
    }

    // "1 Probe kann nicht gelesen werden; …", or "" where all were read.
    std::string unreadableNote() const { return talvenor::unreadableNote(season_.unreadable()); }

    // The visible panel as a sample of the field so named (a new field for a
    // new name) on that day: { saving, message, failed, records, fieldId,
    // sampleId } or { error }; "saving" is said until the records have
    // landed, "message" once they have, "failed" where they could not be written.
    val saveSample(const std::string& fieldName, int year, int month, int day);

    val fieldRows() const;

    // The field list for a search as typed and an order ("name",
    // "lastSample", "targetDate"; another is by name), with the day the
    // target is reached: [{ fieldId, name, variety, lastDate, dryMatter,
    // figures, targetDate }]. The list's work is done once for the records
    // and the target, each key typed only filters it.
    val fieldList(const std::string& search, const std::string& order, double target);
    // The orders the list offers, in the order they are offered: [{ order, label }].
    static val fieldOrders();

    // The boxes of a field's details as they show it: { name, variety,
    // maturity, sown, area, latitude, longitude, notes }, null for no such field.
    val detailsOf(const std::string& fieldId) const;
    // The lines about the field that its report prints, the details that
    // are given: ["Sorte: LG 30.222", …].
    val fieldAbout(const std::string& fieldId) const;
    // The boxes' texts (such an object) taken as the field's details:
    // { records, message, fieldId } or { error, box }: the German refusal,
    // naming the box, and that box's key ("" where it is about none).
    val editField(const std::string& fieldId, val boxes);

    val sampleRows(const std::string& fieldId) const;

    std::string forecastLine(const std::string& fieldId, double target) const;

    std::string chartSvg(const std::string& fieldId, double target, double width, double height) const;

    // The forecast's target DM % as the field's view takes it: within 28–40.
    double clampedTarget(double target) const;

    // The field's page to print: { title, about, samples, forecast } or { error }; the
    // advisor's name, where given, beside the date.
    val report(const std::string& fieldId, double target, const std::string& advisor, int year, int month,
               int day) const;

    // A sample opened into its panel: the effects, as restore's.
    val openSample(const std::string& sampleId);

    // The acts below give { records, deletes, fieldId, sampleId, message,
    // offerUndo } or { error }: what to write and delete, the field and
    // sample to show chosen, the notice, and whether "Rückgängig" stands
    // beside it.

    // To the field so named (a new one for a new name).
    val moveSample(const std::string& sampleId, const std::string& fieldName);

    val deleteSample(const std::string& sampleId);

    // The sample deleted last, back.
    val undoDelete();
    // The view closed: the offer to undo is over.
    void endUndoOffer() { season_.endUndoOffer(); }

    // The chosen fields' season file: { name, bytes } (Windows-1252) or { error }.
    val seasonCsv(val fieldIds) const;

    // The archive's text: { text } or { error }.
    val exportArchive() const;
    static std::string archiveName() { return Season::archiveName(); }
    // The most bytes of a chosen file the page reads: one past the largest
    // archive, so that a file grown since it was chosen is still refused.
    static double archiveReadLimit() { return static_cast<double>(largestArchiveBytes + 1); }
    // The longest stored record's text the page hands over (its length);
    // a longer one goes over as an empty text, unreadable.
    static double largestRecordText() { return static_cast<double>(talvenor::largestRecordText); }

    // A file of size bytes chosen to import: why it is too large to be
    // read, or why nothing may be merged now (the season read only in
    // part), "" for one that may be read. Asked before it is read at all.
    std::string archiveTooLarge(double size) const
    {
        if (const std::optional<std::string> why = season_.incompleteRefusal())
            return *why;
        const std::uint64_t bytes = !(size > 0) ? 0 : size >= 0x1p64 ? UINT64_MAX : static_cast<std::uint64_t>(size);
        const auto why = archiveSizeRefusal(bytes);
        return why.value_or(std::string());
    }

    // An archive merged in steps, for a page that reads it in a worker
    // (a WebShell of its own) and so goes on answering meanwhile. None of
    // these acts throw: a reading that runs out of memory, or fails
    // otherwise, is an { error }. There: readArchiveFile(bytes) gives
    // { fields, samples, unreadable, weather } (how many) or { error }, and archiveBatch(count) the next count records' texts,
    // { fields, samples, done }, fields first; dropArchiveFile() lets go of
    // it before the end. Here: beginImport(fields, samples, unreadable)
    // with those counts; mergeRecords(fields, samples) for each batch, giving
    // { refused: [messages], records, progress }: the records to keep of it
    // and what to say once they have landed; importMessages() for
    // { saving, message, failed }; dropImport() once a write failed.
    val readArchiveFile(val bytes);
    val archiveBatch(double count);
    void dropArchiveFile()
    {
        read_ = {};
        readNext_ = 0;
    }
    void beginImport(double fields, double samples, double unreadable);
    val mergeRecords(val fields, val samples);
    val importMessages() const;
    // Once the import's last batch has landed: the list's entries of every
    // field it touched, to be written quietly, each once for the import
    // rather than at every batch (they are a cache, mended at loading).
    val importEntries();

    void dropImport()
    {
        season_.dropImport();
        importTouched_.clear();
    }

    // The page's store of the records failed, for the browser's reason.
    std::string recordsNotSaved(const std::string& reason) const { return recordsNotSavedMessage(reason); }
    std::string recordsNotRead(const std::string& reason) const { return recordsNotReadMessage(reason); }

    // ---- the weather and the harvest plan (web_shell_weather.cpp) ----
    //
    // "Wetterdaten laden": the page unpacks a zip itself (fflate), within
    // these bounds { mostEntries, largestEntry, largestTotal }, only the
    // entries weatherEntryWanted names; a zip it cannot unpack is said with
    // unzipProblem(problem, fileName), problem one of "damaged",
    // "tooManyEntries", "tooLarge", "encrypted".
    static val weatherZipBounds();
    static bool weatherEntryWanted(const std::string& name) { return talvenor::weatherEntryWanted(name); }
    // A picked file's first bytes (a Uint8Array): whether to unpack it.
    static bool isZip(val firstBytes);
    static std::string unzipProblem(const std::string& problem, const std::string& fileName);
    // What the picked file held, [{ name, bytes }] (bytes a Uint8Array or a
    // binary string), read and kept: { records, deletes, message, saving,
    // failed } as saveSample's, the weather's records to write, or { error }.
    val loadWeather(val entries, const std::string& fileName);
    // A forecast's entry (MOSMIX's KML, read by the browser's parser through
    // site/mosmix_kml.js and the core's MosmixReader, not by readWeatherFiles),
    // and what that reading gave, { refusal } or the forecast, loaded as
    // loadWeather loads a file's weather; entryName the KML's name.
    static bool isKmlEntry(const std::string& name);
    val loadForecast(val read, const std::string& fileName, const std::string& entryName);
    // The store's weather records (texts), at loading and after another tab
    // wrote; those that cannot be read are said by weatherUnreadable().
    void loadWeatherTexts(val texts);
    val weatherUnreadable() const;
    // An archive's list "wetter": the worker's shell gives its texts
    // (archiveWeather, before the batches); this one merges them in one
    // batch: { records } to write, or { error }.
    val archiveWeather() const;
    val mergeWeather(val texts);
    // A station's record as this tab writes it (`mine`) joined with the one
    // another tab stored meanwhile under its key (joinedWeather: mine wins
    // a shared day, the stored one's other days stay): { text }, or
    // { error } in German where either cannot be read, so that the stored
    // one is left as it is.
    static val joinedWeatherText(const std::string& stored, const std::string& mine);
    // A field's forecast as its view shows it: { weather, methodText,
    // forecast, window, notes }, weather whether the weather gave it.
    val outlook(const std::string& fieldId, double target) const;
    // The harvest plan of the fields so chosen (all for none) at the
    // capacity typed: { title, capacity, days, fields, summary, leftOut,
    // legend } or { error, box, leftOut }, box "capacity" where the
    // capacity typed is refused, "" for the plan's own refusal (leftOut
    // then says why no field could be planned); and its CSV, { name,
    // bytes } (Windows-1252) or { error }.
    // Made today: no field is planned before it.
    val plan(val fieldIds, const std::string& capacity, double target, int year, int month, int day) const;
    val planCsv(val fieldIds, const std::string& capacity, double target, int year, int month, int day) const;

    // A German word of the field's view ("SaveSample": "Probe speichern").
    std::string fieldText(const std::string& key) const { return std::string(talvenor::fieldText(key)); }

private:
    static val rowsValue(const std::vector<SampleRow>& rows);
    static val weatherEffects(const SeasonEffects& effects);

    val readArchiveFileUnguarded(val bytes);
    val archiveBatchUnguarded(double count);
    val mergeRecordsUnguarded(val fields, val samples);
    // False for lengths that do not add up to the bytes.
    bool loadSamplesUnguarded(const val& bytes, const val& lengths);
    // The season marked incomplete, the list from the records: { error }.
    val incompleteValue();
    // The field a sample is in here, "" for none.
    std::string fieldOfSample(const std::string& sampleId) const;

    static Session::Key keyOf(const std::string& key)
    {
        return key == "Enter" ? Session::Key::Enter : key == "Escape" ? Session::Key::Escape : Session::Key::Other;
    }
    static Session::Layout layoutOf(bool phone) { return phone ? Session::Layout::Phone : Session::Layout::Window; }

    static CivilDate date(int year, int month, int day)
    {
        return CivilDate{year, static_cast<unsigned>(month), static_cast<unsigned>(day)};
    }

    RegionalSettings settings_ = RegionalSettings::german();
    Session session_{RegionalSettings::german()};
    std::mt19937_64 random_;
    // An archive read in a worker, handed out from next on.
    Archive read_;
    std::set<std::string> importTouched_;  // the fields the import's batches touched
    std::size_t readNext_ = 0;
    Season season_{[this] { return random_(); }};
    // The field list as made for the records at listRevision_ and listTarget_.
    std::optional<FieldList> list_;
    // The list's entries as the store holds them; the samples read or not
    // (until then the list is drawn from listedEntries_, those entries).
    StoredListEntries entries_;
    bool samplesRead_ = true;
    std::map<std::string, FieldListEntry> listedEntries_;
    std::uint64_t listRevision_ = 0;
    double listTarget_ = 0;
};

}  // namespace talvenor
