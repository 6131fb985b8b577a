// At home on a desktop: reopening an export (by path and by a drop) and
// Qt's own texts in the system language.

#include "app/system_services.h"
#include "window_fixture.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTranslator>
#include <QUrl>

using namespace talvenor;
using namespace talvenor::testing;

namespace {

// Exports the visible panel into dir under name and returns the path.
QString exportTo(Window& w, const QTemporaryDir& dir, const QString& name)
{
    // The scripted dialog answers with this path, so it has to be set before the click. It stays
    // set afterwards, and a later export that does not set it again writes to the same path.
    w.dialog.answer = dir.filePath(name);
    w.click("BB_Export");
    return *w.dialog.answer;
}

// Works because installQtTranslations leaves its translators as children of the application.
// findChildren returns a list of its own, so deleting a translator inside the loop does not
// disturb the iteration.
void removeQtTranslations()
{
    for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

// Reduces a button, label or menu text to its words: "&Undo\tCtrl+Z" loses the ampersand and
// everything from the tab on, which leaves "Undo".
QString withoutMnemonic(QString text)
{
    return text.remove('&').section('\t', 0, 0);
}

}  // namespace

// Qt Test runs each private slot as one test, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test that needs a window builds its own Window and temporary folder,
// so entries and files do not carry over. The application object is shared, which is why
// translators have to be removed by hand.
class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    // One row per panel: the menu button that opens it and the file name used for its export.
    void reopenedSectionsGiveTheSameFile_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("name");
        QTest::newRow("harvest date") << "BBErnte"
                                      << "D_Termin.csv";
        QTest::newRow("fresh mass") << "BitBtn1"
                                    << "D_Frisch.csv";
        QTest::newRow("dry mass") << "BitBtn2"
                                  << "D_Trocken.csv";
        QTest::newRow("grain") << "BBKorn"
                               << "D_Korn.csv";
    }

    // Export, change everything, reopen: the panel and its entry texts come
    // back, and exporting again gives the same file.
    void reopenedSectionsGiveTheSameFile()
    {
        QFETCH(QString, menu);
        QFETCH(QString, name);
        QTemporaryDir dir;
        Window w;
        w.click(menu);
        // The examples and the single entries below go into several panels, whichever one the row
        // exports. The round trip therefore runs with filled panels around the one under test.
        w.enterFreshMassExample();
        w.enterGrainExample();
        w.setGrid(3, 4, 6, "310");
        w.field("E1_frisch")->setText("1000");
        // The semicolon also separates the cells of the file, so this entry shows that a text
        // containing the separator survives writing and reading.
        w.field("E3_frisch")->setText("9;0 g");
        const QByteArray exported = readFile(exportTo(w, dir, name));

        // Visits the four panels and presses a button in each to disturb the entries, so that what
        // is found later must come from the file. It ends on the harvest date panel, so for the
        // other three rows the reopening has to switch panels as well.
        w.click("BBErnte");
        w.click("BitBtn3");
        w.click("BitBtn1");
        w.click("BB2_Loeschen");
        w.click("BitBtn2");
        w.click("BitBtn5");
        w.click("BBKorn");
        w.click("BB4_Losch");
        w.click("BBErnte");
        w.main->openExport(dir.filePath(name));
        // Checked before the bytes, so that a refused file fails with its reason and not with a
        // bare difference between two arrays.
        QVERIFY2(w.reporter.messages.isEmpty(), qPrintable(w.reporter.messages.join('\n')));
        // The export takes the visible panel, so equal bytes prove both the right panel and the
        // right entries. The second name keeps the first file as it was.
        QCOMPARE(readFile(exportTo(w, dir, "again.csv")), exported);
    }

    // The file's panel with its entries; results, registers and the row
    // spacing (not in the file) stay. A value the field's rule would change
    // is no value Talvenor writes: the file is refused and nothing changes.
    void loadingShowsThePanelAndRefusesForeignValues()
    {
        QTemporaryDir dir;
        Window w;
        w.click("BitBtn1");
        w.field("E2_Reihenabstand")->setText("0,7");
        w.enterFreshMassExample();
        w.click("BB2_Berechnen");
        QByteArray file = readFile(exportTo(w, dir, "D_Frisch.csv"));
        // QByteArray::replace works in place, so each variant is made from a copy and both start
        // from the same export. Here the first plant's row gets two other values in valid form.
        writeFile(dir.filePath("edited.csv"), QByteArray(file).replace("620;0;0;0;0", "621;1;0;0;0"));
        // The leading zero and the letter are both forms the fields would not keep as they are.
        writeFile(dir.filePath("foreign.csv"), QByteArray(file).replace("620;0;0;0;0", "0620;x1;0;0;0"));

        w.click("BBErnte");
        // Differs from the 0,7 in force at the export, so a load that touched the row spacing
        // would show up below.
        w.field("E2_Reihenabstand")->setText("0,75");
        const QString result = w.result("P2_Ergebnis")->text();
        const Registers registers = w.main->registers();
        w.main->openExport(dir.filePath("edited.csv"));
        QCOMPARE(w.main->visiblePanel(), Panel::Frischmasse);
        QCOMPARE(w.field("E2_1_1")->text(), QString("621"));
        QCOMPARE(w.field("E2_1_2")->text(), QString("1"));
        QCOMPARE(w.field("E2_Reihenabstand")->text(), QString("0,75"));  // not in the file
        // Plant 1 now has 621 and 1 where the calculation had 620 and 0, yet the result is still
        // the old one: loading fills in entries and does not calculate.
        QCOMPARE(w.result("P2_Ergebnis")->text(), result);
        QVERIFY(w.main->registers() == registers);

        w.click("BBErnte");
        w.main->openExport(dir.filePath("foreign.csv"));
        // The panel was not switched and plant 1 still has the 621 of the previous load, so the
        // refusal comes before the first change to the window.
        QCOMPARE(w.main->visiblePanel(), Panel::Erntetermin);
        QCOMPARE(w.field("E2_1_1")->text(), QString("621"));
        QCOMPARE(w.reporter.messages.size(), 1);
        QVERIFY2(w.reporter.messages.constFirst().contains(QStringLiteral("Zeile 4 \u201e0620\u201c ist kein Wert")),
                 qPrintable(w.reporter.messages.constFirst()));
    }

    void aDryMassFileOpensItsPanelLikeItsMenuButton()
    {
        QTemporaryDir dir;
        Window w;
        w.click("BitBtn2");
        // Grid 3, plant 1, column 1 is the field E3_1_1 that is read back at the end.
        w.setGrid(3, 1, 1, "500");
        w.click("BB_Berechnung_31");
        const QString path = exportTo(w, dir, "D_Trocken.csv");
        w.click("BBErnte");
        w.main->openExport(path);
        QCOMPARE(w.main->visiblePanel(), Panel::Trockenmasse);
        QVERIFY(!w.visible("GB_Trocken2"));  // the reference plant comes first again
        QCOMPARE(w.field("E3_1_1")->text(), QString("500"));
    }

    void badFilesChangeNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("spreadsheet") << "tabelle.csv" << QByteArray("a;b\r\n1;2\r\n")
                                     << "Die Datei „tabelle.csv“ ist kein Datenexport von Talvenor: Zeile 1 „a;b“ "
                                        "ist keine Überschrift eines Talvenor-Exports.";
        // 64 * 1024 + 1 is 65537 bytes, one more than the 65536 that the message gives as the
        // limit.
        QTest::newRow("too large") << "gross.csv" << QByteArray(64 * 1024 + 1, 'x')
                                   << "Die Datei „gross.csv“ ist größer als 64 KiB und damit kein Datenexport von "
                                      "Talvenor.";
        // Empty bytes mean that the test writes no file under this name.
        QTest::newRow("missing") << "fehlt.csv" << QByteArray() << "Die Datei „fehlt.csv“ kann nicht gelesen werden.";
        QTest::newRow("folder") << "ordner.csv" << QByteArray()
                                << "„ordner.csv“ ist ein Ordner, kein Datenexport von Talvenor.";
    }

    void badFilesChangeNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir dir;
        if (name == "ordner.csv")
            QVERIFY(QDir(dir.path()).mkdir(name));
        else if (!bytes.isEmpty())
            writeFile(dir.filePath(name), bytes);
        Window w;
        w.click("BitBtn1");
        w.enterFreshMassExample();
        // Taken with the example entered, so a load that cleared or overwrote entries before
        // refusing the file would change the snapshot.
        const QStringList before = snapshot(w);
        w.main->openExport(dir.filePath(name));
        QCOMPARE(w.reporter.messages, QStringList{message});
        QCOMPARE(snapshot(w), before);
        QCOMPARE(w.main->visiblePanel(), Panel::Frischmasse);
    }

    void aDroppedFileIsLoaded()
    {
        QTemporaryDir dir;
        Window w;
        w.click("BBKorn");
        w.enterGrainExample();
        const QString path = exportTo(w, dir, "D_Korn.csv");
        // The panel is cleared and left, so both the values and the switch back to it have to come
        // from the drop.
        w.click("BB4_Losch");
        w.click("BBErnte");

        QMimeData mime;
        // The events hold only a pointer to this object, so it must live until both have been
        // handled.
        mime.setUrls({QUrl::fromLocalFile(path)});
        QWidget* target = w.field("E1_frisch");  // over a field: the window takes it
        const QPoint at = target->mapTo(w.main.get(), QPoint(5, 5));
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.main.get(), &enter);
        // Qt delivers a drop only where the drag was accepted before, so an ignored enter event
        // would make the drop below meaningless for a real user.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.main.get(), &drop);
        QCOMPARE(w.main->visiblePanel(), Panel::Kornertrag);
        QCOMPARE(w.field("E4_1_1")->text(), QString("280"));
        // The events above go straight to the window, whatever lies under the pointer. A QLineEdit
        // accepts drops by default and would take a real one itself, so this has to be switched
        // off for the window to get it.
        QVERIFY(!w.field("E1_frisch")->acceptDrops());
    }

    void qtTextsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("undo");
        QTest::newRow("German") << "de_DE"
                                << "Speichern"
                                << "Abbrechen"
                                << "Dateiname:"
                                << "Rückgängig";
        QTest::newRow("C") << "C"
                           << "Save"
                           << "Cancel"
                           << "File name:"
                           << "Undo";
    }

    void qtTextsFollowTheLanguage()
    {
        QFETCH(QString, locale);
        // Must come before the dialog and the menu are made, because they take their texts when
        // they are built.
        installQtTranslations(*qApp, QLocale(locale));
        QFileDialog dialog(nullptr, QStringLiteral("Datenexport (csv)"));
        // A native dialog would have no Qt buttons or labels for the searches below to find.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        QStringList buttons;
        for (QAbstractButton* b : dialog.findChild<QDialogButtonBox*>()->buttons())
            buttons << withoutMnemonic(b->text());
        QStringList labels;
        for (QLabel* l : dialog.findChildren<QLabel*>())
            labels << withoutMnemonic(l->text());
        QLineEdit field;
        // The caller owns this menu. It is declared after the field, so it is destroyed first,
        // while its parent still exists.
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        const QString firstEntry = withoutMnemonic(menu->actions().constFirst()->text());
        // Comes before the checks because a failing check returns from the function at once, which
        // would leave the translators installed for the next row.
        removeQtTranslations();

        QFETCH(QString, save);
        QFETCH(QString, cancel);
        QFETCH(QString, fileName);
        QFETCH(QString, undo);
        QVERIFY2(buttons.contains(save) && buttons.contains(cancel), qPrintable(buttons.join(',')));
        QVERIFY2(labels.contains(fileName), qPrintable(labels.join(',')));
        QCOMPARE(firstEntry, undo);
    }

    void aMissingTranslationIsNoFailure()
    {
        QVERIFY(!installQtTranslations(*qApp, QLocale("de_DE"), QStringLiteral("/nonexistent")));
        // A failed load must not leave an unused translator on the application. The count of 0
        // also relies on the rows before having removed theirs.
        QCOMPARE(qApp->findChildren<QTranslator*>().size(), 0);
    }
};

QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
