// Typing, clicking and the keys in the window's fields: the entry rules
// with the caret, the selection on focus, Enter and Esc.

#include "window_fixture.h"

using namespace talvenor;
using namespace talvenor::testing;

// Checks the entry fields by sending real key and mouse events to a window built afresh for each
// test or data row, so no text or focus carries over. A slot ending in _data supplies the rows for
// the slot of the same name. Most tests first click a menu button to bring up the panel they need,
// then compare text, caret, selection or focus. Where the window may settle after the event has
// returned, they wait with the QTRY macros instead of comparing at once.
class TypingTest : public QObject {
    Q_OBJECT

private slots:
    // Field names matter beyond the lookup, as the test picks the panel from their first two
    // characters. The rows pair integer fields with decimal ones to show where the rules part:
    // "07" becomes "7" in the first and stays "07" in the second.
    void entryRulesOnTyping_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("integer digits") << "E2_1_1"
                                        << "620"
                                        << "620";
        QTest::newRow("integer letters") << "E1_frisch"
                                         << "1a2"
                                         << "12";
        QTest::newRow("integer zero then seven") << "E4_3_2"
                                                 << "07"
                                                 << "7";
        // The refused sign must not block the digit after it.
        QTest::newRow("integer minus") << "E3_5_6"
                                       << "-5"
                                       << "5";
        QTest::newRow("integer umlaut") << "E1_leer" << QString::fromUtf8("ä5€") << "5";
        // The second comma is dropped and the digit after it kept, so five keys leave four
        // characters.
        QTest::newRow("decimal second comma") << "E2_Reihenabstand"
                                              << "0,7,5"
                                              << "0,75";
        // A typed point becomes the decimal comma.
        QTest::newRow("decimal point") << "E3_Reihenabstand"
                                       << "0.75"
                                       << "0,75";
        QTest::newRow("decimal zero then seven") << "E4_Reihenabstand"
                                                 << "07"
                                                 << "07";
        QTest::newRow("unruled field keeps letters") << "E3_frisch"
                                                     << "abc"
                                                     << "abc";
    }

    void entryRulesOnTyping()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Window w;
        // Names with any other prefix, here the E3 ones, fall through to BitBtn2.
        w.click(field.startsWith("E1")   ? "BBErnte"
                : field.startsWith("E2") ? "BitBtn1"
                : field.startsWith("E4") ? "BBKorn"
                                         : "BitBtn2");
        // E3_frisch lies in the dry-matter box, so the test opens the box itself instead of
        // running a calculation first.
        if (field.startsWith("E3"))
            w.widget("GB_Trocken2")->show();
        w.type(field, typed);
        QCOMPARE(w.field(field)->text(), shown);
        // The caret must end behind the corrected text, not behind the number of keys typed:
        // "0,7,5" leaves it at 4.
        QCOMPARE(w.field(field)->cursorPosition(), static_cast<int>(shown.size()));
    }

    // A click just inside the left edge of a field showing "0" would put the
    // caret before the "0"; the field selects its text on focus instead, so
    // 620 typed there stays 620.
    void clickAtTheLeftEdgeThenTypingReplacesTheText_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Typed in front of the "0", these keys would give "6200".
        QTest::newRow("grid field") << "E2_1_1"
                                    << "620"
                                    << "620";
        QTest::newRow("harvest sample") << "E1_frisch"
                                        << "1250"
                                        << "1250";
        QTest::newRow("row spacing") << "E2_Reihenabstand"
                                     << "0.75"
                                     << "0,75";
    }

    void clickAtTheLeftEdgeThenTypingReplacesTheText()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Window w;
        w.click(field.startsWith("E1") ? "BBErnte" : "BitBtn1");
        QLineEdit* f = w.field(field);
        // Takes the focus off the field first; a click into a field that already has it could
        // place the caret instead of selecting.
        w.main->setFocus();
        QTest::mouseClick(f, Qt::LeftButton, Qt::NoModifier, QPoint(2, f->height() / 2));
        QVERIFY(f->hasFocus());
        // The selection may come only after the click has been handled. Keys sent before it would
        // go in beside the old text.
        QTRY_VERIFY(f->hasSelectedText());
        QTest::keyClicks(f, typed);
        QCOMPARE(f->text(), shown);
    }

    void tabIntoAFieldSelectsItsText()
    {
        Window w;
        w.click("BitBtn1");
        w.field("E2_1_1")->setText("580");
        w.field("E2_1_1")->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(w.field("E2_1_1"), Qt::Key_Tab);
        // The test leaves open which field follows in the tab order, but it must be a line edit;
        // otherwise the cast gives null and the next check stops the test.
        QLineEdit* next = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(next);
        QTRY_COMPARE(next->selectedText(), next->text());
        // Typing over the selection leaves "35" alone, whatever the field held before.
        QTest::keyClicks(next, "35");
        QCOMPARE(next->text(), QStringLiteral("35"));
    }

    // A click that gives a field the focus selects its text, wherever it
    // lands, and what is typed replaces it; so does the first click into a
    // field that got the focus by Tab. A further click places the caret.
    void aClickThatFocusesSelectsTheWholeText_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("field");
        // A share of the width keeps the rows independent of how wide a field is laid out.
        QTest::addColumn<int>("x");  // per cent of the field's width
        QTest::addColumn<bool>("byTab");
        QTest::newRow("weight, left edge") << "BitBtn1"
                                           << "E2_1_1" << 5 << false;
        QTest::newRow("weight, centre") << "BitBtn1"
                                        << "E2_2_1" << 50 << false;
        QTest::newRow("weight, right") << "BitBtn1"
                                       << "E2_3_1" << 95 << false;
        QTest::newRow("sample, left edge") << "BBErnte"
                                           << "E1_leer" << 5 << false;
        QTest::newRow("row spacing, left edge") << "BitBtn1"
                                                << "E2_Reihenabstand" << 5 << false;
        QTest::newRow("dry-matter box, left edge") << "BitBtn2"
                                                   << "E3_frisch" << 5 << false;
        // Relies on E3_trocken following E3_frisch in the tab order.
        QTest::newRow("dry-matter box, after Tab") << "BitBtn2"
                                                   << "E3_trocken" << 5 << true;
    }

    void aClickThatFocusesSelectsTheWholeText()
    {
        QFETCH(QString, menu);
        QFETCH(QString, field);
        QFETCH(int, x);
        QFETCH(bool, byTab);
        Window w;
        w.click(menu);
        // Opened for all rows, though only those on BitBtn2 need it.
        w.widget("GB_Trocken2")->show();
        QLineEdit* f = w.field(field);
        f->setText(QStringLiteral("700"));
        // Multiplies before dividing, as these are integers: a width of 200 at 5 per cent gives
        // 10, while 5 / 100 alone would be 0.
        const QPoint at(f->width() * x / 100, f->height() / 2);
        // The field already has the focus when the click comes, so selecting on focus alone would
        // not be enough to pass this row.
        if (byTab) {
            w.field("E3_frisch")->setFocus();
            QTest::keyClick(w.field("E3_frisch"), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), f);
        }
        QTest::mouseClick(f, Qt::LeftButton, Qt::NoModifier, at);
        QTRY_VERIFY(f->hasSelectedText());
        // Comparing the whole text catches a click that selects only part of it.
        QCOMPARE(f->selectedText(), QStringLiteral("700"));
        QTest::keyClicks(f, QStringLiteral("620"));
        QCOMPARE(f->text(), QStringLiteral("620"));
        // A further click is an edit inside the number.
        QTest::mouseClick(f, Qt::LeftButton, Qt::NoModifier, QPoint(f->width() - 3, f->height() / 2));
        // No selection is already true right after the click, so a QTRY check would pass at once.
        // The wait gives a late select-all time to show up.
        QTest::qWait(20);
        QVERIFY(!f->hasSelectedText());
    }

    // After OK on an error the focus is on the field it came from, its text
    // selected to be typed over.
    void anErrorLeavesTheFocusOnItsField()
    {
        Window w;
        w.click("BitBtn1");
        w.type("E2_1_1", "620");
        // A weight together with a row spacing of 0 makes the calculation divide by zero.
        w.type("E2_Reihenabstand", "0");
        w.click("BB2_Berechnen");
        // Compares the whole list, so a second message would fail as well.
        QCOMPARE(w.reporter.messages, QStringList{"Floating point division by zero."});
        // Waits, because the focus may return to the field only after the message is closed.
        QTRY_COMPARE(QApplication::focusWidget(), w.field("E2_Reihenabstand"));
        QCOMPARE(w.field("E2_Reihenabstand")->selectedText(), QStringLiteral("0"));
    }

    // A weight far off the others is named below the panels; the result
    // stays as computed, and the next calculation takes the hint away.
    void aWeightFarOffIsNamedWithoutStoppingAnything()
    {
        Window w;
        w.click("BitBtn1");
        w.enterFreshMassExample();
        // Only the fifth plant is changed, so the hint has one weight to name.
        w.setGrid(2, 5, 1, "99999");
        w.click("BB2_Berechnen");
        QVERIFY(w.reporter.messages.isEmpty());
        // The outlier still goes into the result; the hint neither replaces nor corrects it.
        QCOMPARE(w.result("P2_Ergebnis")->text(), QStringLiteral("7224,6 dt/ha"));
        auto* notices = w.main->findChild<QLabel*>(QStringLiteral("P_Hinweis"));
        QVERIFY(notices->isVisible());
        QCOMPARE(notices->text(), QStringLiteral("5. Pflanze: 99999 g \u2013 bitte pr\u00fcfen"));
        // 590 is close enough to the other weights to raise no hint, so the label must be hidden
        // again after this calculation.
        w.setGrid(2, 5, 1, "590");
        w.click("BB2_Berechnen");
        QVERIFY(!notices->isVisible());
    }

    void deletingEverythingLeavesZero()
    {
        Window w;
        QLineEdit* f = w.field("E1_leer");
        f->setFocus();
        f->selectAll();
        QTest::keyClick(f, Qt::Key_Delete);
        // The integer rule does not leave the field empty. The caret goes behind the new "0", so a
        // typed 7 makes "07", which the rule shortens to "7".
        QCOMPARE(f->text(), QStringLiteral("0"));
        QCOMPARE(f->cursorPosition(), 1);
        QTest::keyClick(f, Qt::Key_7);
        QCOMPARE(f->text(), QStringLiteral("7"));
    }

    // The caret stays after the typed digit, so the next digit follows it.
    void typingInTheMiddleKeepsTheCaretAfterTheDigit()
    {
        Window w;
        QLineEdit* f = w.field("E1_leer");
        f->setFocus();
        // Has to follow setFocus(): focusing selects the text, and setting the caret drops that
        // selection. Otherwise the 5 would replace the whole number.
        f->setCursorPosition(1);
        QTest::keyClick(f, Qt::Key_5);
        QTest::keyClick(f, Qt::Key_7);
        // The field starts with "200"; 5 and 7 go in after the 2, giving "2500" and then "25700",
        // with the caret at 3.
        QCOMPARE(f->text(), QStringLiteral("25700"));
        QCOMPARE(f->cursorPosition(), 3);
        QVERIFY(!f->hasSelectedText());
        QTest::keyClick(f, Qt::Key_A);  // refused: the caret stays where it was
        QCOMPARE(f->text(), QStringLiteral("25700"));
        QCOMPARE(f->cursorPosition(), 3);
    }

    void rulesRunOnProgramChangesToo()
    {
        Window w;
        // setText() sends no key events, so this shows that the rule hangs on the text itself. The
        // x is dropped and then the leading zeros, leaving "12".
        w.field("E2_4_4")->setText("00x12");
        QCOMPARE(w.field("E2_4_4")->text(), QStringLiteral("12"));
        // The decimal rule also turns an empty text into "0".
        w.field("E4_Reihenabstand")->setText("");
        QCOMPARE(w.field("E4_Reihenabstand")->text(), QStringLiteral("0"));
        w.field("E3_leer")->setText("");  // no rule
        QCOMPARE(w.field("E3_leer")->text(), QString());
    }

    void enterAndEscape_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("dryMatterOpen");
        QTest::addColumn<QStringList>("entries");  // "field=text", typed first
        QTest::addColumn<QString>("enterShows");  // a control that Enter's button changes
        QTest::addColumn<QString>("escClears");  // a field that Esc's button sets to "0"
        // Shared by the three dry-mass rows, which differ in focus and in whether the box is open.
        // With it closed, Enter changes CB1 and Esc resets E3_1_1; with it open, they act on
        // P3_Ergebnis and E3_frisch.
        const QStringList dry{"E3_1_1=1000", "E3_1_6=300", "E3_frisch=650", "E3_trocken=330"};
        QTest::newRow("harvest date") << "BBErnte"
                                      << "E1_trocken" << false << QStringList{"E1_frisch=650"} << "P1_Ergebnis"
                                      << "E1_frisch";
        QTest::newRow("fresh mass") << "BitBtn1"
                                    << "E2_5_3" << false << QStringList{"E2_1_1=620"} << "P2_Ergebnis"
                                    << "E2_1_1";
        QTest::newRow("grain") << "BBKorn"
                               << "E4_Reihenabstand" << false << QStringList{"E4_1_1=300"} << "P4CCM"
                               << "E4_1_1";
        QTest::newRow("dry mass, box closed") << "BitBtn2"
                                              << "E3_2_6" << false << dry << "CB1"
                                              << "E3_1_1";
        QTest::newRow("dry mass, box open") << "BitBtn2"
                                            << "E3_2_6" << true << dry << "P3_Ergebnis"
                                            << "E3_frisch";
        QTest::newRow("dry mass, on a check box") << "BitBtn2"
                                                  << "CB4" << true << dry << "P3_Ergebnis"
                                                  << "E3_frisch";
        // Return must press the focused button, not the panel's default one. So the control to
        // watch is E2_1_1, which loses its 620, and not P2_Ergebnis.
        QTest::newRow("focus on another button") << "BitBtn1"
                                                 << "BB2_Loeschen" << false << QStringList{"E2_1_1=620"} << "E2_1_1"
                                                 << "E2_1_1";
    }

    void enterAndEscape()
    {
        QFETCH(QString, menu);
        QFETCH(QString, focus);
        QFETCH(bool, dryMatterOpen);
        QFETCH(QStringList, entries);
        QFETCH(QString, enterShows);
        QFETCH(QString, escClears);
        Window w;
        w.click(menu);
        const auto typeEntries = [&] {
            for (const QString& entry : entries)
                w.type(entry.section('=', 0, 0), entry.section('=', 1));
        };
        // Tries the name as a field, then as a check box, and last as a result label. A check box
        // reads as "1" or "0", so one comparison serves all three kinds.
        const auto shown = [&](const QString& name) {
            if (QLineEdit* f = w.field(name))
                return f->text();
            if (QCheckBox* c = w.check(name))
                return QString::number(c->isChecked());
            return w.result(name)->text();
        };
        typeEntries();
        // Set after typing and before the first reading, so any difference found later comes from
        // Enter.
        w.widget("GB_Trocken2")->setVisible(dryMatterOpen);
        const QString before = shown(enterShows);
        w.press(focus, Qt::Key_Return);
        // Only asks for a change, not for a certain value.
        QVERIFY2(shown(enterShows) != before, qPrintable(enterShows));
        QVERIFY(w.reporter.messages.isEmpty());
        // The key may have moved the focus; Esc goes to the same place.
        typeEntries();
        // Enter may have emptied entries or changed the box, so both are put back; Esc then has
        // something other than "0" to clear.
        w.widget("GB_Trocken2")->setVisible(dryMatterOpen);
        QWidget* target = w.widget(focus);
        // A hidden widget cannot take the focus. In that case Esc goes to whichever widget has it,
        // or to the window if none does.
        if (target->isVisible())
            target->setFocus();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.main.get(), Qt::Key_Escape);
        QCOMPARE(w.field(escClears)->text(), QStringLiteral("0"));
    }

    void keypadEnterWorksLikeReturn()
    {
        Window w;
        w.type("E1_frisch", "700");
        w.type("E1_trocken", "350");
        // The keypad's Enter is a key code of its own, apart from Key_Return, and comes with the
        // keypad modifier, so handling Return alone would miss it.
        w.press("E1_trocken", Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(w.result("P1_Ergebnis")->text(), QStringLiteral("10 Tage"));
    }
};

// Supplies this test's own main() with a QApplication. The .moc file included after it is needed
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TypingTest)
#include "typing_test.moc"
