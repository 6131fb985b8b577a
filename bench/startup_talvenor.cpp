// Talvenor's start-up as main() does it from QApplication on, left after
// the first frame.

#include "first_frame.h"

#include "app/desktop_start.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    talvenor::DesktopStart start(app);
    EndAfterFirstFrame quit(argc, argv);
    start.window().installEventFilter(&quit);
    start.show(std::nullopt);  // this program's own arguments are no file
    return app.exec();
}
