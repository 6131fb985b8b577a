// The browser's shell over the core: the page hands it button names, key
// presses and field texts, and applies the effects it returns. Everything
// the program decides is decided here, in the same core as the desktop's.

#include "entry/entry_rules.h"
#include "numbers/failure.h"
#include "form/inventory.h"
#include "estimators/buttons.h"
#include "export/export_lines.h"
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
        .function("registers", &talvenor::WebShell::registers);
}
