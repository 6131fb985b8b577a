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
    // The page's notice while entries are not kept on the device, and why.
    // "{}" is where the page puts the reason, or the name the browser gave
    // its error.
    NotSaved,
    CannotReadSaved,  // the saved entries could not be read at the start
    PartlyRestored,  // a start after a write that failed
    StorageForeign,  // a database of someone else's under the page's name
    StorageUnreadable,  // another tab wrote what this version cannot read
    StorageDiskFull,
    StorageQuotaOrDisk,  // the browser's error does not tell the two apart
    StorageNone,  // the browser gives the page no storage at all
    StorageBlocked,  // another tab holds the database
    StorageOther,  // an error no one foresaw, by its name
};

std::string_view shellText(ShellText text);
// The text of a key such as "Undo"; "" for an unknown key.
std::string_view shellText(std::string_view key);

}  // namespace talvenor
