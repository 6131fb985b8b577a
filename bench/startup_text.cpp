// The bare window with one label and one entry field: the yardstick once
// any text is drawn, which costs the font database.

#include "first_frame.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1024, 768);
    (new QLabel(QStringLiteral("Brutto frisches Material (g)"), &window))->move(10, 10);
    (new QLineEdit(QStringLiteral("0"), &window))->move(10, 40);
    EndAfterFirstFrame quit(argc, argv);
    window.installEventFilter(&quit);
    window.show();
    return app.exec();
}
