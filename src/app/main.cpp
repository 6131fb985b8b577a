#include "app/after_first_frame.h"
#include "app/system_services.h"
#include "app/tf_main.h"
#include "records/sqlite_store.h"
#include "session/session_file.h"

#include <QApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// Qt aborts when it cannot reach a display; say so in words instead.
bool displayAvailable()
{
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char* argv[])
{
    if (!displayAvailable()) {
        std::fputs("Talvenor braucht eine grafische Oberfläche: keine Anzeige gefunden (DISPLAY ist nicht gesetzt).\n"
                   "Talvenor needs a graphical display: DISPLAY is not set.\n",
                   stderr);
        return 2;
    }
    // A file-size limit should fail the export with a message, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talvenor"));
    QApplication::setApplicationVersion(QStringLiteral(TALVENOR_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("de.talvenor.Talvenor"));
    talvenor::installQtTranslations(app, QLocale::system());

    talvenor::MessageBoxReporter reporter;
    talvenor::FileSaveDialog saveDialog;
    talvenor::SystemFieldDialogs fieldDialogs;
    talvenor::Services services{talvenor::regionalSettingsFrom(QLocale::system()), &reporter, &saveDialog,
                                &talvenor::systemToday,
                                talvenor::sessionFilePath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"))};
    // Opened when the fields are first used, not at start.
    services.recordsFile = talvenor::recordsDatabasePath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    services.fieldDialogs = &fieldDialogs;
    services.random = talvenor::systemRandom();
    talvenor::TF_Main F_Main(std::move(services));
    reporter.setParent(&F_Main);
    saveDialog.setParent(&F_Main);
    fieldDialogs.setParent(&F_Main);
    // Reading the icon's five PNGs was a sixteenth of the work before the
    // first frame; the task bar can wait for it.
    talvenor::afterFirstFrame(&F_Main, [] { QApplication::setWindowIcon(talvenor::windowIcon()); });
    F_Main.show();
    // Once the window is up: the entries of a run that ended abnormally,
    // then "talvenor FILE.csv", also how a file manager's "Open with"
    // starts it.
    QTimer::singleShot(0, &F_Main, [&F_Main, arguments = QApplication::arguments()] {
        F_Main.restoreSession();
        if (arguments.size() > 1)
            F_Main.openExport(arguments.at(1));
    });
    return app.exec();
}
