#include "session/shell_texts.h"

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
};

}  // namespace

std::string_view shellText(ShellText text)
{
    for (const Entry& e : table)
        if (e.text == text)
            return e.german;
    return {};
}

std::string_view shellText(std::string_view key)
{
    for (const Entry& e : table)
        if (e.key == key)
            return e.german;
    return {};
}

}  // namespace talvenor
