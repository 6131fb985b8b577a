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
