#pragma once

#include "entry/entry_rules.h"
#include "form/effects.h"
#include "form/inventory.h"
#include "numbers/civil_date.h"
#include "numbers/regional_settings.h"
#include "session/session_state.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace talvenor {

// The program's memory and decisions, for every front end. A shell hands
// it the user's acts and applies the effects it returns to its widgets or
// its page; it keeps no register, panel state or rule of its own.
class Session {
public:
    explicit Session(RegionalSettings settings);

    const SessionState& state() const { return state_; }
    Panel visiblePanel() const { return state_.visible; }
    const Registers& registers() const { return state_.registers; }
    bool dryMatterBoxOpen() const { return state_.dryMatterBoxOpen; }
    // An entry field's text, a result panel's caption, or a margin line's
    // (form/inventory.h) as the last act showed it.
    const std::string& text(std::string_view control) const;
    // Grows with every act that changed the state: a shell that keeps a
    // snapshot writes one when it has moved.
    std::uint64_t revision() const { return revision_; }

    // The effects that show the whole state on a window in its start state:
    // the visible panel, the box, the ticks, the texts, the captions with the
    // margin lines, and no offer to undo.
    std::vector<Effect> view() const;

    // A field's text changed (typed, pasted or set): returns the text after
    // the field's entry rule, which the field must show. No field keeps more
    // than longestSnapshotText bytes (cut where a character starts), so
    // that whatever it shows is saved and read back in a sample.
    std::string edit(std::string_view field, std::string_view text);
    // The user changed a field's text, with the caret at caret (UTF-16 code
    // units, as Qt and the browsers count): the text the field must show and
    // where its caret goes, after the characters before it that stayed. A
    // field without a rule keeps both, cut as above.
    CleanEntry edit(std::string_view field, std::string_view text, std::size_t caret);
    // The same typing as the effects that show it: the field's text, then
    // its caret. None for a name that is no entry field. The margin lines
    // keep what the last calculation showed until the next act.
    std::vector<Effect> type(std::string_view field, std::string_view text, std::size_t caret);
    // A reference mark ticked or cleared by the user.
    void tick(std::string_view check, bool ticked);
    // A group box shown or hidden by other means than the session's effects
    // (a shell's widget is its input as much as its output).
    void boxShown(std::string_view box, bool visible);
    // Where the acts come from: the window's layout, or the phone's, whose
    // keyboard has a "Weiter" key in place of Enter and where a clear is
    // one tap of a thumb away from its calculation.
    enum class Layout { Window, Phone };
    using Keyboard = Layout;

    // A click on a button of the control table: a menu button shows its
    // panel, a calculate or clear button runs its calculation, "Datenexport"
    // gives the file to save, "Beenden" closes the window. A clear tapped on
    // the phone offers "Rückgängig" (OfferUndo). After any click the margin
    // lines that changed are shown. Never throws: a failure comes back in
    // the outcome, its message ending as the message box shows it (with its
    // full stop).
    Outcome click(std::string_view button, const std::function<CivilDate()>& today, Layout layout = Layout::Window);

    enum class Key { Enter, Escape, Other };
    // A key pressed with the focus on control ("" for none). Enter clicks a
    // focused button, else the panel's calculate button; Esc its clear
    // button. On the phone Enter in a field goes on to the next field in
    // weighing order, and after the last to the calculate button, and never
    // calculates. Nullopt when the key is none of the program's.
    // A clear by Esc offers no undo; Enter on a focused clear button is its tap.
    std::optional<Outcome> key(Key key, std::string_view focused, Keyboard keyboard,
                               const std::function<CivilDate()>& today);
    // The button that key clicks, as key() would: "" for none (the phone's
    // "Weiter" in a field, any other key).
    std::string keyButton(Key key, std::string_view focused, Keyboard keyboard) const;
    // The buttons that Enter and Esc click with the focus off the buttons.
    KeyButtons keyButtons() const;

    // The visible panel's export: the suggested name and the file's bytes.
    // "Datenexport" adds its title (exportTitle).
    SaveFile exportFile() const;
    // What a share sheet says of the visible panel's export made on that
    // day: "Frischmasse-Ertrag vom 14.12.2026".
    std::string exportTitle(const CivilDate& today) const;

    // A file that "Datenexport" wrote, opened again: its panel becomes the
    // visible one with the file's entries, each through its field's rule.
    // Results, registers and the row spacing stay; an offer to undo ends.
    // A German refusal naming the file, and nothing changed, for anything else.
    std::variant<Outcome, std::string> reopen(std::string_view fileName, std::string_view bytes);

    // Undoing a clear: each clear button keeps the state from before it,
    // which undoClear() brings back whole (entries, results, ticks and the
    // registers) and returns the effects that show it, as restore() does.
    // A clear that finds the state the last one left changes nothing, and
    // the undo still goes back to before the first. Nullopt when there is
    // nothing to undo: no clear, or forgotten since.
    bool canUndoClear() const { return undo_.has_value(); }
    std::optional<std::vector<Effect>> undoClear();
    // The offer to undo is over (unused for its time, or the layout left for
    // one that offers none): the next clear starts afresh. Its effect ends
    // the offer on the page.
    std::vector<Effect> forgetUndo()
    {
        undo_.reset();
        return {EndUndoOffer{}};
    }

    std::string snapshot() const;
    // Replaces the whole state by a snapshot's and returns the effects that
    // show it on a window in its start state; a German refusal, and nothing
    // changed, for a snapshot that is not fully understood.
    std::variant<std::vector<Effect>, std::string> restore(std::string_view snapshot);

private:
    Outcome clickUnguarded(std::string_view button, const std::function<CivilDate()>& today, Layout layout);
    // The margin lines for the state now, shown where they changed.
    void showMarginLines(std::vector<Effect>& effects);
    // Keeps a field's clean text.
    void keep(const ControlSpec& field, const std::string& clean);
    // The typed text of a field found already, through its rule and kept.
    CleanEntry edit(const ControlSpec* field, std::string_view text, std::size_t caret);
    void applyToState(const std::vector<Effect>& effects);
    void changed() { ++revision_; }

    RegionalSettings settings_;
    SessionState state_ = SessionState::initial();
    struct UndoPoint {
        SessionState before;  // what the clear took
        SessionState cleared;  // what it left, to tell a repeated clear
    };
    std::optional<UndoPoint> undo_;
    std::array<std::string, std::size(marginLines)> lines_;  // as the last act showed them
    std::uint64_t revision_ = 0;
};

}  // namespace talvenor
