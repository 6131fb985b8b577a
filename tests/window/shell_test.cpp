#include "window_fixture.h"

#include "app/layout.h"
#include "app/system_services.h"
#include "form/inventory.h"

#include <QFrame>
#include <QGroupBox>
#include <QSet>
#include <QWindow>

using namespace talvenor;
using namespace talvenor::testing;

namespace {
// Lists from visiblePanels come out in this order, whatever order the panels were opened in.
const QStringList panelNames{"Formular_Erntetermin", "Formular_Frischmasse", "Formular_Trockenmasse",
                             "Formular_Kornertrag"};

// Returns every visible panel and not just the wanted one, so a comparison with a single name also
// fails when a second panel was left showing.
QStringList visiblePanels(const Window& w)
{
    QStringList shown;
    for (const QString& name : panelNames)
        if (w.visible(name))
            shown << name;
    return shown;
}
}  // namespace

class ShellTest : public QObject {
    Q_OBJECT

private slots:
    void startsOnTheHarvestDatePanel()
    {
        Window w;
        // The offscreen platform frames its windows as a window manager
        // would: the whole window, frame included, is 1024 x 768.
        QCOMPARE(w.main->frameGeometry(), QRect(203, 123, 1024, 768));
        // QWidget::size leaves the frame out, so the expected size is the whole 1024 x 768 less
        // the margins the platform reports.
        QCOMPARE(w.main->size(), QSize(1024, 768).shrunkBy(w.main->windowHandle()->frameMargins()));
        QCOMPARE(visiblePanels(w), QStringList{"Formular_Erntetermin"});
        for (const QString& name : panelNames)
            QCOMPARE(w.widget(name)->geometry(), QRect(8, 75, 1000, 650));
        QVERIFY(w.main->windowTitle().contains(QStringLiteral("(Version ")));
        QCOMPARE(w.main->registers(), Registers{});
        // The panel is hidden at the start, so isVisible would be false for anything in it. Asked
        // relative to its panel, the box is not hidden yet; that happens when BitBtn2 is clicked.
        QVERIFY(w.widget("GB_Trocken2")->isVisibleTo(w.widget("Formular_Trockenmasse")));
    }

    void everyControlStartsAtItsInitialText()
    {
        Window w;
        for (const FieldSpec& entry : entryFields())
            QCOMPARE(w.field(QString::fromStdString(entry.name))->text(), QString::fromStdString(entry.initialText));
        for (const ResultSpec& placeholder : resultPanels())
            QCOMPARE(w.result(QString::fromStdString(placeholder.name))->text(),
                     QString::fromStdString(placeholder.initialCaption));
        // The loops above find a listed field that is missing; the fixed count also catches a
        // field the window has beyond the list. Adding or removing an entry field means changing
        // this number.
        QCOMPARE(w.main->controls().fields.size(), 289);
        for (int plant = 1; plant <= 20; ++plant) {
            QCheckBox* box = w.check(QStringLiteral("CB%1").arg(plant));
            QVERIFY(!box->isChecked());
            QVERIFY(box->isEnabled());
        }
        // The reference box is ticked and disabled, so the user cannot untick it, unlike the
        // twenty plant boxes.
        QVERIFY(w.check("CB_Referenz")->isChecked());
        QVERIFY(!w.check("CB_Referenz")->isEnabled());
    }

    void navigation_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("panel");
        QTest::newRow("harvest date") << "BBErnte"
                                      << "Formular_Erntetermin";
        QTest::newRow("fresh mass") << "BitBtn1"
                                    << "Formular_Frischmasse";
        QTest::newRow("dry mass") << "BitBtn2"
                                  << "Formular_Trockenmasse";
        QTest::newRow("grain") << "BBKorn"
                               << "Formular_Kornertrag";
    }

    void navigation()
    {
        QFETCH(QString, button);
        QFETCH(QString, panel);
        Window w;
        // Two marks to be found again after the clicks: the entry lands in E2_3_2, and the result
        // text is set on the label without a calculation.
        w.setGrid(2, 3, 2, "85");
        w.result("P1_Ergebnis")->setText("10 Tage");
        // The first click leaves the start panel, or the harvest date row would pass even if its
        // button did nothing. The button is then clicked twice, as a second click must not switch
        // its panel off again.
        for (const QString& first : {QStringLiteral("BitBtn2"), button, button}) {
            w.click(first);
        }
        QCOMPARE(visiblePanels(w), QStringList{panel});
        QCOMPARE(w.field("E2_3_2")->text(), QStringLiteral("85"));
        QCOMPARE(w.result("P1_Ergebnis")->text(), QStringLiteral("10 Tage"));
    }

    // A panel first opened by its menu button starts from its initial texts,
    // with its rules, handlers and Tab order in place.
    void panelsAreBuiltWhenFirstOpened()
    {
        CollectingReporter reporter;
        ScriptedDialog dialog;
        TF_Main main(Services{RegionalSettings::german(), &reporter, &dialog, [] { return fixedToday; }, {}});
        main.show();
        // Asked with findChild on purpose: a lookup through controls() also yields fields of
        // panels that were never opened, as pointSeparatorStillTakesTheCommaSpacing relies on, and
        // would spoil the check.
        QVERIFY(!main.findChild<QLineEdit*>("E4_1_1"));
        main.findChild<QPushButton*>("BBKorn")->click();
        auto* cob = main.findChild<QLineEdit*>("E4_1_1");
        QVERIFY(cob && cob->isVisible());
        QCOMPARE(cob->text(), QStringLiteral("0"));
        QCOMPARE(main.findChild<QLineEdit*>("E4_Reihenabstand")->text(), QStringLiteral("0,75"));
        QCOMPARE(main.findChild<QLabel*>("P4CCM")->text(), QStringLiteral("00 dt/ha"));
        // QLineEdit::setText goes past a validator, so the dropped x shows that the panel's own
        // handling of changed text is connected.
        cob->setText("x300");
        QCOMPARE(cob->text(), QStringLiteral("300"));
        main.findChild<QPushButton*>("BB4_Berechnen")->click();
        QCOMPARE(main.findChild<QLabel*>("P4Frisch")->text(), QStringLiteral("12,1 dt/ha"));
        QCOMPARE(main.registers().pflanzenzahl, 1);
        // Key focus needs an active window; without it focusWidget could be null in the lines
        // below.
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        cob->setFocus();
        QTest::keyClick(cob, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("E4_1_2"));
        // The row spacing is the last stop of the grain panel, so Tab goes on from it to the first
        // season button.
        main.findChild<QLineEdit*>("E4_Reihenabstand")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), ui::seasonButtons.first());
        // Opening, calculating and tabbing in the grain panel has not built the fresh-mass panel.
        QVERIFY(!main.findChild<QLineEdit*>("E2_1_1"));
    }

    void dryMassButtonHidesTheDryMatterBoxEveryTime()
    {
        Window w;
        w.click("BitBtn2");
        QVERIFY(!w.visible("GB_Trocken2"));
        w.setGrid(3, 1, 1, "1000");
        // The calculation shows the box and ticks CB1. The next click on BitBtn2 hides the box
        // again but leaves the tick, so hiding it does not reset the plants.
        w.click("BB_Berechnung_31");
        QVERIFY(w.visible("GB_Trocken2"));
        w.click("BitBtn2");
        QVERIFY(!w.visible("GB_Trocken2"));
        QVERIFY(w.check("CB1")->isChecked());
    }

    void grainPanelOnlyByItsOwnButton()
    {
        Window w;
        // Neither the other menu buttons clicked here nor a calculation may bring up the grain
        // panel; it is checked after each click, so a brief appearance between two of them fails
        // too.
        for (const char* button : {"BBErnte", "BitBtn1", "BitBtn2", "BB1_Berechnen", "BitBtn3"}) {
            w.click(QString::fromLatin1(button));
            QVERIFY(!w.visible("Formular_Kornertrag"));
        }
        w.reporter.messages.clear();
        QCOMPARE(w.button("BBKorn")->text(), QStringLiteral("Kornertrag"));
        w.click("BBKorn");
        QVERIFY(w.visible("Formular_Kornertrag"));
    }

    void beendenClosesTheWindow()
    {
        Window w;
        // An entry that was never calculated is present, and the window still closes at the one
        // click.
        w.setGrid(2, 1, 1, "500");
        w.click("BBBeenden");
        QVERIFY(!w.main->isVisible());
    }

    // The control table and the window name the same controls, each of its kind.
    void theWindowHasEveryControlOfTheTableAndNoOther()
    {
        Window w;
        const Controls& c = w.main->controls();
        // First direction: each control in the table must be found by the lookup of its own kind,
        // so a name that exists as another kind of widget fails as well.
        for (const ControlSpec& control : controlTable()) {
            const QString name = QString::fromStdString(control.name);
            switch (control.kind) {
            case ControlKind::Field:
                QVERIFY2(c.field(name), qPrintable(name));
                break;
            case ControlKind::Result:
                QVERIFY2(c.result(name), qPrintable(name));
                break;
            case ControlKind::Check:
                QVERIFY2(c.check(name), qPrintable(name));
                break;
            case ControlKind::Button:
                QVERIFY2(c.button(name), qPrintable(name));
                // Spaces around a button's caption are ignored; the table holds the bare text.
                QCOMPARE(c.button(name)->text().trimmed(), QString::fromStdString(control.initialText));
                break;
            case ControlKind::Group: {
                // Its caption is the table's as well.
                const auto* box = qobject_cast<QGroupBox*>(c.widget(name));
                // The cast gives null for a missing widget and for one that is no group box, so it
                // is checked before the title is read.
                QVERIFY2(box, qPrintable(name));
                QCOMPARE(box->title(), QString::fromStdString(control.initialText));
                break;
            }
            case ControlKind::Panel:
                QVERIFY2(c.widget(name), qPrintable(name));
                break;
            }
        }
        // Second direction: each field, result, check box and button of the window must be in the
        // table. The season buttons are the one exception, as they are listed in the layout
        // instead.
        QStringList named = c.fields.keys() + c.results.keys() + c.checks.keys() + c.buttons.keys();
        for (const QString& name : named)
            QVERIFY2(findControl(name.toStdString()) || ui::seasonButtons.contains(name), qPrintable(name));
    }

    void tabOrderFollowsEachPanel_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("panel");
        // The panel is passed as an int, which QTest can store in a column without registering the
        // enum, and is cast back in the test.
        QTest::newRow("harvest date") << "BBErnte" << int(Panel::Erntetermin);
        QTest::newRow("fresh mass") << "BitBtn1" << int(Panel::Frischmasse);
        QTest::newRow("dry mass") << "BitBtn2" << int(Panel::Trockenmasse);
        QTest::newRow("grain") << "BBKorn" << int(Panel::Kornertrag);
    }

    void tabOrderFollowsEachPanel()
    {
        QFETCH(QString, menu);
        QFETCH(int, panel);
        Window w;
        w.click(menu);
        // BitBtn2 has just hidden this box, and Tab skips hidden widgets, while the panel's order
        // includes the box's fields. On the other panels showing it changes nothing visible, as
        // its own panel stays hidden.
        w.widget("GB_Trocken2")->show();
        const QStringList order = TF_Main::tabOrder(static_cast<Panel>(panel));
        w.widget(order.first())->setFocus();
        QStringList visited{order.first()};
        // The list already holds the first stop, so it ends with order.size() + 9 names: the
        // panel's own, then 2 season buttons, 6 menu buttons and the first stop again, which
        // proves the cycle closes.
        for (qsizetype i = 1; i < order.size() + 9; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        const QStringList menuBar{"BBErnte", "BitBtn1", "BitBtn2", "BB_Export", "BBKorn", "BBBeenden"};
        QCOMPARE(visited, order + ui::seasonButtons + menuBar + QStringList{order.first()});
    }

    void everyControlHasAGermanAccessibleName()
    {
        Window w;
        const Controls& c = w.main->controls();
        for (QWidget* widget : c.all)
            if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QCheckBox*>(widget) ||
                (qobject_cast<QLabel*>(widget) && !findMarginLine(widget->objectName().toStdString())))  // read as text
                QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
        for (QPushButton* button : c.buttons)
            QVERIFY(!button->text().isEmpty());
        QCOMPARE(w.field("E2_3_3")->accessibleName(), QStringLiteral("3. Pflanze, Nebentrieb 2 (g)"));
        QCOMPARE(w.field("E3_7_6")->accessibleName(), QStringLiteral("7. Pflanze, Kolben (g)"));
        QCOMPARE(w.field("E4_12_1")->accessibleName(), QStringLiteral("Kolben 1 der 12. Pflanze (g)"));
        QCOMPARE(w.result("P2_Ergebnis")->accessibleName(), QStringLiteral("Ergebnis Frischmasse-Ertrag"));
        QCOMPARE(w.field("E1_leer")->accessibleName(), QStringLiteral("Leergewicht der Schale (g)"));
        // A new result is told through the description.
        w.click("BB1_Berechnen");
        QCOMPARE(w.result("P1_Ergebnis")->accessibleDescription(), QStringLiteral("-130 Tage"));
        QCOMPARE(w.result("P1_Ergebnis")->text(), QStringLiteral("-130 Tage"));
    }

    void everyVisibleControlIsReachableByTab_data() { tabOrderFollowsEachPanel_data(); }

    void everyVisibleControlIsReachableByTab()
    {
        QFETCH(QString, menu);
        QFETCH(int, panel);
        Window w;
        w.click(menu);
        w.widget("GB_Trocken2")->show();
        QSet<QString> focusable;
        // The expected set comes from the widgets' own state and not from tabOrder, so a control
        // forgotten there is noticed. Disabled ones such as CB_Referenz are left out, as Tab
        // cannot reach them.
        for (QWidget* widget : w.main->controls().all)
            if (widget->focusPolicy() & Qt::TabFocus && widget->isVisibleTo(w.main.get()) && widget->isEnabled())
                focusable.insert(widget->objectName());
        QSet<QString> visited;
        w.button("BBErnte")->setFocus();
        // The bound of 400 is more than a full round, since the whole window has 289 entry fields
        // and one panel only part of them. Losing the focus ends the loop early, and the
        // comparison then fails.
        for (int i = 0; i < 400 && QApplication::focusWidget(); ++i) {
            visited.insert(QApplication::focusWidget()->objectName());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(visited, focusable);
        // Keeps two nearly empty sets from passing as equal: at least the 6 menu buttons and the
        // panel's own stops must be there. The season buttons come on top, hence not an exact
        // number.
        QVERIFY(focusable.size() >= 6 + TF_Main::tabOrder(static_cast<Panel>(panel)).size());
    }

    void failureShowsOneMessageWithAFullStop()
    {
        Window w;
        w.click("BitBtn1");
        // Eleven nines are all digits, so the field takes them, but the value is above 2147483647,
        // the largest 32-bit integer, and the conversion fails only when calculating.
        w.setGrid(2, 1, 1, "99999999999");
        w.click("BB2_Berechnen");
        QCOMPARE(w.reporter.messages, QStringList{QStringLiteral("'99999999999' is not a valid integer value.")});
        // The failed calculation leaves a plant count of 1 in the registers, while the result
        // label keeps its initial caption.
        QCOMPARE(w.main->registers().pflanzenzahl, 1);
        QCOMPARE(w.result("P2_Ergebnis")->text(), QStringLiteral("00 dt/ha"));
        // The window goes on.
        w.setGrid(2, 1, 1, "600");
        w.click("BB2_Berechnen");
        // Still the one message from before: the corrected entry calculates without adding
        // another.
        QCOMPARE(w.reporter.messages.size(), 1);
    }

    void regionalSettings()
    {
        const RegionalSettings german = regionalSettingsFrom(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(german.decimalSeparator, ',');
        QCOMPARE(QString::fromStdString(german.shortDateFormat), QStringLiteral("dd.MM.yyyy"));
        const RegionalSettings c = regionalSettingsFrom(QLocale::c());
        QCOMPARE(c.decimalSeparator, '.');
        // The C locale supplies the decimal point but not its own date pattern; the German one is
        // used in its place. The American locale below keeps its own.
        QCOMPARE(QString::fromStdString(c.shortDateFormat), QStringLiteral("dd.MM.yyyy"));
        const RegionalSettings us = regionalSettingsFrom(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(us.decimalSeparator, '.');
        QCOMPARE(QString::fromStdString(us.shortDateFormat), QStringLiteral("M/d/yyyy"));
    }

    void pointSeparatorStillTakesTheCommaSpacing()
    {
        CollectingReporter reporter;
        ScriptedDialog dialog;
        TF_Main main(Services{RegionalSettings::fallback(), &reporter, &dialog, [] { return fixedToday; }, {}});
        // No menu button is clicked here; the lookup through controls() is enough to reach the
        // fresh-mass panel's field.
        main.controls().field("E2_1_1")->setText("620");
        main.controls().button("BB2_Berechnen")->click();
        QCOMPARE(reporter.messages, QStringList());
        // The spacing is left at its initial text, and the calculation must get through without a
        // message. The result is then written with the point of these settings, 41.3 and not 41,3.
        QCOMPARE(main.controls().result("P2_Ergebnis")->text(), QStringLiteral("41.3 dt/ha"));
    }
};

// QTEST_MAIN supplies main with a QApplication. The .moc file is included after it because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(ShellTest)
#include "shell_test.moc"
