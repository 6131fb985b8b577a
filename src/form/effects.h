#pragma once

#include "form/panel.h"
#include "form/registers.h"
#include "numbers/failure.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace talvenor {

// What a calculation or a clear does to the window, in the order it does it.
struct SetText {  // the text of an entry field
    std::string control;
    std::string text;
    bool operator==(const SetText&) const = default;
};
struct SetCaption {  // the caption of a result panel
    std::string control;
    std::string text;
    bool operator==(const SetCaption&) const = default;
};
struct SetChecked {
    std::string control;
    bool checked;
    bool operator==(const SetChecked&) const = default;
};
struct SetVisible {
    std::string control;
    bool visible;
    bool operator==(const SetVisible&) const = default;
};
struct SetPflanzenzahl {
    std::int32_t value;
    bool operator==(const SetPflanzenzahl&) const = default;
};
struct SetReferenzNr {
    std::int32_t value;
    bool operator==(const SetReferenzNr&) const = default;
};
struct SetErtragFrisch {
    double value;
    bool operator==(const SetErtragFrisch&) const = default;
};

// The acts of the menu bar: which panel is visible, the export's file (the
// shell asks where to save it), the end of the program.
struct ShowPanel {
    Panel panel;
    bool operator==(const ShowPanel&) const = default;
};
struct SaveFile {
    std::string suggestedName;  // "D_Frisch": the save dialog adds ".csv"
    std::string fileName;  // "D_Frisch.csv": for a download
    std::string bytes;  // Windows-1252, CR LF
    std::string title;  // "Frischmasse-Ertrag vom 14.12.2026": what a share sheet says of the file
    bool operator==(const SaveFile&) const = default;
};
struct CloseWindow {
    bool operator==(const CloseWindow&) const = default;
};
// The keyboard's focus goes to that control: the phone's "Weiter".
struct FocusControl {
    std::string control;
    bool operator==(const FocusControl&) const = default;
};
// A German hint that does not stop anything, such as a weight far off those
// of the other plants. The notices of one calculation replace the last ones;
// an outcome with none clears them.
struct ShowNotices {
    std::vector<std::string> texts;
    bool operator==(const ShowNotices&) const = default;
};

// The caret of the field being typed in, after its text: UTF-16 code units,
// as Qt and the browsers count. A selection there ends.
struct PlaceCaret {
    std::string control;
    std::size_t caret;
    bool operator==(const PlaceCaret&) const = default;
};
// "Rückgängig" offered after a clear, beside "Eingaben gelöscht.", for
// that many seconds unused; after the undo the focus goes back to the clear
// button. A new offer replaces a standing one.
struct OfferUndo {
    std::string clearButton;
    int seconds;
    bool operator==(const OfferUndo&) const = default;
};
// The offer is over: the undo was made, or what it would bring back is gone.
struct EndUndoOffer {
    bool operator==(const EndUndoOffer&) const = default;
};

using Effect =
    std::variant<SetText, SetCaption, SetChecked, SetVisible, SetPflanzenzahl, SetReferenzNr, SetErtragFrisch,
                 ShowPanel, SaveFile, CloseWindow, FocusControl, ShowNotices, PlaceCaret, OfferUndo, EndUndoOffer>;

// The effects are applied in order; a failure comes after all of them, which
// are exactly what had been done before the calculation stopped.
struct Outcome {
    std::vector<Effect> effects;
    std::optional<Failure> failure;
};

// Applies the register writes among effects; the window shows the rest.
void applyRegisterWrites(const std::vector<Effect>& effects, Registers& registers);

// Visits an effect with one lambda for each kind the shell shows.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;  // clang 14 does not deduce it for aggregates

}  // namespace talvenor
