// A field's details typed into their dialog, opened from the fields' window:
// what each box stores in the file, what it refuses and how, the dialog
// open then with everything as typed; the details shown beside the list.

#include "app/field_book.h"
#include "app/field_details_dialog.h"
#include "fields_fixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

using namespace talvenor;
using namespace talvenor::testing;

namespace {

struct DetailsFixture {
    QTemporaryDir data;
    QString file = data.filePath("felder.sqlite");
    CollectingReporter reporter;
    ScriptedDialog dialog;
    ScriptedFieldDialogs fieldDialogs;
    std::string nord;
    std::unique_ptr<FieldBook> book;
    std::unique_ptr<FieldsWindow> window;

    DetailsFixture()
    {
        std::uint64_t next = 3;
        Records records([&next] { return next++ * 0x9E3779B97F4A7C15ull; });
        nord = records.addField({.name = "Nord"});
        records.addField({.name = "Süd"});
        SqliteStore(file.toStdString()).putAll(records.allFields(), {});
        Services services{RegionalSettings::german(), &reporter, &dialog, [] { return CivilDate{2026, 9, 2}; }, {}};
        services.fieldDialogs = &fieldDialogs;
        book = std::make_unique<FieldBook>(
            file.toStdString(), [] { return std::uint64_t{5}; }, openSqliteStore);
        window = std::make_unique<FieldsWindow>(*book, services, [](const std::string&) {});
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the fields' window did not become active");
    }
    Field stored() const { return *fromFile(file).field(nord); }
    // "Feld bearbeiten" clicked: the dialog, shown.
    FieldDetailsDialog* open() const
    {
        QTest::mouseClick(button(window.get(), "FL_Bearbeiten"), Qt::LeftButton);
        auto* d = window->findChild<FieldDetailsDialog*>();
        if (d && !QTest::qWaitForWindowExposed(d))
            qWarning("the dialog was not shown");
        return d;
    }
};

// Clicked into, all chosen, typed over; Enter typed as a line break.
void typeInto(QWidget* box, const QString& text)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    const QStringList lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(box, Qt::Key_Return);
        // One key event per character, as QTest::keyClicks knows ASCII only.
        for (const QChar c : lines.at(i)) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
            QApplication::sendEvent(box, &release);
        }
    }
}

QString textOf(QWidget* box)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->text();
    return qobject_cast<QPlainTextEdit*>(box)->toPlainText();
}

}  // namespace

class FieldDetailsTest : public QObject {
    Q_OBJECT

private slots:
    // Each box typed and saved: the value the file holds, or the refusal
    // below the boxes, the dialog open with what was typed and the file
    // as it was.
    void typedBoxesAreStoredOrRefused()
    {
        DetailsFixture w;
        QCOMPARE(w.window->chosenField(), QString::fromStdString(w.nord));
        const struct {
            const char* box;
            const char* typed;
            const char* refusal;  // none: saved
            std::function<bool(const Field&)> stored;
        } cases[] = {
            {"FD_Reifezahl", "240", nullptr, [](const Field& f) { return f.maturity == 240; }},
            {"FD_Reifezahl", "24", "„Reifezahl (FAO/S)“ muss eine ganze Zahl von 100 bis 999 sein.", {}},
            {"FD_Reifezahl", "2x0", "„Reifezahl (FAO/S)“: „2x0“ ist keine ganze Zahl.", {}},
            {"FD_Aussaat", "1.5.2026", nullptr,
             [](const Field& f) {
                 return f.sown == CivilDate{2026, 5, 1};
             }},
            {"FD_Aussaat", "31.02.2026", "„Aussaat“", {}},
            {"FD_Flaeche", "12,5", nullptr, [](const Field& f) { return f.areaHectares == 12.5; }},
            // A point may be a thousands separator in an area.
            {"FD_Flaeche", "1.200", "„Fläche (ha)“", {}},
            {"FD_Flaeche", "-3", "„Fläche (ha)“", {}},
            {"FD_Breite", "52.1234", nullptr, [](const Field& f) { return f.latitude == 52.1234; }},
            {"FD_Breite", "91", "„Breite (°)“", {}},
            {"FD_Laenge", "-9,87654", nullptr, [](const Field& f) { return f.longitude == -9.87654; }},
            {"FD_Sorte", "  LG 30.215 ", nullptr, [](const Field& f) { return f.variety == "LG 30.215"; }},
            {"FD_Notizen", "Hang\nSteine", nullptr, [](const Field& f) { return f.notes == "Hang\nSteine"; }},
            {"FD_Name", "", "Das Feld braucht einen Namen.", {}},
            {"FD_Name", "Süd", "Ein Feld namens „Süd“ gibt es schon.", {}},
            {"FD_Name", "Nordhang", nullptr, [](const Field& f) { return f.name == "Nordhang"; }},
            // An empty box: the detail no longer given.
            {"FD_Flaeche", "", nullptr, [](const Field& f) { return !f.areaHectares; }},
        };
        for (const auto& c : cases) {
            const QString at = QStringLiteral("%1 = „%2“").arg(c.box, QString::fromUtf8(c.typed));
            const Field before = w.stored();
            FieldDetailsDialog* d = w.open();
            QVERIFY2(d, qPrintable(at));
            auto* box = d->findChild<QWidget*>(c.box);
            QVERIFY2(box, qPrintable(at));
            typeInto(box, QString::fromUtf8(c.typed));
            const FieldBoxes typed = d->boxes();
            QTest::mouseClick(d->findChild<QPushButton*>("FD_Speichern"), Qt::LeftButton);
            if (c.refusal) {
                QVERIFY2(d->isVisible(), qPrintable(at));
                auto* refusal = d->findChild<QLabel*>("FD_Fehler");
                QVERIFY2(refusal->isVisible() && refusal->text().startsWith(QString::fromUtf8(c.refusal)),
                         qPrintable(at + ": " + refusal->text()));
                QVERIFY2(d->boxes() == typed, qPrintable(at));
                QCOMPARE(textOf(box), QString::fromUtf8(c.typed));
                QVERIFY2(w.stored() == before, qPrintable(at));
                QTest::mouseClick(d->findChild<QPushButton*>("FD_Abbrechen"), Qt::LeftButton);
            } else {
                QVERIFY2(!w.window->findChild<FieldDetailsDialog*>() || !d->isVisible(), qPrintable(at));
                const Field after = w.stored();
                QVERIFY2(c.stored(after), qPrintable(at));
                QCOMPARE(w.window->findChild<QLabel*>("FL_Hinweis")->text(),
                         "Angaben zum Feld „" + QString::fromStdString(after.name) + "“ gespeichert.");
            }
            QTRY_VERIFY2(!w.window->findChild<FieldDetailsDialog*>(), qPrintable(at));
        }
        // Saved, the details are shown in the field's view, and the list
        // has the new name, still chosen.
        QCOMPARE(column(tree(w.window.get(), "FL_Felder"), 0), (QStringList{"Nordhang", "Süd"}));
        QCOMPARE(w.window->chosenField(), QString::fromStdString(w.nord));
        QCOMPARE(w.window->findChild<QLabel*>("FL_Angaben")->text(),
                 QStringLiteral("Sorte: LG 30.215 · Reifezahl: 240 · Aussaat: 01.05.2026 · "
                                "Lage: 52,1234° N, 9,87654° W · Notizen: Hang · Steine"));
        QVERIFY(w.reporter.messages.isEmpty());
    }

    // By the keyboard alone: Tab from the list to "Feld bearbeiten", Space;
    // the name box has the keys, Enter saves; boxes left as shown keep
    // the stored value exactly, though it has more digits than they show.
    void theKeyboardAloneEditsAField()
    {
        DetailsFixture w;
        {
            Field precise = w.stored();
            precise.latitude = 52.123456789012345;
            SqliteStore(w.file.toStdString()).putAll({precise}, {});
        }
        tree(w.window.get(), "FL_Felder")->setFocus();
        w.window->refresh();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button(w.window.get(), "FL_Bearbeiten"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        auto* d = w.window->findChild<FieldDetailsDialog*>();
        QVERIFY(d && QTest::qWaitForWindowActive(d));
        QTRY_COMPARE(QApplication::focusWidget(), d->findChild<QLineEdit*>("FD_Name"));
        QCOMPARE(d->boxes().name, "Nord");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClicks(QApplication::focusWidget(), "feld");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!w.window->findChild<FieldDetailsDialog*>());
        QCOMPARE(w.stored().name, "Nordfeld");
        QCOMPARE(w.stored().latitude, 52.123456789012345);
        // Unchanged boxes: saved, nothing to write, no failure.
        QTest::mouseClick(button(w.window.get(), "FL_Bearbeiten"), Qt::LeftButton);
        d = w.window->findChild<FieldDetailsDialog*>();
        QVERIFY(d);
        QTest::mouseClick(d->findChild<QPushButton*>("FD_Speichern"), Qt::LeftButton);
        QTRY_VERIFY(!w.window->findChild<FieldDetailsDialog*>());
        QVERIFY(w.reporter.messages.isEmpty());
    }
};

QTEST_MAIN(FieldDetailsTest)
#include "field_details_test.moc"
