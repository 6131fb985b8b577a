#include "fields/field_texts.h"

namespace talvenor {

namespace {

struct Entry {
    FieldText text;
    std::string_view key;
    std::string_view german;
};

constexpr Entry table[] = {
    {FieldText::SaveSample, "SaveSample", "Probe speichern"},
    {FieldText::Fields, "Fields", "Felder"},
    {FieldText::FieldsTitle, "FieldsTitle", "Felder und Proben"},
    {FieldText::ChooseField, "ChooseField", "Feld der Probe (wählen oder neu benennen):"},
    {FieldText::Save, "Save", "Speichern"},
    {FieldText::Cancel, "Cancel", "Abbrechen"},
    {FieldText::OpenSample, "OpenSample", "Probe öffnen"},
    {FieldText::MoveSample, "MoveSample", "In anderes Feld"},
    {FieldText::MovePrompt, "MovePrompt", "Die Probe in dieses Feld verschieben:"},
    {FieldText::DeleteSample, "DeleteSample", "Probe löschen"},
    {FieldText::SampleDeleted, "SampleDeleted", "Probe gelöscht."},
    {FieldText::ExportArchive, "ExportArchive", "Archiv exportieren"},
    {FieldText::ImportArchive, "ImportArchive", "Archiv importieren"},
    {FieldText::ReadingArchive, "ReadingArchive", "Das Archiv wird gelesen …"},
    {FieldText::ArchiveNotKept, "ArchiveNotKept",
     "Das Archiv ist nicht vollständig auf dem Gerät gesichert; bis zum Schließen der Seite bleibt es erhalten."},
    {FieldText::SeasonExport, "SeasonExport", "Saison-Export"},
    {FieldText::SeasonFields, "SeasonFields", "Diese Felder in den Saison-Export:"},
    {FieldText::Export, "Export", "Exportieren"},
    {FieldText::AllFields, "AllFields", "Alle Felder"},
    {FieldText::PrintReport, "PrintReport", "Bericht drucken"},
    {FieldText::Target, "Target", "Ziel-TM (%)"},
    {FieldText::Advisor, "Advisor", "Berater"},
    {FieldText::ColumnField, "ColumnField", "Feld"},
    {FieldText::ColumnLastSample, "ColumnLastSample", "Letzte Probe"},
    {FieldText::ColumnDryMatter, "ColumnDryMatter", "TM"},
    {FieldText::ColumnFigures, "ColumnFigures", "Ergebnis"},
    {FieldText::ColumnDate, "ColumnDate", "Datum"},
    {FieldText::ColumnPanel, "ColumnPanel", "Formular"},
    {FieldText::NoFields, "NoFields", "Noch keine Felder: „Probe speichern“ legt das erste an."},
    {FieldText::NoSamples, "NoSamples", "Dieses Feld hat noch keine Probe."},
    {FieldText::Forecast, "Forecast", "Erntevorhersage"},
    {FieldText::Margin, "Margin", "Spanne des Ertrags"},
    {FieldText::Close, "Close", "Schließen"},
    {FieldText::Undo, "Undo", "Rückgängig"},
    {FieldText::NoRecordsFile, "NoRecordsFile",
     "Die Felder können nicht gespeichert werden: weder XDG_DATA_HOME noch HOME ist gesetzt."},
    {FieldText::ArchiveFiles, "ArchiveFiles", "Talvenor-Archiv (*.json)"},
    {FieldText::ReportFiles, "ReportFiles", "PDF-Bericht (*.pdf)"},
    {FieldText::SeasonFiles, "SeasonFiles", "Excel_csv (*.csv)"},
};

}  // namespace

std::string_view fieldText(FieldText text)
{
    for (const Entry& e : table)
        if (e.text == text)
            return e.german;
    return {};
}

std::string_view fieldText(std::string_view key)
{
    for (const Entry& e : table)
        if (e.key == key)
            return e.german;
    return {};
}

}  // namespace talvenor
