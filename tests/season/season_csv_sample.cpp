// Writes a small season's file to standard output, for a spreadsheet to
// read back: two fields, a name with a ';' and an umlaut, DM shares and a
// fresh-mass yield with decimals.
#include "fields/field_view.h"

#include <iostream>

int main()
{
    using namespace talvenor;
    std::uint64_t next = 1;
    Records r([&next] { return next++ * 0x9e3779b97f4a7c15u; });
    const std::string nord = r.addField({.name = "Nord"});
    const std::string sued = r.addField({.name = "Süd; am Bach"});
    r.saveSample({.fieldId = nord,
                  .date = {2026, 9, 1},
                  .panel = Panel::Erntetermin,
                  .snapshot = "-",
                  .figures = {.dryMatter = 28.5}});
    r.saveSample({.fieldId = sued,
                  .date = {2026, 9, 2},
                  .panel = Panel::Frischmasse,
                  .snapshot = "-",
                  .figures = {.freshYield = 597.3, .plants = 14}});
    std::cout << seasonCsv(r, {nord, sued}, RegionalSettings::german());
}
