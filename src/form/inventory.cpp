#include "form/inventory.h"

#include "entry/entry_rules.h"

namespace talvenor {

namespace {

// Each control names only what it has; every other member keeps its default.
ControlSpec control(std::string name, ControlKind kind, std::optional<Panel> panel, std::string caption = {})
{
    ControlSpec c{};
    c.name = std::move(name);
    c.kind = kind;
    c.panel = panel;
    c.initialText = std::move(caption);
    return c;
}

ControlSpec field(const std::string& name, Panel panel, const char* text, EntryRule rule, int plant = 0)
{
    ControlSpec c = control(name, ControlKind::Field, panel, text);
    c.plant = plant;
    c.rule = rule;
    return c;
}

ControlSpec result(const char* name, Panel panel, const char* caption)
{
    return control(name, ControlKind::Result, panel, caption);
}

// The panel stays empty, which also keeps these buttons out of panelButtonOf, since an empty
// optional never equals a panel.
ControlSpec menuButton(const char* name, const char* caption, std::optional<Panel> opens, const char* purpose = "",
                       ButtonRole role = ButtonRole::Menu)
{
    ControlSpec c = control(name, ControlKind::Button, std::nullopt, caption);
    c.role = role;
    c.opens = opens;
    c.purpose = purpose;
    return c;
}

// box must repeat the name of a group box exactly, because panelButtonOf compares it as text; the
// empty default means that the button stands in no box.
ControlSpec panelButton(const char* name, Panel panel, const char* caption, ButtonRole role, Calculation calculation,
                        const char* box = "", const char* purpose = "")
{
    ControlSpec c = control(name, ControlKind::Button, panel, caption);
    c.role = role;
    c.box = box;
    c.calculation = calculation;
    c.purpose = purpose;
    return c;
}

ControlSpec check(const std::string& name, int plant, const char* purpose = "")
{
    ControlSpec c = control(name, ControlKind::Check, Panel::Trockenmasse);
    c.plant = plant;
    c.purpose = purpose;
    return c;
}

// Adds plantCount times columns fields, plant by plant. number goes into the names and must agree
// with the grid number that weighing.cpp holds for the same panel. Grid 2 with 5 columns gives 100
// fields, from E2_1_1 and E2_1_2 to E2_20_5.
void addGrid(std::vector<ControlSpec>& table, Panel panel, int number, int columns)
{
    for (int plant = 1; plant <= plantCount; ++plant)
        for (int column = 1; column <= columns; ++column)
            table.push_back(field(gridFieldName(number, plant, column), panel, "0", EntryRule::Integer, plant));
}

// The order of the entries carries over to entryFields and resultPanels, which filter without
// sorting. Names must be unique: findControl returns the first match and would hide a second.
std::vector<ControlSpec> makeTable()
{
    using enum Panel;
    using B = ButtonRole;
    using C = Calculation;
    std::vector<ControlSpec> t;
    for (Panel panel : allPanels)
        t.push_back(control(panelName(panel), ControlKind::Panel, panel));

    t.push_back(menuButton("BBErnte", "optimaler Erntetermin", Erntetermin));
    t.push_back(menuButton("BitBtn1", "Frischmasse-Ertrag", Frischmasse, "menu bar: shows the fresh-mass panel"));
    t.push_back(menuButton("BitBtn2", "Trockenmasse-Ertrag", Trockenmasse,
                           "menu bar: shows the dry-mass panel and hides its dry-matter box"));
    t.push_back(menuButton("BB_Export", "Datenexport", std::nullopt, "", B::Export));
    t.push_back(menuButton("BBKorn", "Kornertrag", Kornertrag));
    t.push_back(menuButton("BBBeenden", "Beenden", std::nullopt, "", B::Quit));

    t.push_back(field("E1_frisch", Erntetermin, "0", EntryRule::Integer));
    t.push_back(field("E1_trocken", Erntetermin, "0", EntryRule::Integer));
    t.push_back(field("E1_leer", Erntetermin, "200", EntryRule::Integer));
    t.push_back(result("P1_Ergebnis", Erntetermin, "00 Tage"));
    t.push_back(result("P1_Ergebnis2", Erntetermin, "00.00.0000"));
    t.push_back(result("P1_Ergebnis3", Erntetermin, "00,0"));
    t.push_back(panelButton("BB1_Berechnen", Erntetermin, "Berechnen", B::Calculate, C::HarvestDate));
    t.push_back(panelButton("BitBtn3", Erntetermin, "Löschen", B::Clear, C::ClearHarvestDate, "",
                            "harvest-date panel: clears the two sample masses"));

    addGrid(t, Frischmasse, 2, 5);
    t.push_back(field("E2_Reihenabstand", Frischmasse, "0,75", EntryRule::Decimal));
    t.push_back(result("P2_Ergebnis", Frischmasse, "00 dt/ha"));
    t.push_back(panelButton("BB2_Berechnen", Frischmasse, "Berechnen", B::Calculate, C::FreshMass));
    t.push_back(panelButton("BB2_Loeschen", Frischmasse, "Eingabe löschen", B::Clear, C::ClearFreshMass));

    addGrid(t, Trockenmasse, 3, 6);
    // With EntryRule::None applyEntryRule returns these three texts unchanged, unlike those of
    // E1_frisch, E1_trocken and E1_leer, which go through the integer rule.
    t.push_back(field("E3_frisch", Trockenmasse, "0", EntryRule::None));
    t.push_back(field("E3_trocken", Trockenmasse, "0", EntryRule::None));
    t.push_back(field("E3_leer", Trockenmasse, "200", EntryRule::None));
    t.push_back(field("E3_Reihenabstand", Trockenmasse, "0,75", EntryRule::Decimal));
    t.push_back(result("P3_Ergebnis", Trockenmasse, "00 dt/ha"));
    t.push_back(control("GroupBox1", ControlKind::Group, Trockenmasse, "Bestimmung Referenzpflanze"));
    t.push_back(control(dryMatterBox, ControlKind::Group, Trockenmasse, "Bestimmung Trockenmasse"));
    for (int plant = 1; plant <= plantCount; ++plant)
        t.push_back(check("CB" + std::to_string(plant), plant));
    // Plant 0 keeps this box from counting as the mark of a plant; CB1 to CB20 carry their own
    // number.
    t.push_back(check("CB_Referenz", 0, "legend beside \"Referenzpflanze\": ticked and disabled for good"));
    t.push_back(
        panelButton("BB_Berechnung_31", Trockenmasse, "Berechnen", B::Calculate, C::ReferencePlant, "GroupBox1"));
    t.push_back(panelButton("BitBtn5", Trockenmasse, "Löschen", B::Clear, C::ClearReferencePlant, "GroupBox1",
                            "reference-plant box: clears the grid, the marks and the dry-mass result"));
    t.push_back(panelButton("BB_Berechnung_32", Trockenmasse, "Berechnen", B::Calculate, C::DryMass, dryMatterBox));
    t.push_back(panelButton("BitBtn4", Trockenmasse, "Löschen", B::Clear, C::ClearDryMass, dryMatterBox,
                            "dry-matter box: clears the two sample masses"));

    addGrid(t, Kornertrag, 4, 3);
    t.push_back(field("E4_Reihenabstand", Kornertrag, "0,75", EntryRule::Decimal));
    t.push_back(result("P4Frisch", Kornertrag, "00 dt/ha"));
    t.push_back(result("P4CCM", Kornertrag, "00 dt/ha"));
    t.push_back(panelButton("BB4_Berechnen", Kornertrag, "Berechnen", B::Calculate, C::Grain));
    t.push_back(panelButton("BB4_Losch", Kornertrag, "Eingabe löschen", B::Clear, C::ClearGrain));
    return t;
}

std::vector<FieldSpec> makeEntryFields()
{
    std::vector<FieldSpec> fields;
    // Picks out 289 fields: 280 in the three grids (100, 120 and 60) and 9 single ones.
    for (const ControlSpec& c : controlTable())
        if (c.kind == ControlKind::Field)
            fields.push_back({c.name, c.initialText, c.rule});
    return fields;
}

std::vector<ResultSpec> makeResultPanels()
{
    std::vector<ResultSpec> results;
    for (const ControlSpec& c : controlTable())
        if (c.kind == ControlKind::Result)
            results.push_back({c.name, c.initialText});
    return results;
}

// The calculate (Enter) or clear (Esc) button of a panel, or of one box on it.
const char* panelButtonOf(Panel panel, ButtonRole role, std::string_view box)
{
    // The box has to be compared as well, because the dry-mass panel has two calculate and two
    // clear buttons. The returned pointer belongs to a string in the static table; an empty string
    // means that no button matches.
    for (const ControlSpec& c : controlTable())
        if (c.kind == ControlKind::Button && c.panel == panel && c.role == role && c.box == box)
            return c.name.c_str();
    return "";
}

}  // namespace

const char* panelName(Panel panel)
{
    // Indexed by the enumerator's value, so the names must keep the order of Panel; a new panel
    // needs an entry here and in allPanels.
    static const char* const names[] = {"Formular_Erntetermin", "Formular_Frischmasse", "Formular_Trockenmasse",
                                        "Formular_Kornertrag"};
    return names[static_cast<int>(panel)];
}

std::optional<Panel> panelNamed(std::string_view name)
{
    // The comparison is exact and case-sensitive; an unknown name gives no panel.
    for (Panel panel : allPanels)
        if (name == panelName(panel))
            return panel;
    return std::nullopt;
}

const std::vector<ControlSpec>& controlTable()
{
    // Built on the first call. makeTable must not reach this function, directly or through
    // findControl or entryFields, since re-entering the initialization of a static is undefined
    // behaviour.
    static const std::vector<ControlSpec> table = makeTable();
    return table;
}

const ControlSpec* findControl(std::string_view name)
{
    for (const ControlSpec& control : controlTable())
        if (control.name == name)
            return &control;
    return nullptr;
}

const MarginLineSpec* findMarginLine(std::string_view name)
{
    for (const MarginLineSpec& line : marginLines)
        if (line.name == name)
            return &line;
    return nullptr;
}

const MarginLineSpec* marginLineOf(Panel panel)
{
    for (const MarginLineSpec& line : marginLines)
        if (line.panel == panel)
            return &line;
    return nullptr;
}

std::string gridFieldName(int panel, int plant, int column)
{
    // Numbers are neither padded nor range-checked: plant 7 gives E4_7_2, and plant 21 gives a
    // name that findControl does not know.
    return "E" + std::to_string(panel) + "_" + std::to_string(plant) + "_" + std::to_string(column);
}

const std::vector<FieldSpec>& entryFields()
{
    static const std::vector<FieldSpec> fields = makeEntryFields();
    return fields;
}

const FieldSpec* findEntryField(std::string_view name)
{
    for (const FieldSpec& field : entryFields())
        if (field.name == name)
            return &field;
    return nullptr;
}

const std::vector<ResultSpec>& resultPanels()
{
    static const std::vector<ResultSpec> panels = makeResultPanels();
    return panels;
}

std::string applyEntryRule(EntryRule rule, std::string_view text)
{
    switch (rule) {
    case EntryRule::Integer:
        return integerEntryRule(text);
    case EntryRule::Decimal:
        return decimalEntryRule(text);
    case EntryRule::None:
        break;
    }
    // EntryRule::None arrives here and gets an owned copy, since text is only a view.
    return std::string(text);
}

KeyButtons keyButtons(Panel visible, bool dryMatterBoxOpen)
{
    // Stays empty off the dry-mass panel, which matches buttons that stand in no box. On that
    // panel the calculate and clear buttons all name a box, so an empty one would find nothing.
    // With the dry-matter box open Enter gets BB_Berechnung_32 and Esc gets BitBtn4, otherwise
    // BB_Berechnung_31 and BitBtn5.
    std::string_view box;
    if (visible == Panel::Trockenmasse)
        box = dryMatterBoxOpen ? dryMatterBox : "GroupBox1";
    return {panelButtonOf(visible, ButtonRole::Calculate, box), panelButtonOf(visible, ButtonRole::Clear, box)};
}

}  // namespace talvenor
