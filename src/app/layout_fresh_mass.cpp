#include "app/layout.h"

#include "form/inventory.h"

#include <QFrame>
#include <QLabel>

namespace talvenor::ui {

namespace {
// Rows are 40 pixels apart, from 76 for row 0 to 436 for row 9. With fields 32 high that leaves 8
// between them.
constexpr int rowTop(int rowInBlock)
{
    return 76 + 40 * rowInBlock;
}
const int labelLeft[2] = {56, 560};
// The main shoot stands 56 pixels before the first tiller; the tillers follow at steps of 48.
const int columnLeft[2][5] = {{192, 248, 296, 344, 392}, {696, 752, 800, 848, 896}};

QString fieldName(int plant, int column)
{
    return QString::fromStdString(gridFieldName(2, plant, column));
}

QString accessibleName(int plant, int column)
{
    return QString::fromStdString(gridFieldText(2, plant, column));
}
}  // namespace

QFrame* buildFreshMassPanel(WidgetFactory& make, QWidget* window)
{
    QFrame* panel = make.panel(window, QStringLiteral("Formular_Frischmasse"), panelRect, colour::green);
    const QFont bold13 = uiFont(13, true);
    const QFont regular13 = uiFont(13);
    const QFont regular16 = uiFont(16);
    const QFont bold16 = uiFont(16, true);
    panel->setFont(uiFont(16));  // the fields' font, inherited

    for (int block = 0; block < 2; ++block) {
        const int* left = columnLeft[block];
        make.text(panel, shellQText(ShellText::MainPlantHeading), {left[0] - 4, 56, 56, 18}, regular13);
        make.text(panel, shellQText(ShellText::TillersHeading), {left[1], 56, left[4] + 43 - left[1], 18}, regular13)
            ->setAlignment(Qt::AlignHCenter);
        for (int row = 0; row < 10; ++row) {
            const int plant = block * 10 + row + 1;
            make.rowLabel(panel, plant, {labelLeft[block], rowTop(row), 113, 40}, bold13);
            for (int column = 1; column <= 5; ++column)
                make.field(panel, fieldName(plant, column), {left[column - 1], rowTop(row), 43, 32}, regular16,
                           accessibleName(plant, column));
        }
    }

    make.plate(panel, shellQText(ShellText::RowSpacing), {56, 496, 220, 33}, bold16);
    make.field(panel, QStringLiteral("E2_Reihenabstand"), {288, 494, 43, 32}, regular16,
               shellQText(ShellText::RowSpacing));
    make.button(panel, QStringLiteral("BB2_Loeschen"), {520, 496, 201, 35}, bold16, ButtonKind::Cancel);
    make.button(panel, QStringLiteral("BB2_Berechnen"), {744, 496, 161, 35}, bold16, ButtonKind::Ok);

    QFrame* box = make.resultBox(panel, {128, 552, 729, 81});
    const QFont bold19 = uiFont(19, true);
    make.text(box, shellQText(ShellText::FreshMassLead), {16, 6, 697, 28}, bold19)->setAlignment(Qt::AlignCenter);
    make.result(box, QStringLiteral("P2_Ergebnis"), {304, 40, 105, 33}, bold19, colour::green,
                shellQText(ShellText::FreshMassResult));
    make.line(panel, QString::fromLatin1(marginLineOf(Panel::Frischmasse)->name), {128, 634, 729, 15}, uiFont(11, true),
              colour::white);
    return panel;
}

}  // namespace talvenor::ui
