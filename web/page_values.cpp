#include "page_values.h"

#include "form/panel.h"

#include <variant>

using emscripten::val;

namespace talvenor {

val effect(const char* kind, const std::string& control)
{
    val e = val::object();
    e.set("kind", kind);
    e.set("control", control);
    return e;
}

val error(const std::string& message, const std::string& control)
{
    val e = effect("error", control);
    e.set("text", message);
    return e;
}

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
                   [&](const PlaceCaret& c) {
                       val v = effect("caret", c.control);
                       v.set("caret", static_cast<double>(c.caret));
                       add(v);
                   },
                   [&](const OfferUndo& o) {
                       val v = effect("offerUndo", o.clearButton);
                       v.set("seconds", o.seconds);
                       add(v);
                   },
                   [&](const EndUndoOffer&) { add(effect("endUndo", "")); },
                   [](const auto&) {},  // the registers are the session's; a page is closed with its tab
               },
               e);
}

std::string bytesOf(const val& bytes)
{
    // Allocated at full length before the view is made, because memory growing afterwards would
    // detach the view.
    std::string data(bytes["length"].as<std::size_t>(), '\0');
    val(emscripten::typed_memory_view(data.size(), reinterpret_cast<unsigned char*>(data.data())))
        .call<void>("set", bytes);
    return data;
}

val bytesValue(const std::string& bytes)
{
    // Only the copy made by slice() may outlive the string.
    return val(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())))
        .call<val>("slice");
}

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
    // Not an effect, since it has no kind: it is a whole answer and does not belong in an effects
    // array.
    val v = val::object();
    v.set("error", message);
    return v;
}

val effectsOf(const Outcome& outcome)
{
    val effects = val::array();
    for (const Effect& e : outcome.effects)
        push(effects, e);
    // A failed outcome may still carry effects, so these are pushed first and not skipped.
    if (outcome.failure)
        effects.call<void>("push", error(outcome.failure->message, outcome.failure->field));
    return effects;
}

val effectsOf(const std::variant<std::vector<Effect>, std::string>& restored)
{
    val effects = val::array();
    if (const auto* refused = std::get_if<std::string>(&restored))
        effects.call<void>("push", error(*refused));
    else
        for (const Effect& e : std::get<std::vector<Effect>>(restored))
            push(effects, e);
    return effects;
}

}  // namespace talvenor
