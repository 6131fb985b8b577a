#include "app/layout.h"

#include <QFrame>
#include <QLabel>

namespace talvenor::ui {

QFrame* buildHarvestDatePanel(WidgetFactory& make, QWidget* window)
{
    QFrame* panel = make.panel(window, QStringLiteral("Formular_Erntetermin"), panelRect, colour::skyBlue);
    const QFont bold16 = uiFont(16, true);
    panel->setFont(uiFont(16));  // the fields' font, inherited
    const QFont regular16 = uiFont(16);

    struct Row {
        ShellText plate;
        const char* field;
        int top;
    };
    const Row rows[] = {{ShellText::FreshSample, "E1_frisch", 80},
                        {ShellText::DriedSample, "E1_trocken", 128},
                        {ShellText::EmptyDish, "E1_leer", 176}};
    for (const Row& row : rows) {
        const QString caption = shellQText(row.plate);
        make.plate(panel, caption, {72, row.top, 276, 33}, bold16);
        make.field(panel, QString::fromLatin1(row.field), {360, row.top + 4, 73, 24}, regular16, caption);
    }
    make.button(panel, QStringLiteral("BB1_Berechnen"), {728, 80, 145, 33}, bold16, ButtonKind::Ok);
    make.button(panel, QStringLiteral("BitBtn3"), {728, 120, 145, 33}, bold16, ButtonKind::Cancel);

    make.plate(panel, shellQText(ShellText::DryMatterShare), {72, 272, 273, 33}, uiFont(19, true), colour::yellow);
    make.result(panel, QStringLiteral("P1_Ergebnis3"), {360, 272, 73, 33}, bold16, colour::yellow,
                shellQText(ShellText::DryMatterShareResult));

    QFrame* box = make.resultBox(panel, {136, 448, 729, 129});
    QLabel* sentence = make.text(box, shellQText(ShellText::HarvestWaitLead), {16, 6, 697, 60}, uiFont(19));
    sentence->setWordWrap(true);
    const QFont bold19 = uiFont(19, true);
    make.result(box, QStringLiteral("P1_Ergebnis"), {48, 72, 105, 33}, bold19, colour::yellow,
                shellQText(ShellText::HarvestWaitResult));
    make.plate(box, shellQText(ShellText::HarvestDate), {272, 72, 257, 33}, bold19, colour::yellow);
    make.result(box, QStringLiteral("P1_Ergebnis2"), {536, 72, 121, 33}, bold19, colour::yellow,
                shellQText(ShellText::HarvestDateResult));
    return panel;
}

}  // namespace talvenor::ui
