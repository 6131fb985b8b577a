#include "app/layout.h"

#include <QFrame>
#include <QPushButton>

namespace talvenor::ui {

QFrame* buildSeasonStrip(WidgetFactory& make, QWidget* window)
{
    QFrame* strip = make.panel(window, QStringLiteral("Saison"), {752, 727, 256, 16}, colour::grey);
    strip->setFrameShape(QFrame::NoFrame);
    // The window's own font: no other face to load before the first frame.
    const QFont font = uiFont(11);
    make.button(strip, QStringLiteral("BB_Probe"), {0, 0, 140, 16}, font, ButtonKind::Plain)
        ->setText(fieldQText(FieldText::SaveSample));
    make.button(strip, QStringLiteral("BB_Felder"), {144, 0, 112, 16}, font, ButtonKind::Plain)
        ->setText(fieldQText(FieldText::Fields));
    return strip;
}

}  // namespace talvenor::ui
