#pragma once

#include "form/panel.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvenor {

// Plants per grid: the rows of every panel's plant grid.
inline constexpr int plantCount = 20;

enum class EntryRule { Integer, Decimal, None };

enum class ControlKind { Panel, Field, Result, Check, Group, Button };

// What a button does. A menu button shows a panel; a calculate or clear
// button runs one calculation of the core; export and quit act on the file
// system and the window.
enum class ButtonRole { None, Menu, Export, Quit, Calculate, Clear };

// The calculation behind a calculate or clear button.
enum class Calculation {
    None,
    HarvestDate,
    ClearHarvestDate,
    FreshMass,
    ClearFreshMass,
    ReferencePlant,
    ClearReferencePlant,
    DryMass,
    ClearDryMass,
    Grain,
    ClearGrain,
};

// One named control of the window. The one table every part of the program
// reads: the calculations, the export and its reader, the session, both
// shells and the web page's layout.
struct ControlSpec {
    std::string name;
    ControlKind kind;
    std::optional<Panel> panel;  // none: the menu bar
    int plant = 0;  // 1 to 20 for a plant's fields and reference mark
    EntryRule rule = EntryRule::None;
    std::string initialText;  // a field's text, a result's caption, a button's or group's caption
    ButtonRole role = ButtonRole::None;
    std::optional<Panel> opens;  // a menu button: the panel it shows
    std::string box;  // a button inside a group box: that box
    Calculation calculation = Calculation::None;
    std::string purpose;  // what a generically named control is for
};

// Every named control, panels first, then the menu bar and each panel.
const std::vector<ControlSpec>& controlTable();
// The control of that name, or nullptr.
const ControlSpec* findControl(std::string_view name);

struct FieldSpec {
    std::string name;
    std::string initialText;
    EntryRule rule;
};

struct ResultSpec {
    std::string name;
    std::string initialCaption;
};

// "E2_17_3": panel 2, plant 17, column 3.
std::string gridFieldName(int panel, int plant, int column);

// Every entry field of the window with its starting text and its rule.
const std::vector<FieldSpec>& entryFields();
// The entry field of that name, or nullptr.
const FieldSpec* findEntryField(std::string_view name);
// Every result panel with its placeholder caption.
const std::vector<ResultSpec>& resultPanels();

// The field's text after its entry rule; EntryRule::None keeps it.
std::string applyEntryRule(EntryRule rule, std::string_view text);

// The buttons that Enter and Esc click on the visible panel. On the
// dry-mass panel the dry-matter box comes first: while it is open its
// buttons answer, else those of the reference-plant box.
struct KeyButtons {
    const char* enter;
    const char* escape;
};
KeyButtons keyButtons(Panel visible, bool dryMatterBoxOpen);

// The line below a mass panel's yield that tells its margin from the
// spread of the weighed plants: no control of the table (nothing typed,
// saved or exported), but a caption the session sets like a result's.
struct MarginLineSpec {
    Panel panel;
    const char* name;
    const char* result;  // the yield it is the margin of
    int grid;  // the panel's number in its grid's field names
};
inline constexpr MarginLineSpec marginLines[] = {
    {Panel::Frischmasse, "P2_Spanne", "P2_Ergebnis", 2},
    {Panel::Trockenmasse, "P3_Spanne", "P3_Ergebnis", 3},
};
// The margin line of that name, or of that panel; nullptr for none.
const MarginLineSpec* findMarginLine(std::string_view name);
const MarginLineSpec* marginLineOf(Panel panel);

// The group box that the dry-mass panel's menu button hides and the
// reference-plant selection shows.
inline constexpr const char* dryMatterBox = "GB_Trocken2";

}  // namespace talvenor
