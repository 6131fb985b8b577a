#include "form/inventory.h"

namespace talvenor {

namespace {

void addGrid(std::vector<FieldSpec>& fields, int panel, int columns)
{
    for (int plant = 1; plant <= 20; ++plant)
        for (int column = 1; column <= columns; ++column)
            fields.push_back({gridFieldName(panel, plant, column), "0", EntryRule::Integer});
}

std::vector<FieldSpec> makeEntryFields()
{
    std::vector<FieldSpec> fields{{"E1_frisch", "0", EntryRule::Integer},
                                  {"E1_trocken", "0", EntryRule::Integer},
                                  {"E1_leer", "200", EntryRule::Integer}};
    addGrid(fields, 2, 5);
    fields.push_back({"E2_Reihenabstand", "0,75", EntryRule::Decimal});
    addGrid(fields, 3, 6);
    fields.push_back({"E3_frisch", "0", EntryRule::None});
    fields.push_back({"E3_trocken", "0", EntryRule::None});
    fields.push_back({"E3_leer", "200", EntryRule::None});
    fields.push_back({"E3_Reihenabstand", "0,75", EntryRule::Decimal});
    addGrid(fields, 4, 3);
    fields.push_back({"E4_Reihenabstand", "0,75", EntryRule::Decimal});
    return fields;
}

}  // namespace

std::string gridFieldName(int panel, int plant, int column)
{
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
    static const std::vector<ResultSpec> panels{
        {"P1_Ergebnis", "00 Tage"},    {"P1_Ergebnis2", "00.00.0000"}, {"P1_Ergebnis3", "00,0"},
        {"P2_Ergebnis", "00 dt/ha"},   {"P3_Ergebnis", "00 dt/ha"},    {"P4Frisch", "00 dt/ha"},
        {"P4CCM", "00 dt/ha"},
    };
    return panels;
}

}  // namespace talvenor
