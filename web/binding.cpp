// The browser's shell over the core: the page hands it button names, key
// presses and field texts, and applies the effects it returns. Everything
// the program decides is decided here, in the same core as the desktop's.

#include "entry/entry_rules.h"
#include "entry/failure.h"
#include "entry/inventory.h"
#include "estimators/buttons.h"
#include "estimators/reference_plant.h"
#include "export/export_lines.h"
#include "export/export_reader.h"
#include "export/windows1252.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <variant>

using emscripten::val;

namespace talvenor {

namespace {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;  // clang 14 does not deduce it for aggregates

const char* panelName(Panel panel)
{
    static const char* const names[] = {"Formular_Erntetermin", "Formular_Frischmasse", "Formular_Trockenmasse",
                                        "Formular_Kornertrag"};
    return names[static_cast<int>(panel)];
}

val effect(const char* kind, const std::string& control)
{
    val e = val::object();
    e.set("kind", kind);
    e.set("control", control);
    return e;
}

}  // namespace

class WebShell {
public:
    // Every entry field with its starting text and rule, and every result
    // with its placeholder: the page's initial state.
    val fields() const
    {
        val out = val::array();
        for (const FieldSpec& field : entryFields()) {
            val f = effect("text", field.name);
            f.set("text", field.initialText);
            f.set("ruled", field.rule != EntryRule::None);
            out.call<void>("push", f);
        }
        for (const ResultSpec& result : resultPanels()) {
            val r = effect("caption", result.name);
            r.set("text", result.initialCaption);
            out.call<void>("push", r);
        }
        return out;
    }

    // The field's text after its entry rule; unruled fields keep theirs.
    std::string clean(const std::string& field, const std::string& text) const
    {
        const FieldSpec* spec = findEntryField(field);
        if (!spec || spec->rule == EntryRule::None)
            return text;
        return spec->rule == EntryRule::Integer ? integerEntryRule(text) : decimalEntryRule(text);
    }

    // The button Enter or Esc clicks: a focused button takes Enter itself.
    std::string keyTarget(const std::string& key, const std::string& focusedButton) const
    {
        if (key == "Enter" && !focusedButton.empty())
            return focusedButton;
        const KeyButtons keys = keyButtons(visible_, dryMatterBoxOpen_);
        if (key == "Enter")
            return keys.enter;
        if (key == "Escape")
            return keys.escape;
        return {};
    }

    std::string visiblePanel() const { return panelName(visible_); }

    // A click: the effects on the page in order, a failure last. text(name)
    // gives a field's text or a result's caption as the page shows it.
    val click(const std::string& button, val text, int year, int month, int day)
    {
        val effects = val::array();
        const auto push = [&](val e) { effects.call<void>("push", e); };
        const TextLookup lookup = [&](const std::string& control) {
            return text(control).as<std::string>();
        };
        try {
            if (const auto panel = panelOpenedBy(button)) {
                visible_ = *panel;
                push(effect("panel", panelName(*panel)));
                if (*panel == Panel::Trockenmasse)
                    applyVisible("GB_Trocken2", false, push);
            } else if (button == "BB_Export") {
                const std::string bytes =
                    toWindows1252(joinExportLines(buildExportLines(visible_, lookup, registers_, settings_)));
                val file = effect("download", suggestedExportName(visible_) + ".csv");
                file.set("bytes", val(emscripten::typed_memory_view(bytes.size(),
                                                                    reinterpret_cast<const unsigned char*>(bytes.data())))
                                      .call<val>("slice"));
                push(file);
            } else if (const auto outcome = calculatorClick(
                           button, lookup, [&] { return CivilDate{year, static_cast<unsigned>(month), static_cast<unsigned>(day)}; }, settings_)) {
                applyRegisterWrites(*outcome, registers_);
                for (const Effect& e : outcome->effects)
                    applyEffect(e, push);
                if (outcome->failure)
                    push(error(outcome->failure->message));
            }
        } catch (const Failure& failure) {
            push(error(failure.message));
        } catch (const std::exception& e) {
            push(error(e.what()));
        }
        return effects;
    }

    // What a button does on its panel: "calculate" for a default button,
    // "clear" for a cancel button, "" for any other.
    std::string buttonRole(const std::string& button) const
    {
        for (Panel panel : allPanels)
            for (bool boxOpen : {false, true}) {
                const KeyButtons keys = keyButtons(panel, boxOpen);
                if (button == keys.enter)
                    return "calculate";
                if (button == keys.escape)
                    return "clear";
            }
        return {};
    }

    // The panel a menu button shows, "" for any other button.
    std::string menuPanel(const std::string& button) const
    {
        const auto panel = panelOpenedBy(button);
        return panel ? panelName(*panel) : "";
    }

    // ---- reopening an export ----

    // How many bytes of a file to read: one more than the largest export
    // tells a larger file.
    double exportReadLimit() const { return static_cast<double>(largestExport + 1); }

    // The effects of opening a file's first bytes (a Uint8Array): its panel
    // with its entries, as the window does, or a message and nothing changed.
    val openExport(const std::string& fileName, val bytes)
    {
        val effects = val::array();
        const auto push = [&](val e) { effects.call<void>("push", e); };
        std::string data(bytes["length"].as<std::size_t>(), '\0');
        val(emscripten::typed_memory_view(data.size(), reinterpret_cast<unsigned char*>(data.data())))
            .call<void>("set", bytes);
        if (data.size() > largestExport) {
            push(error(exportTooLargeMessage(fileName)));
            return effects;
        }
        const auto read = readExport(data);
        if (const auto* problem = std::get_if<ExportProblem>(&read)) {
            push(error(notAnExportMessage(fileName, *problem)));
            return effects;
        }
        const ExportContents& contents = std::get<ExportContents>(read);
        visible_ = contents.panel;
        push(effect("panel", panelName(contents.panel)));
        if (contents.panel == Panel::Trockenmasse)  // as its menu button opens it: the reference plant comes first
            applyVisible("GB_Trocken2", false, push);
        for (const auto& [field, text] : contents.texts) {
            val v = effect("text", field);
            v.set("text", text);
            push(v);
        }
        return effects;
    }

    // The message for a file that could not be read at all.
    val openFailed(const std::string& fileName, bool isFolder) const
    {
        const std::string message = isFolder ? exportIsFolderMessage(fileName) : exportUnreadableMessage(fileName);
        val effects = val::array();
        effects.call<void>("push", error(message));
        return effects;
    }

    // ---- undoing a clear on the phone ----
    // A snapshot of the visible panel (its entries, results, ticks and box)
    // and of the registers, and the effects that bring it back. text(name)
    // and ticked(name) read the page as click's text does.

    val panelState(val text, val ticked) const
    {
        // Entry fields and results carry their panel's number after their
        // first letter: E2_17_3, E3_frisch, P4CCM.
        const char digit = static_cast<char>('1' + static_cast<int>(visible_));
        const auto onPanel = [&](const std::string& control) { return control.size() > 1 && control[1] == digit; };
        val texts = val::array();
        for (const FieldSpec& field : entryFields())
            if (onPanel(field.name))
                texts.call<void>("push", pair(field.name, text(field.name)));
        val captions = val::array();
        for (const ResultSpec& result : resultPanels())
            if (onPanel(result.name))
                captions.call<void>("push", pair(result.name, text(result.name)));
        val ticks = val::array();
        if (visible_ == Panel::Trockenmasse)
            for (int plant = 1; plant <= plantCount; ++plant)
                ticks.call<void>("push", pair(referenceMarkName(plant), ticked(referenceMarkName(plant))));
        val state = val::object();
        state.set("panel", static_cast<int>(visible_));
        state.set("box", dryMatterBoxOpen_);
        state.set("texts", texts);
        state.set("captions", captions);
        state.set("ticks", ticks);
        state.set("registers", registers());
        return state;
    }

    val restorePanelState(val state)
    {
        val effects = val::array();
        const auto push = [&](val e) { effects.call<void>("push", e); };
        visible_ = static_cast<Panel>(state["panel"].as<int>());
        push(effect("panel", panelName(visible_)));
        if (visible_ == Panel::Trockenmasse)
            applyVisible("GB_Trocken2", state["box"].as<bool>(), push);
        const auto each = [&](const char* list, const char* kind, const char* key) {
            const val items = state[list];
            const int count = items["length"].as<int>();
            for (int i = 0; i < count; ++i) {
                val e = effect(kind, items[i][0].as<std::string>());
                e.set(key, items[i][1]);
                push(e);
            }
        };
        each("ticks", "checked", "value");
        each("texts", "text", "text");
        each("captions", "caption", "text");
        const val r = state["registers"];
        registers_.pflanzenzahl = r["Pflanzenzahl"].as<std::int32_t>();
        registers_.referenzNr = r["Referenz_Nr"].as<std::int32_t>();
        registers_.ertragFrisch = r["Ertrag_Frisch"].as<double>();
        return effects;
    }

    // For tests and users' scripts: the three registers.
    val registers() const
    {
        val r = val::object();
        r.set("Pflanzenzahl", registers_.pflanzenzahl);
        r.set("Referenz_Nr", registers_.referenzNr);
        r.set("Ertrag_Frisch", registers_.ertragFrisch);
        return r;
    }

private:
    static constexpr Panel allPanels[] = {Panel::Erntetermin, Panel::Frischmasse, Panel::Trockenmasse,
                                          Panel::Kornertrag};

    static val pair(const std::string& name, val value)
    {
        val p = val::array();
        p.call<void>("push", name);
        p.call<void>("push", value);
        return p;
    }

    static val error(const std::string& message)
    {
        val e = effect("error", "");
        e.set("text", withFullStop(message));
        return e;
    }

    template <class Push>
    void applyVisible(const std::string& control, bool visible, Push& push)
    {
        if (control == "GB_Trocken2")
            dryMatterBoxOpen_ = visible;
        val e = effect("visible", control);
        e.set("value", visible);
        push(e);
    }

    template <class Push>
    void applyEffect(const Effect& e, Push& push)
    {
        std::visit(Overloaded{
                       [&](const SetText& t) {
                           val v = effect("text", t.control);
                           v.set("text", t.text);
                           push(v);
                       },
                       [&](const SetCaption& c) {
                           val v = effect("caption", c.control);
                           v.set("text", c.text);
                           push(v);
                       },
                       [&](const SetChecked& c) {
                           val v = effect("checked", c.control);
                           v.set("value", c.checked);
                           push(v);
                       },
                       [&](const SetVisible& v) { applyVisible(v.control, v.visible, push); },
                       [](const auto&) {},  // register writes are applied above
                   },
                   e);
    }

    RegionalSettings settings_ = RegionalSettings::german();
    Registers registers_;
    Panel visible_ = Panel::Erntetermin;
    bool dryMatterBoxOpen_ = false;
};

}  // namespace talvenor

EMSCRIPTEN_BINDINGS(talvenor)
{
    emscripten::class_<talvenor::WebShell>("WebShell")
        .constructor<>()
        .function("fields", &talvenor::WebShell::fields)
        .function("clean", &talvenor::WebShell::clean)
        .function("keyTarget", &talvenor::WebShell::keyTarget)
        .function("visiblePanel", &talvenor::WebShell::visiblePanel)
        .function("click", &talvenor::WebShell::click)
        .function("buttonRole", &talvenor::WebShell::buttonRole)
        .function("menuPanel", &talvenor::WebShell::menuPanel)
        .function("exportReadLimit", &talvenor::WebShell::exportReadLimit)
        .function("openExport", &talvenor::WebShell::openExport)
        .function("openFailed", &talvenor::WebShell::openFailed)
        .function("panelState", &talvenor::WebShell::panelState)
        .function("restorePanelState", &talvenor::WebShell::restorePanelState)
        .function("registers", &talvenor::WebShell::registers);
}
