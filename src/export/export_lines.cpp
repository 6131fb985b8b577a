/*
 * Builds the semicolon-separated lines of the visible panel's export and joins them into one
 * string. buildExportLines picks the section writer for the panel, which fills the list from the
 * text lookup and, in some lines, from the registers. The reader runs the same builder with marker
 * texts and two sets of registers to learn each line's layout, so a changed caption, order or
 * number of lines here also changes which files can be reopened. Line ends come last, in
 * joinExportLines.
 */
#include "export/export_lines.h"

#include "numbers/display.h"
#include "estimators/grid.h"

namespace talvenor {

namespace {

// A constant, not a std::string: other files build exports while their own
// globals are initialised, possibly before this file's would be.
constexpr const char* spacer = " ";

// Looks the cells up in the order given, not in numeric order, so the caller decides the layout.
// Three columns give two separators, and an empty cell keeps its place, as in a;;c.
std::string gridLine(const TextLookup& text, int panel, int plant, std::initializer_list<int> columns)
{
    std::string line;
    bool first = true;
    for (int column : columns) {
        if (!first)
            line += ';';
        line += text(gridFieldName(panel, plant, column));
        first = false;
    }
    return line;
}

void harvestDate(std::vector<std::string>& lines, const TextLookup& text)
{
    // The assignment replaces whatever the list held, so in each section it has to come before the
    // first push_back. A spacer line holds one blank and is not empty; the reader insists on that
    // blank.
    lines = {"Bestimmung des optimalen Erntetermins",      spacer,
             "Brutto Frischmasse:;" + text("E1_frisch"),   "Brutto Trockenmasse:;" + text("E1_trocken"),
             "Leergewicht der Schale:;" + text("E1_leer"), spacer,
             "Erntetermin:;" + text("P1_Ergebnis2")};
}

void freshMass(std::vector<std::string>& lines, const TextLookup& text, const Registers& registers,
               const RegionalSettings& settings)
{
    lines = {"Schätzung des Frischmasse-Ertrags", spacer, "Hauptpflanze;Nebentriebe"};
    for (int plant = 1; plant <= plantCount; ++plant)
        lines.push_back(gridLine(text, 2, plant, {1, 2, 3, 4, 5}));
    lines.push_back(spacer);
    lines.push_back("Anzahl Pflanzen:;" + integerDisplay(registers.pflanzenzahl));
    // The one yield taken from a register, hence the only use of settings; the dry-mass and grain
    // yields are copied as texts.
    lines.push_back("Frischmasse je Hektar (dt/ha):;" +
                    numberDisplay(registers.ertragFrisch, settings.decimalSeparator));
}

void dryMass(std::vector<std::string>& lines, const TextLookup& text, const Registers& registers)
{
    lines = {"Schätzung des Trockenmasse-Ertrags", spacer, "Hauptpflanze;Kolben;Nebentriebe"};
    for (int plant = 1; plant <= plantCount; ++plant) {
        // On-screen order: main plant, cob, tillers.
        std::string line = gridLine(text, 3, plant, {1, 6, 2, 3, 4, 5});
        // The mark becomes the seventh field, after the six cells. A referenzNr outside 1 to
        // plantCount marks no line. The reader accepts the mark as a leftover at a line's end for
        // this panel alone.
        if (registers.referenzNr == plant)
            line += std::string(";") + referenceMark;
        lines.push_back(line);
    }
    lines.push_back(spacer);
    lines.push_back("Anzahl Pflanzen:;" + integerDisplay(registers.pflanzenzahl));
    // Both spacers count, since the reader matches lines by their position.
    lines.push_back(spacer);
    lines.push_back(spacer);
    lines.push_back("Brutto Frischmasse:;" + text("E3_frisch"));
    lines.push_back("Brutto Trockenmasse:;" + text("E3_trocken"));
    lines.push_back("Leergewicht der Schale:;" + text("E3_leer"));
    lines.push_back(spacer);
    lines.push_back("Trockenmasse je Hektar (dt/ha):;" + text("P3_Ergebnis"));
}

void grain(std::vector<std::string>& lines, const TextLookup& text, const Registers& registers)
{
    lines = {"Schätzung des Frischkorn-Ertrags", spacer, "Masse Kolben ohne Lieschen"};
    for (int plant = 1; plant <= plantCount; ++plant)
        lines.push_back(gridLine(text, 4, plant, {1, 2, 3}));
    lines.push_back(spacer);
    lines.push_back("Anzahl Pflanzen:;" + integerDisplay(registers.pflanzenzahl));
    lines.push_back("Frischkornertrag:;" + text("P4Frisch"));
    lines.push_back("CCM-Ertrag:;" + text("P4CCM"));
}

}  // namespace

std::string suggestedExportName(Panel visible)
{
    switch (visible) {
    case Panel::Erntetermin:
        return "D_Termin";
    case Panel::Frischmasse:
        return "D_Frisch";
    case Panel::Trockenmasse:
        return "D_Trocken";
    case Panel::Kornertrag:
        return "D_Korn";
    }
    // Reached only by a value that no case names.
    return "D_Termin";
}

std::vector<std::string> buildExportLines(Panel visible, const TextLookup& text, const Registers& registers,
                                          const RegionalSettings& settings)
{
    std::vector<std::string> lines;
    // A value that no case names leaves the list empty, which joinExportLines turns into an empty
    // string.
    switch (visible) {
    case Panel::Erntetermin:
        harvestDate(lines, text);
        break;
    case Panel::Frischmasse:
        freshMass(lines, text, registers, settings);
        break;
    case Panel::Trockenmasse:
        dryMass(lines, text, registers);
        break;
    case Panel::Kornertrag:
        grain(lines, text, registers);
        break;
    }
    return lines;
}

// The last line gets its line end too: "a" and "b" become the six bytes a CR LF b CR LF.
std::string joinExportLines(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace talvenor
