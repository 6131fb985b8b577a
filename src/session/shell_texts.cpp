#include "session/shell_texts.h"
#include "text/text_table.h"

namespace talvenor {

namespace {

struct Entry {
    ShellText text;
    std::string_view key;
    std::string_view german;
};

constexpr Entry table[] = {
    {ShellText::Cleared, "Cleared", "Eingaben gelöscht."},
    {ShellText::Undo, "Undo", "Rückgängig"},
    {ShellText::Notices, "Notices", "Hinweise zur Eingabe"},
    {ShellText::Saving, "Saving", "Sicherung der Eingaben"},
    {ShellText::NewVersion, "NewVersion", "Neue Version – neu laden"},
    {ShellText::ExportDialog, "ExportDialog", "Datenexport (csv)"},
    {ShellText::WindowTitle, "WindowTitle",
     "Talvenor schätzt Ertrag und Erntetermin von Silomais (Version " TALVENOR_VERSION ")"},
    {ShellText::Version, "Version", "Talvenor " TALVENOR_VERSION},
    {ShellText::ToMenu, "ToMenu", "Zum Menü"},
    {ShellText::NotSaved, "NotSaved", "Eingaben werden nicht gesichert: {}."},
    {ShellText::CannotReadSaved, "CannotReadSaved", "Die gesicherten Eingaben können nicht gelesen werden: {}."},
    {ShellText::PartlyRestored, "PartlyRestored",
     "Die Eingaben wurden nur bis zur letzten gelungenen Sicherung wiederhergestellt, spätere Änderungen fehlen."},
    {ShellText::StorageForeign, "StorageForeign", "eine fremde Datenbank im Browser trägt den Namen „talvenor“"},
    {ShellText::StorageUnreadable, "StorageUnreadable",
     "ein anderer Tab hat Eingaben gesichert, die diese Version von Talvenor nicht lesen kann; "
     "bitte die Seite neu laden"},
    {ShellText::StorageDiskFull, "StorageDiskFull", "kein Platz auf dem Datenträger"},
    {ShellText::StorageQuotaOrDisk, "StorageQuotaOrDisk",
     "der Speicher des Browsers für diese Seite oder der Datenträger ist voll"},
    {ShellText::StorageNone, "StorageNone", "der Browser gibt dieser Seite keinen Speicher"},
    {ShellText::StorageBlocked, "StorageBlocked",
     "ein anderer Tab mit Talvenor sperrt den Speicher; ein Neuladen der anderen Tabs gibt ihn frei"},
    {ShellText::StorageOther, "StorageOther", "der Browser meldet „{}“"},
    {ShellText::FreshSample, "FreshSample", "Brutto frisches Material (g)"},
    {ShellText::DriedSample, "DriedSample", "Brutto getrocknetes Material (g)"},
    {ShellText::EmptyDish, "EmptyDish", "Leergewicht der Schale (g)"},
    {ShellText::RowSpacing, "RowSpacing", "Reihenabstand (m)"},
    {ShellText::DryMatterShare, "DryMatterShare", "Anteil Trockenmasse in %:"},
    {ShellText::DryMatterShareResult, "DryMatterShareResult", "Anteil Trockenmasse in Prozent"},
    {ShellText::HarvestWaitLead, "HarvestWaitLead",
     "Der Mais sollte bei durchschnittlichem, der Jahreszeit entsprechenden Wetter noch stehen bleiben:"},
    {ShellText::HarvestWaitResult, "HarvestWaitResult", "Wartezeit bis zur Ernte"},
    {ShellText::HarvestDate, "HarvestDate", "empfohlener Erntetermin:"},
    {ShellText::HarvestDateResult, "HarvestDateResult", "Empfohlener Erntetermin"},
    {ShellText::MainPlantHeading, "MainPlantHeading", "Hauptpfl."},
    {ShellText::TillersHeading, "TillersHeading", "Nebentriebe"},
    {ShellText::MainPlantHeadingShort, "MainPlantHeadingShort", "Hauptp."},
    {ShellText::CobHeading, "CobHeading", "Kolben"},
    {ShellText::FreshMassLead, "FreshMassLead", "Bei einer Schätztoleranz von 15% ergibt sich ein Ertrag von:"},
    {ShellText::FreshMassResult, "FreshMassResult", "Ergebnis Frischmasse-Ertrag"},
    {ShellText::ReferencePlant, "ReferencePlant", "Referenzpflanze"},
    {ShellText::ReferenceLegend, "ReferenceLegend", "Zeichen der Referenzpflanze"},
    {ShellText::DryMassLead, "DryMassLead", "Der geschätze Ertrag in dt Trockenmasse pro Hektar beträgt:"},
    {ShellText::DryMassResult, "DryMassResult", "Ergebnis Trockenmasse-Ertrag"},
    {ShellText::CobMassHeading, "CobMassHeading", "Masse Kolben ohne Lieschen"},
    {ShellText::GrainLead, "GrainLead", "Bei einer Schätztoleranz von 15% ergibt sich:"},
    {ShellText::GrainYield, "GrainYield", "Frischkornertrag"},
    {ShellText::CcmYield, "CcmYield", "CCM-Ertrag"},
    {ShellText::GrainResult, "GrainResult", "Ergebnis Frischkornertrag"},
    {ShellText::CcmResult, "CcmResult", "Ergebnis CCM-Ertrag"},
    {ShellText::NoDisplay, "NoDisplay",
     "Talvenor braucht eine grafische Oberfläche: keine Anzeige gefunden (DISPLAY ist nicht gesetzt).\n"
     "Talvenor needs a graphical display: DISPLAY is not set.\n"},
    {ShellText::StoreModuleMissing, "StoreModuleMissing",
     "Die Felder können nicht geöffnet werden: Der Programmteil für die Felddatenbank fehlt (gesucht in {0}). "
     "Bitte Talvenor neu installieren; die Eingaben in den Rechnern bleiben erhalten."},
    {ShellText::StoreModuleUnloadable, "StoreModuleUnloadable",
     "Die Felder können nicht geöffnet werden: Der Programmteil für die Felddatenbank „{0}“ lässt sich nicht laden "
     "({1}). Bitte Talvenor neu installieren; die Eingaben in den Rechnern bleiben erhalten."},
    {ShellText::StoreModuleOtherVersion, "StoreModuleOtherVersion",
     "Die Felder können nicht geöffnet werden: Der Programmteil für die Felddatenbank „{0}“ gehört zu einer anderen "
     "Version von Talvenor. Bitte Talvenor neu installieren; die Eingaben in den Rechnern bleiben erhalten."},
};

}  // namespace

std::string_view shellText(ShellText text)
{
    return germanOf(table, text);
}

std::string_view shellText(std::string_view key)
{
    return germanOfKey(table, key);
}

std::string plantLabel(int plant)
{
    return std::to_string(plant) + ". Pflanze (g)";
}

// The dry-mass grid's sixth column is the cob; the grain grid's columns
// are the plant's cobs.
std::string gridFieldText(int panelNumber, int plant, int column)
{
    const std::string n = std::to_string(plant);
    if (panelNumber == 4)
        return "Kolben " + std::to_string(column) + " der " + n + ". Pflanze (g)";
    if (column == 1)
        return n + ". Pflanze, Hauptpflanze (g)";
    if (panelNumber == 3 && column == 6)
        return n + ". Pflanze, Kolben (g)";
    return n + ". Pflanze, Nebentrieb " + std::to_string(column - 1) + " (g)";
}

std::string referenceMarkText(int plant)
{
    return "Referenzpflanze: " + std::to_string(plant) + ". Pflanze";
}

}  // namespace talvenor
