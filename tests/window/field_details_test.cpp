// A field's details typed into their dialog, opened from the fields' window:
// what each box stores in the file, what it refuses and how, the dialog
// open then with everything as typed; the details shown beside the list.

#include "app/field_book.h"
#include "app/field_details_dialog.h"
#include "fields_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <vector>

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
    // below its box, the dialog open with what was typed and the file as
    // it was.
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
                auto* refusal = d->findChild<QLabel*>(QString::fromLatin1(c.box) + "_Fehler");
                QVERIFY2(refusal && refusal->isVisible() && refusal->text().startsWith(QString::fromUtf8(c.refusal)),
                         qPrintable(at + ": " + (refusal ? refusal->text() : QString())));
                QVERIFY2(!d->findChild<QLabel*>("FD_Fehler")->isVisible(), qPrintable(at));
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

    // A refusal is said just below the box it is about, which is marked,
    // described by it and has the focus with its text chosen; the other
    // boxes keep their looks and what was typed. Enter tries again, and
    // the next try clears the old mark; Esc leaves the file as it was.
    void aRefusalIsSaidBesideItsBoxWithTheFocusThere()
    {
        DetailsFixture w;
        const Field before = w.stored();
        FieldDetailsDialog* d = w.open();
        QVERIFY(d);
        const struct {
            const char* box;
            const char* typed;
            const char* refusal;
        } cases[] = {
            {"FD_Name", "Süd", "Ein Feld namens „Süd“ gibt es schon."},
            {"FD_Sorte", "LG\u0007", "„Sorte“ darf keine Steuerzeichen enthalten."},
            {"FD_Reifezahl", "1200", "„Reifezahl (FAO/S)“ muss eine ganze Zahl von 100 bis 999 sein."},
            {"FD_Aussaat", "31.02.2026",
             "„Aussaat“: „31.02.2026“ ist kein Datum; bitte Tag, Monat und Jahr wie 01.05.2026 eingeben."},
            {"FD_Flaeche", "abc", "„Fläche (ha)“: „abc“ ist keine Zahl."},
            {"FD_Breite", "91", "„Breite (°)“ muss zwischen -90 und 90 liegen."},
            {"FD_Laenge", "8,x", "„Länge (°)“: „8,x“ ist keine Zahl."},
            {"FD_Notizen", "nass\u0007",
             "„Notizen“ darf außer Tabulatoren und Zeilenumbrüchen keine Steuerzeichen enthalten."},
        };
        const struct {
            QString name;
            std::string FieldBoxes::*text;
        } boxes[] = {
            {"FD_Name", &FieldBoxes::name},          {"FD_Sorte", &FieldBoxes::variety},
            {"FD_Reifezahl", &FieldBoxes::maturity}, {"FD_Aussaat", &FieldBoxes::sown},
            {"FD_Flaeche", &FieldBoxes::area},       {"FD_Breite", &FieldBoxes::latitude},
            {"FD_Laenge", &FieldBoxes::longitude},   {"FD_Notizen", &FieldBoxes::notes},
        };
        const QColor plainBase = d->findChild<QWidget*>("FD_Name")->palette().color(QPalette::Base);
        const FieldBoxes shown = d->boxes();
        for (const auto& c : cases) {
            const QString at = QStringLiteral("%1 = „%2“").arg(c.box, QString::fromUtf8(c.typed));
            const QString message = QString::fromUtf8(c.refusal);
            auto* box = d->findChild<QWidget*>(c.box);
            QVERIFY2(box, qPrintable(at));
            // The box before mended as it was shown, so that this one alone is wrong.
            for (const auto& other : boxes)
                if (other.name != c.box && !d->findChild<QLabel*>(other.name + "_Fehler")->isHidden())
                    typeInto(d->findChild<QWidget*>(other.name), QString::fromStdString(shown.*other.text));
            const QString text = QString::fromUtf8(c.typed);
            if (text.contains(QChar(7))) {
                // No key types a control character; a paste brings it along.
                QGuiApplication::clipboard()->setText(text);
                QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                QCOMPARE(textOf(box), text);
            } else {
                typeInto(box, text);
            }
            const FieldBoxes typed = d->boxes();
            QTest::mouseClick(d->findChild<QPushButton*>("FD_Speichern"), Qt::LeftButton);
            QVERIFY2(d->isVisible(), qPrintable(at));
            QCOMPARE(d->boxes(), typed);
            auto* said = d->findChild<QLabel*>(QString::fromLatin1(c.box) + "_Fehler");
            QVERIFY2(said && said->isVisible(), qPrintable(at));
            QCOMPARE(said->text(), message);
            // Just below the box, in its column.
            const QRect boxAt(box->mapTo(d, QPoint(0, 0)), box->size());
            const QRect saidAt(said->mapTo(d, QPoint(0, 0)), said->size());
            QVERIFY2(saidAt.top() >= boxAt.bottom() && saidAt.top() - boxAt.bottom() < 16, qPrintable(at));
            QCOMPARE(saidAt.left(), boxAt.left());
            QCOMPARE(box->accessibleDescription(), message);
            QCOMPARE(box->toolTip(), message);
            QVERIFY2(box->palette().color(QPalette::Base) != plainBase, qPrintable(at));
            QTRY_COMPARE(QApplication::focusWidget(), box);
            if (auto* line = qobject_cast<QLineEdit*>(box))
                QCOMPARE(line->selectedText(), line->text());
            else
                QCOMPARE(qobject_cast<QPlainTextEdit*>(box)->textCursor().selectedText(), textOf(box));
            // Every other box unmarked, the line below all of them unused.
            QVERIFY2(!d->findChild<QLabel*>("FD_Fehler")->isVisible(), qPrintable(at));
            for (const auto& other : boxes)
                if (other.name != c.box) {
                    auto* o = d->findChild<QWidget*>(other.name);
                    const QString where = at + " " + other.name;
                    QVERIFY2(!d->findChild<QLabel*>(other.name + "_Fehler")->isVisible(), qPrintable(where));
                    QVERIFY2(o->accessibleDescription().isEmpty(), qPrintable(where));
                    QCOMPARE(o->palette().color(QPalette::Base), plainBase);
                }
            QVERIFY2(w.stored() == before, qPrintable(at));
        }
        // Enter in a marked one-line box tries again: still refused, still
        // there. Typed anew and mended, Enter saves.
        auto* area = d->findChild<QLineEdit*>("FD_Flaeche");
        typeInto(area, QStringLiteral("abc"));
        typeInto(d->findChild<QWidget*>("FD_Notizen"), QString::fromStdString(shown.notes));
        QTest::keyClick(area, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), area);
        QVERIFY(d->isVisible());
        QVERIFY(d->findChild<QLabel*>("FD_Flaeche_Fehler")->isVisible());
        QVERIFY(!d->findChild<QLabel*>("FD_Notizen_Fehler")->isVisible());
        QVERIFY(d->findChild<QWidget*>("FD_Notizen")->accessibleDescription().isEmpty());
        // Esc leaves it all as it was.
        QTest::keyClick(area, Qt::Key_Escape);
        QTRY_VERIFY(!w.window->findChild<FieldDetailsDialog*>());
        QVERIFY(w.stored() == before);

        d = w.open();
        QVERIFY(d);
        area = d->findChild<QLineEdit*>("FD_Flaeche");
        typeInto(area, QStringLiteral("0"));
        QTest::keyClick(area, Qt::Key_Return);
        QTRY_VERIFY(d->findChild<QLabel*>("FD_Flaeche_Fehler")->isVisible());
        QCOMPARE(area->selectedText(), QStringLiteral("0"));
        // The chosen text typed over at once.
        QTest::keyClicks(area, "7");
        QCOMPARE(area->text(), QStringLiteral("7"));
        QTest::keyClick(area, Qt::Key_Return);
        QTRY_VERIFY(!w.window->findChild<FieldDetailsDialog*>());
        QCOMPARE(w.stored().areaHectares, 7.0);
        QVERIFY(w.reporter.messages.isEmpty());
    }

    // A refusal about no one box (the file's, say) is said below all the
    // boxes, none marked; one about a box the next try moves there.
    void aRefusalAboutNoBoxIsSaidBelowThemAll()
    {
        std::vector<Failure> answers = {{"Die Datei ist schreibgeschützt.", ""}, {"Zu viel.", "area"}};
        FieldDetailsDialog d(FieldBoxes{.name = "Nord"}, [&](const FieldBoxes&) -> std::optional<Failure> {
            if (answers.empty())
                return std::nullopt;
            const Failure next = answers.front();
            answers.erase(answers.begin());
            return next;
        });
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto* all = d.findChild<QLabel*>("FD_Fehler");
        auto* area = d.findChild<QLineEdit*>("FD_Flaeche");
        const QList<QLineEdit*> lines = d.findChildren<QLineEdit*>();
        const auto marked = [&] {
            QStringList names;
            for (QLabel* label : d.findChildren<QLabel*>())
                if (label->objectName().endsWith("_Fehler") && label != all && label->isVisible())
                    names << label->objectName();
            for (QLineEdit* line : lines)
                if (!line->accessibleDescription().isEmpty())
                    names << line->objectName();
            return names;
        };
        QTest::keyClick(d.findChild<QLineEdit*>("FD_Name"), Qt::Key_Return);
        QVERIFY(d.isVisible());
        QVERIFY(all->isVisible());
        QCOMPARE(all->text(), QStringLiteral("Die Datei ist schreibgeschützt."));
        QCOMPARE(marked(), QStringList());

        QTest::keyClick(d.findChild<QLineEdit*>("FD_Name"), Qt::Key_Return);
        QVERIFY(!all->isVisible());
        QCOMPARE(marked(), (QStringList{"FD_Flaeche_Fehler", "FD_Flaeche"}));
        QTRY_COMPARE(QApplication::focusWidget(), area);

        QTest::keyClick(area, Qt::Key_Return);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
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
