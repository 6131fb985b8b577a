#include "app/desktop_start.h"

#include "app/after_first_frame.h"
#include "records/records_store.h"
#include "session/session_file.h"

#include <QLocale>
#include <QTimer>

#include <cstdlib>

namespace talvenor {

namespace {

Services systemServices(MessageBoxReporter& reporter, FileSaveDialog& saveDialog, SystemFieldDialogs& fieldDialogs)
{
    Services services{regionalSettingsFrom(QLocale::system()), &reporter, &saveDialog, &systemToday,
                      sessionFilePath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"))};
    // Opened when the fields are first used, not at start.
    services.recordsFile = recordsDatabasePath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    services.fieldDialogs = &fieldDialogs;
    services.random = systemRandom();
    return services;
}

}  // namespace

DesktopStart::DesktopStart(QApplication& app)
{
    QApplication::setApplicationName(QStringLiteral("Talvenor"));
    QApplication::setApplicationVersion(QStringLiteral(TALVENOR_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("de.talvenor.Talvenor"));
    installQtTranslations(app, QLocale::system());
    window_.emplace(systemServices(reporter_, saveDialog_, fieldDialogs_));
    reporter_.setParent(&*window_);
    saveDialog_.setParent(&*window_);
    fieldDialogs_.setParent(&*window_);
}

void DesktopStart::show(std::optional<QString> file)
{
    // Reading the icon's five PNGs was a sixteenth of the work before the
    // first frame; the task bar can wait for it.
    afterFirstFrame(&*window_, [] { QApplication::setWindowIcon(windowIcon()); });
    window_->show();
    QTimer::singleShot(0, &*window_, [this, file = std::move(file)] {
        window_->restoreSession();
        if (file)
            window_->openExport(*file);
    });
}

}  // namespace talvenor
