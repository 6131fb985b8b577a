// The browser's shell over the core's Session: the page hands it button
// names, keys, field texts and ticks, and applies the effects it returns.
// Everything the program remembers and decides is in the session, the same
// as the desktop's.

#include "export/export_reader.h"
#include "fields/field_texts.h"
#include "fields/field_view.h"
#include "fields/sample_part.h"
#include "records/archive.h"
#include "season/forecast.h"
#include "form/inventory.h"
#include "session/session.h"
#include "session/shell_texts.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <variant>

using emscripten::val;

namespace talvenor {

namespace {

val effect(const char* kind, const std::string& control)
{
    val e = val::object();
    e.set("kind", kind);
    e.set("control", control);
    return e;
}

// A failure's message, as the core words it to the end; control is the
// field to give the focus after OK ("" for none).
val error(const std::string& message, const std::string& control = {})
{
    val e = effect("error", control);
    e.set("text", message);
    return e;
}

// One effect as the page applies it; none for what a page has no use for.
void push(val& effects, const Effect& e)
{
    const auto add = [&](val v) { effects.call<void>("push", v); };
    std::visit(Overloaded{
                   [&](const SetText& t) {
                       val v = effect("text", t.control);
                       v.set("text", t.text);
                       add(v);
                   },
                   [&](const SetCaption& c) {
                       val v = effect("caption", c.control);
                       v.set("text", c.text);
                       add(v);
                   },
                   [&](const SetChecked& c) {
                       val v = effect("checked", c.control);
                       v.set("value", c.checked);
                       add(v);
                   },
                   [&](const SetVisible& s) {
                       val v = effect("visible", s.control);
                       v.set("value", s.visible);
                       add(v);
                   },
                   [&](const ShowPanel& p) { add(effect("panel", panelName(p.panel))); },
                   [&](const FocusControl& f) { add(effect("focus", f.control)); },
                   [&](const ShowNotices& n) {
                       val v = effect("notices", "");
                       val texts = val::array();
                       for (const std::string& text : n.texts)
                           texts.call<void>("push", text);
                       v.set("texts", texts);
                       add(v);
                   },
                   [&](const SaveFile& f) {
                       val v = effect("download", f.fileName);
                       v.set("title", f.title);
                       v.set("bytes", val(emscripten::typed_memory_view(
                                              f.bytes.size(), reinterpret_cast<const unsigned char*>(f.bytes.data())))
                                          .call<val>("slice"));
                       add(v);
                   },
                   [](const auto&) {},  // the registers are the session's; a page is closed with its tab
               },
               e);
}

// A Uint8Array's bytes.
std::string bytesOf(const val& bytes)
{
    std::string data(bytes["length"].as<std::size_t>(), '\0');
    val(emscripten::typed_memory_view(data.size(), reinterpret_cast<unsigned char*>(data.data())))
        .call<void>("set", bytes);
    return data;
}

val bytesValue(const std::string& bytes)
{
    return val(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())))
        .call<val>("slice");
}

// A record for the page's store: its list ("felder", "proben"), key and text.
val storeRecord(const char* store, const std::string& id, const std::string& text)
{
    val r = val::object();
    r.set("store", store);
    r.set("id", id);
    r.set("text", text);
    return r;
}

val refusal(const std::string& message)
{
    val v = val::object();
    v.set("error", message);
    return v;
}

}  // namespace

// An outcome's effects on the page in order, its failure last.
val effectsOf(const Outcome& outcome)
{
    val effects = val::array();
    for (const Effect& e : outcome.effects)
        push(effects, e);
    if (outcome.failure)
        effects.call<void>("push", error(outcome.failure->message, outcome.failure->field));
    return effects;
}

class WebShell {
public:
    // A field's text set without a caret (what was typed before the core was
    // there): the text it must show, after its entry rule.
    std::string edit(const std::string& field, const std::string& text) { return session_.edit(field, text); }

    // The user changed a field's text, the caret at caret (UTF-16 code units):
    // { text, caret } that the field must show.
    val type(const std::string& field, const std::string& text, double caret)
    {
        const CleanEntry clean = session_.edit(field, text, static_cast<std::size_t>(caret));
        val v = val::object();
        v.set("text", clean.text);
        v.set("caret", static_cast<double>(clean.caret));
        return v;
    }

    void tick(const std::string& check, bool ticked) { session_.tick(check, ticked); }

    // A key ("Enter", "Escape", any other) with the focus on control ("" for
    // none), on the phone's keyboard or the window's: the effects, or null
    // when the key is none of the program's and the browser keeps it.
    val key(const std::string& key, const std::string& focused, bool phone, int year, int month, int day)
    {
        const Session::Key k = key == "Enter"    ? Session::Key::Enter
                               : key == "Escape" ? Session::Key::Escape
                                                 : Session::Key::Other;
        const auto outcome = session_.key(k, focused, phone ? Session::Keyboard::Phone : Session::Keyboard::Window,
                                          [&] { return date(year, month, day); });
        return outcome ? effectsOf(*outcome) : val::null();
    }

    std::string visiblePanel() const { return panelName(session_.visiblePanel()); }

    // A click: the effects on the page in order, a failure last.
    val click(const std::string& button, int year, int month, int day)
    {
        return effectsOf(session_.click(button, [&] { return date(year, month, day); }));
    }

    // The session as text, and a session put back from such a text: the
    // effects that show it, or one error effect and nothing changed.
    std::string snapshot() const { return session_.snapshot(); }
    val restore(const std::string& snapshot)
    {
        val effects = val::array();
        const auto restored = session_.restore(snapshot);
        if (const auto* refusal = std::get_if<std::string>(&restored))
            effects.call<void>("push", error(*refusal));
        else
            for (const Effect& e : std::get<std::vector<Effect>>(restored))
                push(effects, e);
        return effects;
    }

    // "Rückgängig" after a clear: the effects that show the state from
    // before it, none when there is nothing to undo. forgetUndo(): the
    // offer is over.
    val undoClear()
    {
        val effects = val::array();
        if (const auto undone = session_.undoClear())
            for (const Effect& e : *undone)
                push(effects, e);
        return effects;
    }
    void forgetUndo() { session_.forgetUndo(); }

    // Grows with every change of the session: the page keeps a snapshot
    // when it has moved.
    double revision() const { return static_cast<double>(session_.revision()); }

    // What a button does on its panel, for the phone's arrangement:
    // "calculate", "clear", or "" for any other.
    std::string buttonRole(const std::string& button) const
    {
        const ControlSpec* control = findControl(button);
        if (!control)
            return {};
        return control->role == ButtonRole::Calculate ? "calculate" : control->role == ButtonRole::Clear ? "clear" : "";
    }

    // The panel a menu button shows, "" for any other button.
    std::string menuPanel(const std::string& button) const
    {
        const ControlSpec* control = findControl(button);
        return control && control->opens ? panelName(*control->opens) : "";
    }

    // ---- reopening an export ----

    // How many bytes of a file to read: one more than the largest export
    // tells a larger file.
    double exportReadLimit() const { return static_cast<double>(largestExport + 1); }

    // A file's first bytes (a Uint8Array), opened as the window opens it:
    // its panel with its entries, or a message and nothing changed.
    val openExport(const std::string& fileName, val bytes)
    {
        const std::string data = bytesOf(bytes);
        val effects = val::array();
        const auto opened = session_.reopen(fileName, data);
        if (const auto* refusal = std::get_if<std::string>(&opened))
            effects.call<void>("push", error(*refusal));
        else
            for (const Effect& e : std::get<Outcome>(opened).effects)
                push(effects, e);
        return effects;
    }

    // The message for a file that could not be read at all.
    val openFailed(const std::string& fileName, bool isFolder) const
    {
        val effects = val::array();
        effects.call<void>("push",
                           error(isFolder ? exportIsFolderMessage(fileName) : exportUnreadableMessage(fileName)));
        return effects;
    }

    // A German word of the page beside the core's messages ("Undo": "Rückgängig").
    std::string text(const std::string& key) const { return std::string(shellText(key)); }

    // For tests and users' scripts: the three registers.
    val registers() const
    {
        val r = val::object();
        r.set("Pflanzenzahl", session_.registers().pflanzenzahl);
        r.set("Referenz_Nr", session_.registers().referenzNr);
        r.set("Ertrag_Frisch", session_.registers().ertragFrisch);
        return r;
    }

    // ---- fields and samples ----
    //
    // The records live here, in the core; the page keeps each one in
    // IndexedDB under its id (site/records.js), in the archive's way of
    // writing a record. The acts below return the records to write (or the
    // ids to delete), so the store follows the memory one transaction per act.

    // The ids' randomness: words from the browser's crypto.getRandomValues.
    void seedRecords(val words)
    {
        std::vector<std::uint32_t> seed(words["length"].as<std::size_t>());
        for (std::size_t i = 0; i < seed.size(); ++i)
            seed[i] = words[i].as<std::uint32_t>();
        std::seed_seq sequence(seed.begin(), seed.end());
        random_.seed(sequence);
    }

    // The stored records' texts (arrays of strings): the messages of those
    // that could not be read, which stay out.
    val loadRecords(val fields, val samples)
    {
        val refused = val::array();
        const auto each = [&](const val& texts, auto read, auto insert) {
            const auto n = texts["length"].as<std::size_t>();
            for (std::size_t i = 0; i < n; ++i) {
                auto record = read(texts[i].as<std::string>());
                if (const auto* why = std::get_if<std::string>(&record)) {
                    refused.call<void>("push", *why);
                    continue;
                }
                try {
                    insert(std::get<0>(record));
                } catch (const Failure& f) {
                    refused.call<void>("push", f.message);
                }
            }
        };
        each(fields, readFieldRecord, [&](const Field& f) { records_.insertField(f); });
        each(samples, readSampleRecord, [&](const Sample& s) { records_.insertSample(s); });
        return refused;
    }

    // The records read anew after another tab wrote them; as loadRecords.
    val reloadRecords(val fields, val samples)
    {
        records_.forgetLoaded();
        return loadRecords(fields, samples);
    }

    // The visible panel as a sample of the field so named (a new field for a
    // new name) on that day: { message, records } or { error }.
    val saveSample(const std::string& fieldName, int year, int month, int day)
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
        v.set("message", sampleSavedMessage(fieldName, date(year, month, day), settings_));
        v.set("records", toWrite);
        return v;
    }

    val fieldRows() const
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

    val sampleRows(const std::string& fieldId) const
    {
        return rowsValue(talvenor::sampleRows(records_, fieldId, settings_));
    }

    std::string forecastLine(const std::string& fieldId, double target) const
    {
        return talvenor::forecastLine(records_, fieldId, clampedTarget(target), settings_);
    }

    std::string chartSvg(const std::string& fieldId, double target, double width, double height) const
    {
        return talvenor::chartSvg(drawChart(records_, fieldId, clampedTarget(target), width, height, settings_));
    }

    // The forecast's target DM % as the field's view takes it: within 28–40.
    double clampedTarget(double target) const
    {
        return std::isnan(target) ? defaultDryMatterTarget
                                  : std::clamp(target, lowestDryMatterTarget, highestDryMatterTarget);
    }

    // The field's page to print: { title, about, samples, forecast }; the
    // advisor's name, where given, beside the date.
    val report(const std::string& fieldId, double target, const std::string& advisor, int year, int month,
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

    // A sample opened into its panel: the effects, as restore's.
    val openSample(const std::string& sampleId)
    {
        val effects = val::array();
        const Sample* sample = records_.sample(sampleId);
        if (!sample) {
            effects.call<void>("push", error("Die Probe gibt es nicht."));
            return effects;
        }
        const auto opened = talvenor::openSample(session_, sample->snapshot);
        if (const auto* why = std::get_if<std::string>(&opened))
            effects.call<void>("push", error(*why));
        else
            for (const Effect& e : std::get<std::vector<Effect>>(opened))
                push(effects, e);
        return effects;
    }

    // To the field so named (a new one for a new name): { message, records } or { error }.
    val moveSample(const std::string& sampleId, const std::string& fieldName)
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

    // { message } or { error }; the page deletes the sample's key.
    val deleteSample(const std::string& sampleId)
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

    // The sample deleted last, back: { fieldId, records } or { error }.
    val undoDelete()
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

    // The chosen fields' season file: { name, bytes } (Windows-1252).
    val seasonCsv(val fieldIds) const
    {
        val v = val::object();
        v.set("name", std::string(seasonCsvName));
        v.set("bytes", bytesValue(talvenor::seasonCsv(records_, vecFromJSArray<std::string>(fieldIds), settings_)));
        return v;
    }

    std::string exportArchive() const { return writeArchive(records_); }
    static std::string archiveName() { return archiveFileName; }

    // An archive's bytes merged in: { message, records } or { error } with
    // nothing changed.
    val importArchive(val bytes)
    {
        const auto read = readArchive(bytesOf(bytes));
        if (const auto* why = std::get_if<std::string>(&read))
            return refusal(*why);
        const Archive& archive = std::get<Archive>(read);
        const MergeCount count = mergeArchive(records_, archive);
        // What is here now under the archive's ids: an id already known kept
        // its own state, and writing that again changes nothing.
        val toWrite = val::array();
        for (const Field& f : archive.fields)
            toWrite.call<void>("push", storeRecord("felder", f.id, writeFieldRecord(*records_.field(f.id))));
        for (const Sample& s : archive.samples)
            if (const Sample* here = records_.sample(s.id))
                toWrite.call<void>("push", storeRecord("proben", s.id, writeSampleRecord(*here)));
        val v = val::object();
        v.set("message", mergeMessage(count));
        v.set("records", toWrite);
        return v;
    }

    // The lines below the fresh and the dry mass's yields.
    val margins() const
    {
        val v = val::object();
        v.set("P2_Spanne", marginText(session_.state(), Panel::Frischmasse, settings_));
        v.set("P3_Spanne", marginText(session_.state(), Panel::Trockenmasse, settings_));
        return v;
    }

    // A German word of the field's view ("SaveSample": "Probe speichern").
    std::string fieldText(const std::string& key) const { return std::string(talvenor::fieldText(key)); }

private:
    // The id of the field so named, a new one added (and pushed to toWrite) for a new name.
    std::string fieldNamed(const std::string& name, val& toWrite)
    {
        for (const Field& f : records_.allFields())
            if (f.name == name)
                return f.id;
        const std::string id = records_.addField(Field{.name = name});
        toWrite.call<void>("push", storeRecord("felder", id, writeFieldRecord(*records_.field(id))));
        return id;
    }

    static val rowsValue(const std::vector<SampleRow>& rows)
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

    static CivilDate date(int year, int month, int day)
    {
        return CivilDate{year, static_cast<unsigned>(month), static_cast<unsigned>(day)};
    }

    RegionalSettings settings_ = RegionalSettings::german();
    Session session_{RegionalSettings::german()};
    std::mt19937_64 random_;
    Records records_{[this] { return random_(); }};
};

}  // namespace talvenor

EMSCRIPTEN_BINDINGS(talvenor)
{
    emscripten::class_<talvenor::WebShell>("WebShell")
        .constructor<>()
        .function("edit", &talvenor::WebShell::edit)
        .function("tick", &talvenor::WebShell::tick)
        .function("type", &talvenor::WebShell::type)
        .function("key", &talvenor::WebShell::key)
        .function("visiblePanel", &talvenor::WebShell::visiblePanel)
        .function("click", &talvenor::WebShell::click)
        .function("snapshot", &talvenor::WebShell::snapshot)
        .function("restore", &talvenor::WebShell::restore)
        .function("undoClear", &talvenor::WebShell::undoClear)
        .function("forgetUndo", &talvenor::WebShell::forgetUndo)
        .function("revision", &talvenor::WebShell::revision)
        .function("buttonRole", &talvenor::WebShell::buttonRole)
        .function("menuPanel", &talvenor::WebShell::menuPanel)
        .function("exportReadLimit", &talvenor::WebShell::exportReadLimit)
        .function("openExport", &talvenor::WebShell::openExport)
        .function("openFailed", &talvenor::WebShell::openFailed)
        .function("text", &talvenor::WebShell::text)
        .function("registers", &talvenor::WebShell::registers)
        .function("seedRecords", &talvenor::WebShell::seedRecords)
        .function("loadRecords", &talvenor::WebShell::loadRecords)
        .function("reloadRecords", &talvenor::WebShell::reloadRecords)
        .function("saveSample", &talvenor::WebShell::saveSample)
        .function("fieldRows", &talvenor::WebShell::fieldRows)
        .function("sampleRows", &talvenor::WebShell::sampleRows)
        .function("forecastLine", &talvenor::WebShell::forecastLine)
        .function("chartSvg", &talvenor::WebShell::chartSvg)
        .function("clampedTarget", &talvenor::WebShell::clampedTarget)
        .function("report", &talvenor::WebShell::report)
        .function("openSample", &talvenor::WebShell::openSample)
        .function("moveSample", &talvenor::WebShell::moveSample)
        .function("deleteSample", &talvenor::WebShell::deleteSample)
        .function("undoDelete", &talvenor::WebShell::undoDelete)
        .function("seasonCsv", &talvenor::WebShell::seasonCsv)
        .function("exportArchive", &talvenor::WebShell::exportArchive)
        .class_function("archiveName", &talvenor::WebShell::archiveName)
        .function("importArchive", &talvenor::WebShell::importArchive)
        .function("margins", &talvenor::WebShell::margins)
        .function("fieldText", &talvenor::WebShell::fieldText);
}
