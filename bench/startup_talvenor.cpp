// Talvenor's start-up as main() does it, left after the first frame.

#include "first_frame.h"

#include "app/after_first_frame.h"
#include "app/system_services.h"
#include "app/tf_main.h"

#include "session/session_file.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talvenor"));
    talvenor::MessageBoxReporter reporter;
    talvenor::FileSaveDialog saveDialog;
    talvenor::TF_Main window({talvenor::regionalSettingsFrom(QLocale::system()), &reporter, &saveDialog,
                              &talvenor::systemToday,
                              talvenor::sessionFilePath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"))});
    EndAfterFirstFrame quit(argc, argv);
    window.installEventFilter(&quit);
    window.show();
    talvenor::afterFirstFrame(&window, [] { QApplication::setWindowIcon(talvenor::windowIcon()); });
    QTimer::singleShot(0, &window, [&window] { window.restoreSession(); });
    return app.exec();
}
