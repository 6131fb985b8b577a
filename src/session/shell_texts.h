#pragma once

#include <string>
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
    // The window's own words on the panels (the page takes them from the
    // window's layout.json):
    FreshSample,  // a sample's fresh weight with its dish
    DriedSample,  // its dried weight with the dish
    EmptyDish,  // the dish alone
    RowSpacing,  // the row spacing's plate and field
    DryMatterShare,  // the harvest-date panel's share, its plate
    DryMatterShareResult,  // and its result's name
    HarvestWaitLead,  // the sentence before the days to wait
    HarvestWaitResult,  // the days' result's name
    HarvestDate,  // the date's plate
    HarvestDateResult,  // the date's result's name
    MainPlantHeading,  // the fresh-mass grid's column headings
    TillersHeading,
    MainPlantHeadingShort,  // the reference-plant grid's, narrower
    CobHeading,
    FreshMassLead,  // before the fresh-mass yield
    FreshMassResult,  // its name
    ReferencePlant,  // the legend beside the reference mark
    ReferenceLegend,  // the legend's mark's name
    DryMassLead,  // before the dry-mass yield
    DryMassResult,  // its name
    CobMassHeading,  // the grain grid's heading
    GrainLead,  // before the grain yields
    GrainYield,  // the two yields' plates
    CcmYield,
    GrainResult,  // and their names
    CcmResult,
    NoDisplay,  // said on stderr by a start without a display, in English too for the terminal
    // The desktop's part that keeps the fields (storeModuleFailure): {0}
    // the folders searched or the file, {1} the system's reason.
    StoreModuleMissing,
    StoreModuleUnloadable,
    StoreModuleOtherVersion,
};

std::string_view shellText(ShellText text);
// The text of a key such as "Undo"; "" for an unknown key.
std::string_view shellText(std::string_view key);

// "7. Pflanze (g)": a plant's row in a grid.
std::string plantLabel(int plant);
// The name a grid's field is read by: "3. Pflanze, Nebentrieb 2 (g)",
// "7. Pflanze, Kolben (g)", "Kolben 1 der 12. Pflanze (g)".
std::string gridFieldText(int panelNumber, int plant, int column);
// "Referenzpflanze: 4. Pflanze": a reference mark's name.
std::string referenceMarkText(int plant);

}  // namespace talvenor
