/*
 * Drives the calculators through a whole window: a test enters weights, starts a calculation by
 * button or key, then reads captions, messages and registers. Each test builds its own Window, so
 * nothing carries over between tests, but within one the panels share the registers, which outlive
 * clearing and a change of panel. On the dry-mass panel the order matters: choosing the reference
 * plant opens the box for the sample, and from then on Return and Escape act on the sample.
 */
#include "window_fixture.h"

using namespace talvenor;
using namespace talvenor::testing;

class CalculatorsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs harvestDate() once for each row; QFETCH looks a column up by name, so names and
    // types must agree. The shares fit a tare of 200 in the untouched E1_leer: (350 - 200) / (700
    // - 200) is 30 %. The dates count from one fixed day: 24.12. less 10 days and 22.12. less 8
    // are both 14.12.
    void harvestDate_data()
    {
        QTest::addColumn<QString>("frisch");
        QTest::addColumn<QString>("trocken");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("share");
        QTest::newRow("30 %") << "700"
                              << "350"
                              << "10 Tage"
                              << "24.12.2026"
                              << "30";
        // (325 - 200) / (600 - 200) is exactly 31,25 %, a tie at one decimal, and the caption
        // shows the even digit.
        QTest::newRow("31.25 %") << "600"
                                 << "325"
                                 << "8 Tage"
                                 << "22.12.2026"
                                 << "31,2";
        // With both weights at 0 only the tare is left: -200 / -200 is 100 %, a result and not a
        // failure.
        QTest::newRow("initial texts") << "0"
                                       << "0"
                                       << "-130 Tage"
                                       << "06.08.2026"
                                       << "100";
    }

    void harvestDate()
    {
        QFETCH(QString, frisch);
        QFETCH(QString, trocken);
        QFETCH(QString, days);
        QFETCH(QString, date);
        QFETCH(QString, share);
        Window w;
        w.type("E1_frisch", frisch);
        w.type("E1_trocken", trocken);
        w.press("E1_trocken", Qt::Key_Return);
        QCOMPARE(w.result("P1_Ergebnis")->text(), days);
        QCOMPARE(w.result("P1_Ergebnis2")->text(), date);
        QCOMPARE(w.result("P1_Ergebnis3")->text(), share);
        QVERIFY(w.reporter.messages.isEmpty());
    }

    void harvestDateFailureKeepsTheCaptions()
    {
        Window w;
        // A fresh weight equal to the tare of 200 leaves 150 / 0, and the calculation stops before
        // it writes a caption.
        w.type("E1_frisch", "200");
        w.type("E1_trocken", "350");
        w.click("BB1_Berechnen");
        QCOMPARE(w.reporter.messages, QStringList{"Floating point division by zero."});
        QCOMPARE(w.result("P1_Ergebnis")->text(), QStringLiteral("00 Tage"));
        QCOMPARE(w.result("P1_Ergebnis2")->text(), QStringLiteral("00.00.0000"));
        QCOMPARE(w.result("P1_Ergebnis3")->text(), QStringLiteral("00,0"));
    }

    void harvestDateClearKeepsTareDaysAndDate()
    {
        Window w;
        w.type("E1_frisch", "700");
        w.type("E1_trocken", "350");
        w.type("E1_leer", "210");
        w.click("BB1_Berechnen");
        w.press("E1_leer", Qt::Key_Escape);
        QCOMPARE(w.field("E1_frisch")->text(), QStringLiteral("0"));
        QCOMPARE(w.field("E1_trocken")->text(), QStringLiteral("0"));
        QCOMPARE(w.field("E1_leer")->text(), QStringLiteral("210"));
        QCOMPARE(w.result("P1_Ergebnis3")->text(), QStringLiteral("00,0"));
        // Still the calculated figure: the tare of 210 gave 140 / 490, about 28,6 %, and 12 days.
        QCOMPARE(w.result("P1_Ergebnis")->text(), QStringLiteral("12 Tage"));
    }

    // The example weighs 8960 g on 14 plants, 640 g each with the side shoots. The rows fit 448
    // divided by the spacing: 448 / 0,7 = 640 and 448 / 0,8 = 560, while 448 / 0,75 = 597,33 is
    // cut to one decimal in the register too.
    void freshMass_data()
    {
        QTest::addColumn<QString>("spacing");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<double>("yield");
        QTest::newRow("0,75") << "0,75"
                              << "597,3 dt/ha" << 597.3000000000001;
        QTest::newRow("0,7") << "0,7"
                             << "640 dt/ha" << 640.0;
        QTest::newRow("0,8") << "0,8"
                             << "560 dt/ha" << 560.0;
    }

    void freshMass()
    {
        QFETCH(QString, spacing);
        QFETCH(QString, caption);
        QFETCH(double, yield);
        Window w;
        w.click("BitBtn1");
        w.enterFreshMassExample();
        w.type("E2_Reihenabstand", spacing);
        w.press("E2_Reihenabstand", Qt::Key_Return);
        QCOMPARE(w.result("P2_Ergebnis")->text(), caption);
        // Seventeen weights are entered, but a side shoot belongs to its main plant and is not
        // counted.
        QCOMPARE(w.main->registers().pflanzenzahl, 14);
        QCOMPARE(w.main->registers().ertragFrisch, yield);
    }

    void freshMassClearKeepsResultSpacingAndRegisters()
    {
        Window w;
        w.click("BitBtn1");
        w.enterFreshMassExample();
        w.click("BB2_Berechnen");
        const Registers before = w.main->registers();
        w.click("BB2_Loeschen");
        for (int plant = 1; plant <= 20; ++plant)
            for (int column = 1; column <= 5; ++column)
                QCOMPARE(w.field(QStringLiteral("E2_%1_%2").arg(plant).arg(column))->text(), QStringLiteral("0"));
        QCOMPARE(w.field("E2_Reihenabstand")->text(), QStringLiteral("0,75"));
        QCOMPARE(w.result("P2_Ergebnis")->text(), QStringLiteral("597,3 dt/ha"));
        QCOMPARE(w.main->registers(), before);
        // The cleared grid: the count becomes 0, the result and the yield stay.
        w.click("BB2_Berechnen");
        // No weight on no plants is 0 / 0, an invalid operation, whereas a nonzero amount over 0
        // is a division by zero.
        QCOMPARE(w.reporter.messages, QStringList{"Invalid floating point operation."});
        QCOMPARE(w.main->registers().pflanzenzahl, 0);
        QCOMPARE(w.main->registers().ertragFrisch, before.ertragFrisch);
    }

    void referencePlantThenDryMass()
    {
        Window w;
        w.click("BitBtn2");
        w.setGrid(3, 1, 1, "1000");
        w.setGrid(3, 1, 6, "200");
        w.setGrid(3, 2, 1, "1000");
        w.setGrid(3, 2, 6, "300");
        w.check("CB7")->setChecked(true);  // ticked by hand
        // The box is still closed, so Return chooses the reference plant. The cobs of 200 and 300
        // g lie equally far from their mean of 250, and the first plant wins the tie.
        w.press("E3_2_6", Qt::Key_Return);
        QVERIFY(w.check("CB1")->isChecked());
        QVERIFY(!w.check("CB7")->isChecked());
        QCOMPARE(w.main->registers().referenzNr, 1);
        QCOMPARE(w.main->registers().pflanzenzahl, 2);
        QVERIFY(w.visible("GB_Trocken2"));

        // Enter now reaches the dry-mass calculation: TS 30 %, 2 plants.
        w.type("E3_frisch", "900");
        w.type("E3_trocken", "410");
        w.press("E3_trocken", Qt::Key_Return);
        QCOMPARE(w.reporter.messages, QStringList());
        QCOMPARE(w.result("P3_Ergebnis")->text(), QStringLiteral("40 dt/ha"));  // 13333 plants/ha * 0.3 kg / 100
        QCOMPARE(w.main->registers().pflanzenzahl, 2);

        // Esc clears the sample only.
        w.press("E3_trocken", Qt::Key_Escape);
        QCOMPARE(w.field("E3_frisch")->text(), QStringLiteral("0"));
        QCOMPARE(w.field("E3_trocken")->text(), QStringLiteral("0"));
        QCOMPARE(w.field("E3_1_1")->text(), QStringLiteral("1000"));
        QCOMPARE(w.result("P3_Ergebnis")->text(), QStringLiteral("40 dt/ha"));
    }

    void referenceMarkStandsInItsPlantsRow()
    {
        Window w;
        w.click("BitBtn2");
        for (int plant = 1; plant <= 20; ++plant) {
            QCheckBox* tick = w.check(QStringLiteral("CB%1").arg(plant));
            QLineEdit* mainPlant = w.field(QStringLiteral("E3_%1_1").arg(plant));
            // Both positions are mapped to the main window, since heights relative to different
            // parents could not be compared.
            const int tickCentre = tick->mapTo(w.main.get(), tick->rect().center()).y();
            const QRect row(mainPlant->mapTo(w.main.get(), QPoint(0, 0)), mainPlant->size());
            QVERIFY2(tickCentre >= row.top() && tickCentre <= row.bottom(), qPrintable(QString::number(plant)));
        }
        // And a selection that picks plant 20 ticks that box.
        for (int plant = 1; plant <= 20; ++plant) {
            // The cobs average 194,75 g, (10 x 100 + 9 x 300 + 195) / 20, so plant 20 lies closest
            // with its 195 g.
            w.setGrid(3, plant, 1, "1000");
            w.setGrid(3, plant, 6, plant < 11 ? "100" : plant < 20 ? "300" : "195");
        }
        w.click("BB_Berechnung_31");
        QCOMPARE(w.main->registers().referenzNr, 20);
        QVERIFY(w.check("CB20")->isChecked());
    }

    void referencePlantFailureKeepsTheBoxClosed()
    {
        Window w;
        w.click("BitBtn2");
        w.setGrid(3, 1, 1, "1000");
        // This choice succeeds and leaves 1 in referenzNr. The later one on the cleared grid fails
        // after setting the count to 0 and must leave that number alone.
        w.click("BB_Berechnung_31");
        w.click("BitBtn2");
        w.click("BitBtn5");
        QVERIFY(!w.visible("GB_Trocken2"));
        w.click("BB_Berechnung_31");
        QCOMPARE(w.reporter.messages, QStringList{"Invalid floating point operation."});
        QCOMPARE(w.main->registers().pflanzenzahl, 0);
        QCOMPARE(w.main->registers().referenzNr, 1);
        QVERIFY(!w.visible("GB_Trocken2"));
        QVERIFY(!w.check("CB1")->isChecked());
    }

    void referencePlantClear()
    {
        Window w;
        w.click("BitBtn2");
        w.setGrid(3, 20, 1, "1000");
        // Every row gets a weight, so that a row missed by the clearing would show below.
        for (int p = 1; p < 20; ++p)
            w.setGrid(3, p, 1, "1");
        w.click("BB_Berechnung_31");
        w.field("E3_frisch")->setText("900");
        w.field("E3_leer")->setText("190");
        w.field("E3_Reihenabstand")->setText("0,7");
        // A caption set by hand: a reset to the starting text would be noticed.
        w.result("P3_Ergebnis")->setText("1 dt/ha");
        const Registers before = w.main->registers();
        w.press("E3_1_1", Qt::Key_Escape);  // the box is open: Esc clears the sample
        QCOMPARE(w.field("E3_frisch")->text(), QStringLiteral("0"));
        QCOMPARE(w.field("E3_20_1")->text(), QStringLiteral("1000"));
        w.click("BitBtn5");
        for (int plant = 1; plant <= 20; ++plant) {
            QVERIFY(!w.check(QStringLiteral("CB%1").arg(plant))->isChecked());
            for (int column = 1; column <= 6; ++column)
                QCOMPARE(w.field(QStringLiteral("E3_%1_%2").arg(plant).arg(column))->text(), QStringLiteral("0"));
        }
        QVERIFY(!w.visible("GB_Trocken2"));
        QCOMPARE(w.field("E3_leer")->text(), QStringLiteral("190"));
        QCOMPARE(w.field("E3_Reihenabstand")->text(), QStringLiteral("0,7"));
        QCOMPARE(w.result("P3_Ergebnis")->text(), QStringLiteral("1 dt/ha"));
        QCOMPARE(w.main->registers(), before);
    }

    void dryMassFailureLeavesTheCaption()
    {
        Window w;
        w.click("BitBtn2");
        w.setGrid(3, 1, 1, "1000");
        w.click("BB_Berechnung_31");
        // The comma is the decimal mark here, so the point after it makes the text unreadable as a
        // number.
        w.field("E3_trocken")->setText("4,1.0");
        w.click("BB_Berechnung_32");
        QCOMPARE(w.reporter.messages, QStringList{"'4,1.0' is not a valid floating point value."});
        QCOMPARE(w.result("P3_Ergebnis")->text(), QStringLiteral("00 dt/ha"));
    }

    void grain()
    {
        Window w;
        w.click("BBKorn");
        w.enterGrainExample();
        w.press("E4_12_1", Qt::Key_Return);
        QCOMPARE(w.result("P4Frisch")->text(), QStringLiteral("145,5 dt/ha"));
        QCOMPARE(w.result("P4CCM")->text(), QStringLiteral("192 dt/ha"));
        // The second cobs on plants 3 and 7 add weight but no plants, hence 12 and not 14.
        QCOMPARE(w.main->registers().pflanzenzahl, 12);
        w.press("E4_12_1", Qt::Key_Escape);
        QCOMPARE(w.field("E4_1_1")->text(), QStringLiteral("0"));
        QCOMPARE(w.field("E4_Reihenabstand")->text(), QStringLiteral("0,75"));
        QCOMPARE(w.result("P4CCM")->text(), QStringLiteral("192 dt/ha"));
        QCOMPARE(w.main->registers().pflanzenzahl, 12);
    }

    // The plant count goes from 14 to 12 to 1 as each calculation overwrites it, while the fresh
    // yield stays, because neither the grain calculation nor the reference choice writes it.
    void registersFollowTheLastCalculation()
    {
        Window w;
        w.click("BitBtn1");
        w.enterFreshMassExample();
        w.click("BB2_Berechnen");
        w.click("BBKorn");
        w.enterGrainExample();
        w.click("BB4_Berechnen");
        QCOMPARE(w.main->registers().pflanzenzahl, 12);
        QCOMPARE(w.main->registers().ertragFrisch, 597.3000000000001);
        w.click("BitBtn2");
        w.setGrid(3, 1, 1, "800");
        w.click("BB_Berechnung_31");
        QCOMPARE(w.main->registers().pflanzenzahl, 1);
        QCOMPARE(w.main->registers().ertragFrisch, 597.3000000000001);
        QCOMPARE(w.result("P2_Ergebnis")->text(), QStringLiteral("597,3 dt/ha"));
    }
};

// The class with Q_OBJECT is defined in a source file, so its moc output has to be included here,
// after the class, or the meta-object would be missing at link time.
QTEST_MAIN(CalculatorsTest)
#include "calculators_test.moc"
