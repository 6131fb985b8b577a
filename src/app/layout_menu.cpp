/*
 * Builds the bar at the window's top: five buttons, each inside a coloured frame, and a separate
 * one for closing, which has no frame.
 */
#include "app/layout.h"

#include <QFrame>
#include <QPushButton>

namespace talvenor::ui {

namespace {
struct MenuButton {
    const char* name;  // its caption is the control table's
    QRect frame;
    QColor frameColour;
};
}  // namespace

QFrame* buildMenuBar(WidgetFactory& make, QWidget* window)
{
    QFrame* menu = make.panel(window, QStringLiteral("Menu"), {0, 0, 1014, 65}, colour::red);
    const QFont font = uiFont(13, true);
    // The frames take the colours of the panels their buttons open.
    const MenuButton buttons[] = {
        {"BBErnte", {8, 8, 177, 49}, colour::skyBlue}, {"BitBtn1", {200, 8, 169, 49}, colour::green},
        {"BitBtn2", {384, 8, 177, 49}, colour::olive}, {"BB_Export", {608, 8, 129, 49}, colour::grey},
        {"BBKorn", {745, 8, 129, 49}, colour::teal},
    };
    for (const MenuButton& b : buttons) {
        QFrame* frame = make.frame(menu, b.frame, b.frameColour);
        // The button is a child of its frame, so its place counts from the frame's corner. A
        // margin of 4 on each side keeps the colour visible: a frame of 177 × 49 holds a button of
        // 169 × 41.
        make.button(frame, QString::fromLatin1(b.name), {4, 4, b.frame.width() - 8, b.frame.height() - 8}, font,
                    ButtonKind::Plain);
    }
    make.button(menu, QStringLiteral("BBBeenden"), {885, 14, 116, 35}, font, ButtonKind::Close);
    return menu;
}

}  // namespace talvenor::ui
