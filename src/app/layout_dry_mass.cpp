#include "app/layout.h"

#include "form/inventory.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>

namespace talvenor::ui {

namespace {
// The first step is 34 pixels and the later ones 31, so the rows stand in a table instead of a
// formula.
const int rowTops[10] = {58, 92, 123, 154, 185, 216, 247, 278, 309, 340};
const int checkLeft[2] = {32, 528};
// Screen order of the columns: main plant, cob, four tillers.
const int screenColumns[6] = {1, 6, 2, 3, 4, 5};
// Indexed by block and then by position on screen, not by column number. The right block is not an
// exact shift of the left one (480 pixels at first, 478 at the end), so both are listed.
const int columnLeft[2][6] = {{192, 232, 272, 309, 346, 382}, {672, 712, 752, 788, 824, 860}};

QString accessibleName(int plant, int column)
{
    return QString::fromStdString(gridFieldText(3, plant, column));
}

void buildReferenceBox(WidgetFactory& make, QWidget* panel)
{
    QGroupBox* group = make.groupBox(panel, QStringLiteral("GroupBox1"), {24, 18, 953, 415});
    const QFont bold11 = uiFont(11, true);
    const QFont bold13 = uiFont(13, true);
    const QFont regular13 = uiFont(13);
    QWidget* box = make.area(group, regular13);
    const QColor headingColour = colour::white;

    for (int block = 0; block < 2; ++block) {
        const int* left = columnLeft[block];
        make.text(box, shellQText(ShellText::MainPlantHeadingShort), {left[0] - 3, 38, 40, 16}, bold11, headingColour)
            ->setAlignment(Qt::AlignHCenter);
        make.text(box, shellQText(ShellText::CobHeading), {left[1] + 1, 38, 38, 16}, bold11, headingColour)
            ->setAlignment(Qt::AlignHCenter);
        make.text(box, shellQText(ShellText::TillersHeading), {left[2], 38, left[5] + 35 - left[2], 16}, bold11,
                  headingColour)
            ->setAlignment(Qt::AlignHCenter);
        for (int row = 0; row < 10; ++row) {
            const int plant = block * 10 + row + 1;
            const int top = rowTops[row];
            make.checkBox(box, QStringLiteral("CB%1").arg(plant), {checkLeft[block], top + 3, 18, 18},
                          QString::fromStdString(referenceMarkText(plant)));
            const QRect labelRect = block == 0 ? QRect(56, top - 4, 113, 30) : QRect(552, top - 4, 97, 30);
            make.text(box, plantLabel(plant), labelRect, block == 0 ? bold13 : uiFont(12, true), headingColour);
            for (int i = 0; i < 6; ++i) {
                const int column = screenColumns[i];
                make.field(box, QString::fromStdString(gridFieldName(3, plant, column)), {left[i], top, 35, 22},
                           regular13, accessibleName(plant, column));
            }
        }
    }

    QCheckBox* legend =
        make.checkBox(box, QStringLiteral("CB_Referenz"), {16, 375, 18, 18}, shellQText(ShellText::ReferenceLegend));
    legend->setChecked(true);
    legend->setEnabled(false);
    make.text(box, shellQText(ShellText::ReferencePlant), {38, 374, 160, 20}, bold13, headingColour);
    make.button(box, QStringLiteral("BitBtn5"), {669, 374, 124, 30}, bold13, ButtonKind::Cancel);
    make.button(box, QStringLiteral("BB_Berechnung_31"), {805, 374, 124, 30}, bold13, ButtonKind::Ok);
}

void buildDryMatterBox(WidgetFactory& make, QWidget* panel)
{
    QGroupBox* group = make.groupBox(panel, QStringLiteral("GB_Trocken2"), {64, 440, 857, 89});
    const QFont bold13 = uiFont(13, true);
    const QFont regular13 = uiFont(13);
    QWidget* box = make.area(group, regular13);
    struct Row {
        ShellText plate;
        QPoint plateAt;
        int plateWidth;
        const char* field;
        QPoint fieldAt;
        int fieldWidth;
    };
    const Row rows[] = {
        {ShellText::FreshSample, {16, 20}, 248, "E3_frisch", {272, 24}, 60},
        {ShellText::DriedSample, {16, 52}, 248, "E3_trocken", {272, 58}, 60},
        {ShellText::RowSpacing, {344, 19}, 224, "E3_Reihenabstand", {576, 19}, 96},
        {ShellText::EmptyDish, {344, 52}, 224, "E3_leer", {576, 55}, 96},
    };
    for (const Row& row : rows) {
        const QString caption = shellQText(row.plate);
        make.plate(box, caption, {row.plateAt, QSize(row.plateWidth, 28)}, bold13);
        make.field(box, QString::fromLatin1(row.field), {row.fieldAt, QSize(row.fieldWidth, 24)}, regular13, caption);
    }
    make.button(box, QStringLiteral("BB_Berechnung_32"), {688, 16, 145, 30}, bold13, ButtonKind::Ok);
    make.button(box, QStringLiteral("BitBtn4"), {688, 50, 145, 30}, bold13, ButtonKind::Cancel);
}
}  // namespace

QFrame* buildDryMassPanel(WidgetFactory& make, QWidget* window)
{
    QFrame* panel = make.panel(window, QStringLiteral("Formular_Trockenmasse"), panelRect, colour::olive);
    panel->setFont(uiFont(13));
    // The dry-matter box comes first in the panel's order of controls.
    buildDryMatterBox(make, panel);
    buildReferenceBox(make, panel);

    QFrame* box = make.resultBox(panel, {152, 552, 729, 73});
    const QFont bold19 = uiFont(19, true);
    make.text(box, shellQText(ShellText::DryMassLead), {16, 4, 697, 26}, bold19)->setAlignment(Qt::AlignCenter);
    make.result(box, QStringLiteral("P3_Ergebnis"), {304, 32, 105, 33}, bold19, colour::olive,
                shellQText(ShellText::DryMassResult));
    make.line(panel, QString::fromLatin1(marginLineOf(Panel::Trockenmasse)->name), {152, 627, 729, 20},
              uiFont(11, true), colour::white);
    return panel;
}

}  // namespace talvenor::ui
