#include "app/layout.h"

#include "form/inventory.h"

#include <QFrame>
#include <QLabel>

namespace talvenor::ui {

namespace {
// Row 0 starts at 76 and row 9 at 436, so the grid's labels, 40 high, end at 476, above the row
// spacing at 502.
constexpr int rowTop(int rowInBlock)
{
    return 76 + 40 * rowInBlock;
}
const int labelLeft[2] = {88, 608};
const int columnLeft[2][3] = {{240, 288, 336}, {760, 808, 856}};
}  // namespace

QFrame* buildGrainPanel(WidgetFactory& make, QWidget* window)
{
    QFrame* panel = make.panel(window, QStringLiteral("Formular_Kornertrag"), panelRect, colour::teal);
    const QFont bold13 = uiFont(13, true);
    const QFont regular16 = uiFont(16);
    const QFont bold16 = uiFont(16, true);
    panel->setFont(uiFont(16));  // the fields' font, inherited

    for (int block = 0; block < 2; ++block) {
        const int* left = columnLeft[block];
        make.text(panel, shellQText(ShellText::CobMassHeading), {left[0] - 40, 56, 219, 18}, uiFont(13))
            ->setAlignment(Qt::AlignHCenter);
        for (int row = 0; row < 10; ++row) {
            const int plant = block * 10 + row + 1;
            make.rowLabel(panel, plant, {labelLeft[block], rowTop(row), 113, 40}, bold13);
            for (int column = 1; column <= 3; ++column)
                make.field(panel, QString::fromStdString(gridFieldName(4, plant, column)),
                           {left[column - 1], rowTop(row), 43, 32}, regular16,
                           QString::fromStdString(gridFieldText(4, plant, column)));
        }
    }

    make.plate(panel, shellQText(ShellText::RowSpacing), {88, 504, 220, 33}, bold16);
    make.field(panel, QStringLiteral("E4_Reihenabstand"), {320, 502, 43, 32}, regular16,
               shellQText(ShellText::RowSpacing));
    make.button(panel, QStringLiteral("BB4_Losch"), {520, 504, 201, 35}, bold16, ButtonKind::Cancel);
    make.button(panel, QStringLiteral("BB4_Berechnen"), {736, 504, 161, 35}, bold16, ButtonKind::Ok);

    QFrame* box = make.resultBox(panel, {64, 552, 865, 81});
    const QFont bold19 = uiFont(19, true);
    make.text(box, shellQText(ShellText::GrainLead), {16, 8, 460, 65}, bold19)
        ->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    make.text(box, shellQText(ShellText::GrainYield), {500, 8, 188, 33}, bold19)
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    make.text(box, shellQText(ShellText::CcmYield), {500, 40, 188, 33}, bold19)
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    make.result(box, QStringLiteral("P4Frisch"), {696, 8, 153, 33}, bold19, colour::green,
                shellQText(ShellText::GrainResult));
    make.result(box, QStringLiteral("P4CCM"), {696, 40, 153, 33}, bold19, colour::green,
                shellQText(ShellText::CcmResult));
    return panel;
}

}  // namespace talvenor::ui
