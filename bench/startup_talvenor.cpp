// Talvenor's start-up as main() does it, left after the first frame.

#include "first_frame.h"

#include "app/system_services.h"
#include "app/tf_main.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talvenor"));
    QApplication::setWindowIcon(talvenor::windowIcon());
    talvenor::MessageBoxReporter reporter;
    talvenor::FileSaveDialog saveDialog;
    talvenor::TF_Main window({talvenor::regionalSettingsFrom(QLocale::system()), &reporter, &saveDialog,
                              &talvenor::systemToday});
    EndAfterFirstFrame quit(argc, argv);
    window.installEventFilter(&quit);
    window.show();
    return app.exec();
}
