// The browser's shell over the core's Session: the page hands it button
// names, keys, field texts and ticks, and applies the effects it returns.
// Everything the program remembers and decides is in the session, the same
// as the desktop's.

#include "export/export_reader.h"
#include "form/inventory.h"
#include "session/session.h"
#include "session/shell_texts.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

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
        std::string data(bytes["length"].as<std::size_t>(), '\0');
        val(emscripten::typed_memory_view(data.size(), reinterpret_cast<unsigned char*>(data.data())))
            .call<void>("set", bytes);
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

private:
    static CivilDate date(int year, int month, int day)
    {
        return CivilDate{year, static_cast<unsigned>(month), static_cast<unsigned>(day)};
    }

    Session session_{RegionalSettings::german()};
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
        .function("registers", &talvenor::WebShell::registers);
}
