// The field's view in the window: samples saved to the records' file and
// found again by the next start, the yield's margin, and a sample opened,
// moved, deleted and brought back.

#include "fields_fixture.h"

#include <QLineEdit>
#include <QTemporaryDir>

using namespace talvenor;
using namespace talvenor::testing;

class FieldsTest : public QObject {
    Q_OBJECT

private slots:
    void marginFollowsTheYield()
    {
        QTemporaryDir data;
        FieldsFixture w(data.filePath("felder.sqlite"));
        w.enterFreshMassExample();
        QCOMPARE(w.label("P2_Spanne")->text(), QStringLiteral("± 30,3 dt/ha (95 %) · für ±5 %: 15 Pflanzen"));
        // Cleared: the yield stays shown, the plants it came from are gone, and so is its margin.
        w.click("BB2_Loeschen");
        QCOMPARE(w.label("P2_Spanne")->text(), QString());
        // A panel built later shows its own (none before a calculation).
        w.click("BitBtn2");
        QCOMPARE(w.label("P3_Spanne")->text(), QString());
        QVERIFY2(!QFile::exists(data.filePath("felder.sqlite")), "the records are read at their first use only");
    }

    // Saved under a new name, then under the same one; the next start's
    // store has both in the one field.
    void savedSamplesAreThereAtTheNextStart()
    {
        QTemporaryDir data;
        const QString file = data.filePath("talvenor/felder.sqlite");
        {
            FieldsFixture w(file);
            w.enterFreshMassExample();
            w.saveAs(QStringLiteral("Nord"));
            QCOMPARE(w.fieldDialogs.asked, QStringList{"Probe speichern | Feld der Probe (wählen oder neu benennen):"});
            QCOMPARE(w.fieldDialogs.offered, QStringList());
            QCOMPARE(w.label("P_Hinweis")->text(), QStringLiteral("Probe vom 20.08.2026 im Feld „Nord“ gespeichert."));
            QVERIFY(w.label("P_Hinweis")->isVisible());
            w.today = {2026, 8, 27};
            w.saveAs(QStringLiteral("Nord"));
            QCOMPARE(w.fieldDialogs.offered, QStringList{"Nord"});
            // Cancelled: nothing is saved.
            w.fieldDialogs.field.reset();
            w.click("BB_Probe");
            QVERIFY(w.reporter.messages.isEmpty());
        }
        const Records saved = fromFile(file);
        QCOMPARE(fieldNames(saved), QStringList{"Nord"});
        QCOMPARE(saved.sampleCount(), std::size_t{2});
        const Sample first = saved.allSamples().front();
        QCOMPARE(first.panel, Panel::Frischmasse);
        QCOMPARE(first.date, (CivilDate{2026, 8, 20}));
        QVERIFY(first.figures.freshYield.has_value());

        FieldsFixture again(file, 8);
        FieldsWindow* fields = again.openFields();
        QVERIFY(fields);
        QCOMPARE(column(tree(fields, "FL_Felder"), 0), QStringList{"Nord"});
        QCOMPARE(column(tree(fields, "FL_Felder"), 1), QStringList{"27.08.2026"});
        QCOMPARE(column(tree(fields, "FL_Proben"), 0), (QStringList{"20.08.2026", "27.08.2026"}));
    }

    // Two windows over one file, the second started after the first saved
    // (it reads the file ahead): each sees what the other saved at its
    // next use, so a name finds its field instead of making a second.
    void whatAnotherWindowSavedIsSeenAtTheNextUse()
    {
        QTemporaryDir data;
        const QString file = data.filePath("felder.sqlite");
        FieldsFixture first(file, 1);
        first.calculateDryMatter("700", "350");
        first.saveAs(QStringLiteral("Nord"));
        FieldsFixture second(file, 2);
        QTest::qWait(100);  // time for the read ahead to finish first, the harder case
        first.today = {2026, 8, 27};
        first.saveAs(QStringLiteral("Süd"));
        second.calculateDryMatter("700", "360");
        second.saveAs(QStringLiteral("Süd"));
        first.saveAs(QStringLiteral("Nord"));
        QVERIFY(first.reporter.messages.isEmpty() && second.reporter.messages.isEmpty());

        const Records saved = fromFile(file);
        QCOMPARE(fieldNames(saved), (QStringList{"Nord", "Süd"}));
        QCOMPARE(saved.sampleCount(), std::size_t{4});
        FieldsWindow* fields = second.openFields();
        QCOMPARE(column(tree(fields, "FL_Felder"), 0), (QStringList{"Nord", "Süd"}));
        chooseRow(tree(fields, "FL_Felder"), QStringLiteral("Nord"));
        QCOMPARE(column(tree(fields, "FL_Proben"), 0), (QStringList{"20.08.2026", "27.08.2026"}));
    }

    // A file that cannot be made: the store's German message, shown once.
    void aStoreFailureIsShown()
    {
        QTemporaryDir data;
        writeFile(data.filePath("kein-ordner"), "x");
        FieldsFixture w(data.filePath("kein-ordner/felder.sqlite"));
        w.enterFreshMassExample();
        w.saveAs(QStringLiteral("Nord"));
        QCOMPARE(w.reporter.messages.size(), 1);
        QVERIFY2(w.reporter.messages.constFirst().contains("felder.sqlite"), qPrintable(w.reporter.messages.join('|')));
        QVERIFY(!w.label("P_Hinweis")->isVisible());
        // The window keeps its entries: nothing of the sample is lost.
        QCOMPARE(w.main->controls().result("P2_Ergebnis")->text(), QStringLiteral("597,3 dt/ha"));
    }

    // The latest sample is chosen as a field is chosen, ready to open:
    // of one day, the one saved last.
    void choosingAFieldChoosesItsLatestSample()
    {
        QTemporaryDir data;
        FieldsFixture w(data.filePath("felder.sqlite"));
        w.calculateDryMatter("700", "350");
        w.saveAs(QStringLiteral("Nord"));
        w.calculateDryMatter("700", "360");
        w.saveAs(QStringLiteral("Nord"));
        w.saveAs(QStringLiteral("Süd"));
        FieldsWindow* fields = w.openFields();
        QTreeWidget* samples = tree(fields, "FL_Proben");
        for (const char* name : {"Süd", "Nord"}) {
            chooseRow(tree(fields, "FL_Felder"), QString::fromUtf8(name));
            QVERIFY(samples->currentItem());
            QCOMPARE(samples->indexOfTopLevelItem(samples->currentItem()), samples->topLevelItemCount() - 1);
            QVERIFY(button(fields, "FL_Oeffnen")->isEnabled());
        }
        QCOMPARE(samples->topLevelItemCount(), 2);
        QVERIFY(w.reporter.messages.isEmpty());
    }

    void aSampleIsOpenedMovedDeletedAndBroughtBack()
    {
        QTemporaryDir data;
        const QString file = data.filePath("felder.sqlite");
        FieldsFixture w(file);
        w.enterFreshMassExample();
        w.saveAs(QStringLiteral("Nord"));
        w.click("BB2_Loeschen");
        w.click("BBErnte");
        QCOMPARE(w.main->controls().field("E2_1_1")->text(), QStringLiteral("0"));

        // Enter on the chosen sample opens it into its panel, margin and all.
        FieldsWindow* fields = w.openFields();
        QTreeWidget* samples = tree(fields, "FL_Proben");
        chooseRow(samples, "20.08.2026");
        QTest::keyClick(samples, Qt::Key_Return);
        QCOMPARE(w.main->visiblePanel(), Panel::Frischmasse);
        QCOMPARE(w.main->controls().field("E2_1_1")->text(), QString::fromLatin1(freshMassExample[0].grams));
        QCOMPARE(w.main->controls().result("P2_Ergebnis")->text(), QStringLiteral("597,3 dt/ha"));
        QCOMPARE(w.label("P2_Spanne")->text(), QStringLiteral("± 30,3 dt/ha (95 %) · für ±5 %: 15 Pflanzen"));

        // Moved to a field that the move makes.
        w.fieldDialogs.field = QStringLiteral("Süd");
        QTest::mouseClick(button(fields, "FL_Verschieben"), Qt::LeftButton);
        QCOMPARE(w.fieldDialogs.asked.constLast(),
                 QStringLiteral("In anderes Feld | Die Probe in dieses Feld verschieben:"));
        QCOMPARE(fields->findChild<QLabel*>("FL_Hinweis")->text(),
                 QStringLiteral("Probe vom 20.08.2026 nach „Süd“ verschoben."));
        Records saved = fromFile(file);
        QCOMPARE(fieldNames(saved), (QStringList{"Nord", "Süd"}));
        QCOMPARE(QString::fromStdString(saved.field(saved.allSamples().front().fieldId)->name), QStringLiteral("Süd"));

        // Deleted by the Delete key, then brought back.
        QTreeWidget* list = tree(fields, "FL_Felder");
        chooseRow(list, "Süd");
        chooseRow(samples, "20.08.2026");
        QTest::keyClick(samples, Qt::Key_Delete);
        QCOMPARE(fields->findChild<QLabel*>("FL_Hinweis")->text(), QStringLiteral("Probe gelöscht."));
        QCOMPARE(fromFile(file).sampleCount(), std::size_t{0});
        QCOMPARE(samples->topLevelItemCount(), 0);
        QVERIFY(fields->findChild<QLabel*>("FL_KeineProben")->isVisible());
        QPushButton* undo = button(fields, "FL_Rueckgaengig");
        QVERIFY(undo->isVisible());
        QTest::mouseClick(undo, Qt::LeftButton);
        QVERIFY(!undo->isVisible());
        saved = fromFile(file);
        QCOMPARE(saved.sampleCount(), std::size_t{1});
        QCOMPARE(QString::fromStdString(saved.field(saved.allSamples().front().fieldId)->name), QStringLiteral("Süd"));
        QCOMPARE(column(samples, 0), QStringList{"20.08.2026"});
        QVERIFY(w.reporter.messages.isEmpty());

        // The offer ends with another act, here a sample saved from the
        // main window, and with the view closed: "Rückgängig" goes.
        const struct {
            const char* what;
            const char* field;  // one with a sample to delete
            std::function<void()> end;
        } endings[] = {
            {"a save", "Süd", [&] { w.saveAs(QStringLiteral("Nord")); }},
            {"closing", "Nord", [&] { fields->close(); }},
        };
        for (const auto& ending : endings) {
            fields = w.openFields();
            chooseRow(tree(fields, "FL_Felder"), QString::fromUtf8(ending.field));
            chooseRow(samples, "20.08.2026");
            QTest::keyClick(samples, Qt::Key_Delete);
            QVERIFY2(!button(fields, "FL_Rueckgaengig")->isHidden(), ending.what);
            ending.end();
            QVERIFY2(button(fields, "FL_Rueckgaengig")->isHidden(), ending.what);
            w.openFields();
            QVERIFY2(button(fields, "FL_Rueckgaengig")->isHidden(), ending.what);
        }
        QVERIFY(w.reporter.messages.isEmpty());
    }
};

QTEST_MAIN(FieldsTest)
#include "fields_test.moc"
