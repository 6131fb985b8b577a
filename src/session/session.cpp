#include "session/session.h"

#include "estimators/buttons.h"
#include "estimators/plausibility.h"
#include "export/export_lines.h"
#include "export/export_reader.h"
#include "export/windows1252.h"
#include "form/weighing.h"
#include "numbers/display.h"
#include "numbers/failure.h"
#include "session/margin_lines.h"
#include "session/snapshot.h"
#include "text/utf8.h"

#include <algorithm>
#include <exception>
#include <iterator>

namespace talvenor {

// Seeds an entry for each field, result and plant tick in the control table. tick() accepts only
// names already present, so a check without a plant number is never tracked.
SessionState SessionState::initial()
{
    SessionState s;
    for (const ControlSpec& c : controlTable()) {
        if (c.kind == ControlKind::Field || c.kind == ControlKind::Result)
            s.texts.emplace(c.name, c.initialText);
        else if (c.kind == ControlKind::Check && c.plant > 0)
            s.ticks.emplace(c.name, false);
    }
    return s;
}

Session::Session(RegionalSettings settings) : settings_(std::move(settings)) {}

const std::string& Session::text(std::string_view control) const
{
    static const std::string none;
    const auto it = state_.texts.find(control);
    if (it != state_.texts.end())
        return it->second;
    if (const MarginLineSpec* line = findMarginLine(control))
        return lines_[static_cast<std::size_t>(line - marginLines)];
    return none;
}

std::vector<Effect> Session::view() const
{
    std::vector<Effect> effects{ShowPanel{state_.visible}, SetVisible{dryMatterBox, state_.dryMatterBoxOpen}};
    for (const auto& [check, ticked] : state_.ticks)
        effects.push_back(SetChecked{check, ticked});
    for (const ControlSpec& c : controlTable()) {
        if (c.kind == ControlKind::Field)
            effects.push_back(SetText{c.name, text(c.name)});
        else if (c.kind == ControlKind::Result)
            effects.push_back(SetCaption{c.name, text(c.name)});
    }
    for (const MarginLineSpec& line : marginLines)
        effects.push_back(SetCaption{line.name, marginText(state_, line, settings_)});
    effects.push_back(EndUndoOffer{});
    return effects;
}

void Session::showMarginLines(std::vector<Effect>& effects)
{
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        std::string text = marginText(state_, marginLines[i], settings_);
        if (text != lines_[i]) {
            lines_[i] = text;
            effects.push_back(SetCaption{marginLines[i].name, std::move(text)});
        }
    }
}

namespace {

// A field keeps what a snapshot and a saved sample take back, so that
// whatever it shows can be saved and read again: well-formed UTF-8 (a byte
// that is none, as a lone surrogate from a page's string, becomes U+FFFD)
// of at most longestSnapshotText bytes, cut where a character starts. What
// the rules keep is ASCII and stays clean when cut.
std::string keepable(std::string_view text)
{
    if (text.size() <= longestSnapshotText && validUtf8(text))
        return std::string(text);
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8SequenceLength(static_cast<unsigned char>(text[i]));
        char32_t c = 0;
        const bool valid = i + n <= text.size() && decodeUtf8(text.substr(i), n, c);
        const std::string_view next = valid ? text.substr(i, n) : std::string_view("\xEF\xBF\xBD");
        if (out.size() + next.size() > longestSnapshotText)
            break;
        out += next;
        i += valid ? n : 1;
    }
    return out;
}

}  // namespace

void Session::keep(const ControlSpec& field, const std::string& clean)
{
    std::string& kept = state_.texts[field.name];
    if (kept != clean) {
        kept = clean;
        changed();
    }
}

std::string Session::edit(std::string_view field, std::string_view text)
{
    const ControlSpec* control = findControl(field);
    if (!control || control->kind != ControlKind::Field)
        return std::string(text);
    std::string clean = keepable(applyEntryRule(control->rule, text));
    keep(*control, clean);
    return clean;
}

CleanEntry Session::edit(std::string_view field, std::string_view text, std::size_t caret)
{
    const ControlSpec* control = findControl(field);
    if (!control || control->kind != ControlKind::Field)
        return {std::string(text), caret};
    return edit(control, text, caret);
}

// One pass of the rule: the rules keep ASCII, which the cut to a keepable
// text leaves as it is.
CleanEntry Session::edit(const ControlSpec* control, std::string_view text, std::size_t caret)
{
    CleanEntry clean;
    if (control->rule == EntryRule::None) {
        clean.text = keepable(text);
        clean.caret = std::min(caret, utf16UnitsOfUtf8(clean.text, clean.text.size()));
    } else {
        const std::size_t at = utf8OffsetOfUtf16(text, caret);
        clean = control->rule == EntryRule::Integer ? integerEntryRule(text, at) : decimalEntryRule(text, at);
        clean.text = keepable(clean.text);
        clean.caret = std::min(clean.caret, clean.text.size());
    }
    keep(*control, clean.text);
    return clean;
}

std::vector<Effect> Session::type(std::string_view field, std::string_view text, std::size_t caret)
{
    const ControlSpec* control = findControl(field);
    if (!control || control->kind != ControlKind::Field)
        return {};
    CleanEntry clean = edit(control, text, caret);
    return {SetText{control->name, std::move(clean.text)}, PlaceCaret{control->name, clean.caret}};
}

void Session::tick(std::string_view check, bool ticked)
{
    const auto it = state_.ticks.find(check);
    if (it != state_.ticks.end() && it->second != ticked) {
        it->second = ticked;
        changed();
    }
}

void Session::boxShown(std::string_view box, bool visible)
{
    if (box == dryMatterBox && state_.dryMatterBoxOpen != visible) {
        state_.dryMatterBoxOpen = visible;
        changed();
    }
}

// Effects are applied in order, so a later one for the same control wins. Texts are stored as
// given, without the entry rule that edit() applies. Effects that concern only the shell, such as
// CloseWindow, match no branch. tick() and boxShown() count their own changes, so one act can
// raise the revision by more than one: compare revisions for difference, not for distance.
void Session::applyToState(const std::vector<Effect>& effects)
{
    for (const Effect& effect : effects) {
        if (const auto* t = std::get_if<SetText>(&effect))
            state_.texts[t->control] = t->text;
        else if (const auto* c = std::get_if<SetCaption>(&effect))
            state_.texts[c->control] = c->text;
        else if (const auto* k = std::get_if<SetChecked>(&effect))
            tick(k->control, k->checked);
        else if (const auto* v = std::get_if<SetVisible>(&effect))
            boxShown(v->control, v->visible);
        else if (const auto* p = std::get_if<ShowPanel>(&effect))
            state_.visible = p->panel;
    }
    applyRegisterWrites(effects, state_.registers);
    if (!effects.empty())
        changed();
}

namespace {

// The dry-mass panel opens with the reference plant to be chosen first.
std::vector<Effect> showPanelEffects(Panel panel)
{
    // Used by both the menu buttons and reopen(), so a panel is entered the same way from either.
    std::vector<Effect> effects{ShowPanel{panel}};
    if (panel == Panel::Trockenmasse)
        effects.push_back(SetVisible{dryMatterBox, false});
    return effects;
}

}  // namespace

// Nothing a click runs reaches the shell as an exception: a failure, or
// anything unforeseen (thrown by the shell's date too), comes back in the
// outcome, worded as the message box shows it.
Outcome Session::click(std::string_view button, const std::function<CivilDate()>& today, Layout layout)
{
    Outcome outcome;
    try {
        outcome = clickUnguarded(button, today, layout);
    } catch (const Failure& failure) {
        outcome.failure = failure;
    } catch (const std::exception& e) {
        outcome.failure = Failure{e.what()};
    }
    if (outcome.failure)
        outcome.failure->message = withFullStop(outcome.failure->message);
    // Beside the results, before the hints that speak of them.
    std::vector<Effect> lines;
    showMarginLines(lines);
    const auto notices = std::find_if(outcome.effects.rbegin(), outcome.effects.rend(),
                                      [](const Effect& e) { return std::holds_alternative<ShowNotices>(e); });
    outcome.effects.insert(notices == outcome.effects.rend() ? outcome.effects.end() : std::prev(notices.base()),
                           lines.begin(), lines.end());
    return outcome;
}

namespace {

// Long enough to see the notice and reach its button; short enough that a
// later undo is not expected to bring back what was cleared long before.
constexpr int undoOfferSeconds = 15;

}  // namespace

Outcome Session::clickUnguarded(std::string_view button, const std::function<CivilDate()>& today, Layout layout)
{
    const ControlSpec* control = findControl(button);
    if (!control || control->kind != ControlKind::Button)
        return {};
    Outcome outcome;
    switch (control->role) {
    case ButtonRole::Menu:
        outcome.effects = showPanelEffects(*control->opens);
        outcome.effects.push_back(ShowNotices{});  // they spoke of the panel left
        break;
    case ButtonRole::Export:
        outcome = recordOutcome([&](std::vector<Effect>& effects) {
            SaveFile file = exportFile();
            file.title = exportTitle(today());
            effects.push_back(std::move(file));
        });
        return outcome;
    case ButtonRole::Quit:
        return {{CloseWindow{}}, std::nullopt};
    case ButtonRole::Calculate:
    case ButtonRole::Clear: {
        const TextLookup lookup = [this](const std::string& control) { return text(control); };
        outcome = runCalculation(control->calculation, lookup, today, settings_);
        ShowNotices notices;
        if (!outcome.failure)
            notices.texts = implausibleEntries(control->calculation, lookup, settings_);
        outcome.effects.push_back(std::move(notices));
        break;
    }
    case ButtonRole::None:
        break;
    }
    if (control->role != ButtonRole::Clear) {
        applyToState(outcome.effects);
        return outcome;
    }
    // A repeated clear keeps what the first one took.
    SessionState before = undo_ && undo_->cleared == state_ ? std::move(undo_->before) : state_;
    applyToState(outcome.effects);
    undo_ = UndoPoint{std::move(before), state_};
    if (layout == Layout::Phone)
        outcome.effects.push_back(OfferUndo{control->name, undoOfferSeconds});
    return outcome;
}

std::optional<std::vector<Effect>> Session::undoClear()
{
    if (!undo_)
        return std::nullopt;
    state_ = std::move(undo_->before);
    undo_.reset();
    changed();
    std::vector<Effect> unused;
    showMarginLines(unused);  // view() shows them all
    return view();
}

KeyButtons Session::keyButtons() const
{
    // Qualified to reach the free function, as the plain name would find this method.
    return talvenor::keyButtons(state_.visible, state_.dryMatterBoxOpen);
}

std::string Session::keyButton(Key key, std::string_view focused, Keyboard keyboard) const
{
    const ControlSpec* control = findControl(focused);
    if (key == Key::Enter && control && control->kind == ControlKind::Button)
        return control->name;
    if (key == Key::Enter && keyboard == Keyboard::Phone && control && control->kind == ControlKind::Field)
        return {};
    const KeyButtons keys = keyButtons();
    if (key == Key::Enter)
        return keys.enter;
    if (key == Key::Escape)
        return keys.escape;
    return {};
}

std::optional<Outcome> Session::key(Key key, std::string_view focused, Keyboard keyboard,
                                    const std::function<CivilDate()>& today)
{
    const ControlSpec* control = findControl(focused);
    if (key == Key::Enter && keyboard == Keyboard::Phone && control && control->kind == ControlKind::Field) {
        const TextLookup lookup = [this](const std::string& c) { return text(c); };
        std::string next = nextField(state_.visible, focused, lookup, state_.dryMatterBoxOpen);
        return Outcome{{FocusControl{next.empty() ? keyButtons().enter : next}}, std::nullopt};
    }
    const std::string button = keyButton(key, focused, keyboard);
    if (button.empty())
        return std::nullopt;
    // Enter on a focused button is its click, as a tap; Esc is the window's key.
    const bool onButton =
        key == Key::Enter && control && control->kind == ControlKind::Button && button == control->name;
    return click(button, today, onButton ? keyboard : Layout::Window);
}

// Leaves the title empty; the export button fills it in. Called directly, an exception from here
// reaches the caller, whereas click() turns it into a failure.
SaveFile Session::exportFile() const
{
    const TextLookup lookup = [this](const std::string& control) { return text(control); };
    const std::string name = suggestedExportName(state_.visible);
    return {name,
            name + ".csv",
            toWindows1252(joinExportLines(buildExportLines(state_.visible, lookup, state_.registers, settings_))),
            {}};
}

// Named as the menu bar names the panel, so that a file sent on says what it
// holds and from when.
std::string Session::exportTitle(const CivilDate& today) const
{
    std::string caption;
    for (const ControlSpec& control : controlTable())
        if (control.role == ButtonRole::Menu && control.opens == state_.visible)
            caption = control.initialText;
    return caption + " vom " + dateDisplay(today, settings_.shortDateFormat);
}

std::variant<Outcome, std::string> Session::reopen(std::string_view fileName, std::string_view bytes)
{
    const std::string name(fileName);
    if (bytes.size() > largestExport)
        return exportTooLargeMessage(name);
    const auto read = readExport(bytes);
    if (const auto* problem = std::get_if<ExportProblem>(&read))
        return notAnExportMessage(name, *problem);
    const ExportContents& contents = std::get<ExportContents>(read);
    Outcome outcome{showPanelEffects(contents.panel), std::nullopt};
    for (const auto& [field, text] : contents.texts)
        outcome.effects.push_back(SetText{field, text});  // the reader took only texts its field's rule keeps
    applyToState(outcome.effects);
    undo_.reset();
    outcome.effects.push_back(EndUndoOffer{});
    showMarginLines(outcome.effects);
    return outcome;
}

std::string Session::snapshot() const
{
    return writeSnapshot(state_);
}

std::variant<std::vector<Effect>, std::string> Session::restore(std::string_view snapshot)
{
    auto read = readSnapshot(snapshot);
    if (const auto* problem = std::get_if<SnapshotProblem>(&read))
        return snapshotProblemMessage(*problem);
    state_ = std::move(std::get<SessionState>(read));
    undo_.reset();  // it belonged to the state replaced
    changed();
    std::vector<Effect> unused;
    showMarginLines(unused);  // view() shows them all
    return view();
}

}  // namespace talvenor
