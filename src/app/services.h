#pragma once

#include "numbers/civil_date.h"
#include "numbers/regional_settings.h"
#include "records/records.h"
#include "records/records_store.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace talvenor {

// Shows a failure to the user. The window hands every failure here, so tests
// can read the message instead of blocking on a modal box.
class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    virtual void showError(const QString& message) = 0;
    // A notice that is no failure (the entries of an interrupted session
    // were restored). Tests that do not ask for it need not collect it.
    virtual void showNotice(const QString& message) { static_cast<void>(message); }
    // The same for a window of the program's own other than the main one:
    // what it shows stands over that window, whichever window is active at
    // the moment. Null where nothing is shown over a window (tests): the
    // window goes on with this one.
    virtual std::unique_ptr<ErrorReporter> forWindow(QWidget* window)
    {
        static_cast<void>(window);
        return nullptr;
    }
};

// Asks for the export file; nullopt when the user cancels.
class SaveDialog {
public:
    virtual ~SaveDialog() = default;
    virtual std::optional<QString> askForFile(const QString& suggestedName) = 0;
    // The same for a file of another kind, "Name (*.ext)", under a title of
    // its own; the field's view saves its files through it.
    virtual std::optional<QString> askForFile(const QString& suggestedName, const QString& title, const QString& filter)
    {
        static_cast<void>(title);
        static_cast<void>(filter);
        return askForFile(suggestedName);
    }
    // As ErrorReporter::forWindow.
    virtual std::unique_ptr<SaveDialog> forWindow(QWidget* window)
    {
        static_cast<void>(window);
        return nullptr;
    }
};

// The field's view's questions: which field a sample goes to (an existing
// name or a new one) and which archive to import. nullopt when the user
// cancels.
class FieldDialogs {
public:
    virtual ~FieldDialogs() = default;
    virtual std::optional<QString> chooseField(const QString& title, const QString& prompt, const QStringList& names,
                                               const QString& current) = 0;
    // The places in `names` of the fields chosen; nullopt when cancelled.
    virtual std::optional<QList<int>> chooseFields(const QString& title, const QString& prompt,
                                                   const QStringList& names) = 0;
    virtual std::optional<QString> askForArchive() = 0;
    // The weather file for "Wetterdaten laden": DWD's KL zip or text, a
    // MOSMIX KMZ or KML.
    virtual std::optional<QString> askForWeather() = 0;
    // As ErrorReporter::forWindow.
    virtual std::unique_ptr<FieldDialogs> forWindow(QWidget* window)
    {
        static_cast<void>(window);
        return nullptr;
    }
};

// What the main window needs from outside, passed in rather than reached for.
struct Services {
    RegionalSettings settings;
    ErrorReporter* reporter = nullptr;
    SaveDialog* saveDialog = nullptr;
    std::function<CivilDate()> today;  // read once per click
    // Where the session's snapshots are kept for a start after a crash: each
    // window's is this path with a suffix of its own (SnapshotFile); empty
    // keeps none.
    std::string sessionFile;
    // The fields' and samples' SQLite file (recordsDatabasePath), opened at
    // their first use; empty keeps none, and saving a sample says so.
    std::string recordsFile = {};
    // How that file is opened; empty opens it as the program does, through
    // the store's module from the program's own folders (store_module.h).
    RecordsStoreOpener openStore = {};
    FieldDialogs* fieldDialogs = nullptr;
    RandomWords random = {};  // the records' ids; empty seeds one from the system
};

}  // namespace talvenor
