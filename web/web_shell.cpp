#include "web_shell.h"

#include "form/inventory.h"
#include "page_values.h"

#include <variant>

namespace talvenor {

namespace {

val effectsValue(const std::vector<Effect>& effects)
{
    val v = val::array();
    for (const Effect& e : effects)
        push(v, e);
    return v;
}

}  // namespace

val WebShell::type(const std::string& field, const std::string& text, double caret)
{
    return effectsValue(session_.type(field, text, static_cast<std::size_t>(caret)));
}

val WebShell::key(const std::string& key, const std::string& focused, bool phone, int year, int month, int day)
{
    const auto outcome = session_.key(keyOf(key), focused, layoutOf(phone), [&] { return date(year, month, day); });
    return outcome ? effectsOf(*outcome) : val::null();
}

val WebShell::click(const std::string& button, int year, int month, int day, bool phone)
{
    return effectsOf(session_.click(
        button, [&] { return date(year, month, day); }, layoutOf(phone)));
}

val WebShell::forgetUndo()
{
    return effectsValue(session_.forgetUndo());
}

val WebShell::panels() const
{
    val v = val::array();
    for (Panel panel : allPanels)
        v.call<void>("push", std::string(panelName(panel)));
    return v;
}

val WebShell::marginLines() const
{
    val v = val::array();
    for (const MarginLineSpec& line : talvenor::marginLines)
        v.call<void>("push", std::string(line.name));
    return v;
}

val WebShell::restore(const std::string& snapshot)
{
    return effectsOf(session_.restore(snapshot));
}

val WebShell::undoClear()
{
    const auto undone = session_.undoClear();
    return effectsValue(undone ? *undone : std::vector<Effect>{});
}

std::string WebShell::buttonRole(const std::string& button) const
{
    // An unknown name gets the same empty answer as a button with another role.
    const ControlSpec* control = findControl(button);
    if (!control)
        return {};
    return control->role == ButtonRole::Calculate ? "calculate" : control->role == ButtonRole::Clear ? "clear" : "";
}

std::string WebShell::menuPanel(const std::string& button) const
{
    const ControlSpec* control = findControl(button);
    return control && control->opens ? panelName(*control->opens) : "";
}

val WebShell::openExport(const std::string& fileName, val bytes)
{
    const std::string data = bytesOf(bytes);
    val effects = val::array();
    const auto opened = session_.reopen(fileName, data);
    // This local hides the function refusal(); the page gets an error effect in the array here,
    // not an { error } object.
    if (const auto* refusal = std::get_if<std::string>(&opened))
        effects.call<void>("push", error(*refusal));
    else
        for (const Effect& e : std::get<Outcome>(opened).effects)
            push(effects, e);
    return effects;
}

val WebShell::openFailed(const std::string& fileName, bool isFolder) const
{
    // An array even for a single error, so the page can apply it like any other answer.
    val effects = val::array();
    effects.call<void>("push", error(isFolder ? exportIsFolderMessage(fileName) : exportUnreadableMessage(fileName)));
    return effects;
}

val WebShell::registers() const
{
    // A copy of the values at this moment; later acts do not change it.
    val r = val::object();
    r.set("Pflanzenzahl", session_.registers().pflanzenzahl);
    r.set("Referenz_Nr", session_.registers().referenzNr);
    r.set("Ertrag_Frisch", session_.registers().ertragFrisch);
    return r;
}

}  // namespace talvenor
