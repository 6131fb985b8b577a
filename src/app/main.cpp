#include "app/system_services.h"
#include "app/tf_main.h"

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
    QApplication::setWindowIcon(talvenor::windowIcon());
    QApplication::setDesktopFileName(QStringLiteral("de.talvenor.Talvenor"));
    talvenor::installQtTranslations(app, QLocale::system());

    talvenor::MessageBoxReporter reporter;
    talvenor::FileSaveDialog saveDialog;
    talvenor::TF_Main F_Main({talvenor::regionalSettingsFrom(QLocale::system()), &reporter, &saveDialog,
                              &talvenor::systemToday});
    reporter.setParent(&F_Main);
    saveDialog.setParent(&F_Main);
    F_Main.show();
    // "talvenor FILE.csv", also how a file manager's "Open with" starts it:
    // the file is loaded once the window is up.
    if (const QStringList arguments = QApplication::arguments(); arguments.size() > 1)
        QTimer::singleShot(0, &F_Main, [&F_Main, file = arguments.at(1)] { F_Main.openExport(file); });
    return app.exec();
}
