#pragma once

#include <string_view>

namespace talvenor {

// The German words of the shells themselves, beside the control table's
// captions and the core's messages: one table for the window and the page,
// which asks for them by key (web/web_shell.h).
enum class ShellText {
    Cleared,  // the notice after a clear on the phone
    Undo,  // its button
    Notices,  // the accessible name of the hints below the panels
    Saving,  // the accessible name of the notice that entries are not kept
    NewVersion,  // the page's offer to load its new version
    ExportDialog,  // the title of the window's save dialog
    WindowTitle,  // the window's title, with the version
    Version,  // the program and its version, at the foot of the page
    ToMenu,  // the phone's button back to the menu bar, once it is out of view
};

std::string_view shellText(ShellText text);
// The text of a key such as "Undo"; "" for an unknown key.
std::string_view shellText(std::string_view key);

}  // namespace talvenor
