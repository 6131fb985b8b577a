// A bare Qt Widgets window of the same size, shown and left after its first
// frame: the yardstick for Talvenor's start-up.

#include "first_frame.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1024, 768);
    EndAfterFirstFrame quit(argc, argv);
    window.installEventFilter(&quit);
    window.show();
    return app.exec();
}
