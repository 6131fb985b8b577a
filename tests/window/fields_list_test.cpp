// The field list of an advisor with many fields, used by the keyboard: the
// search has the keys when the window opens and narrows the list at each key,
// the arrow and Enter keys go on from there, the order is chosen, and the
// day the target is reached stands in its column.

#include "app/field_book.h"
#include "fields_fixture.h"
#include "support/sample_examples.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include <functional>
#include <vector>

using namespace talvenor;
using namespace talvenor::testing;

namespace {

// A records' file made here, and the fields' window over it on its own.
struct ListFixture {
    QTemporaryDir data;
    CollectingReporter reporter;
    ScriptedDialog dialog;
    ScriptedFieldDialogs fieldDialogs;
    std::unique_ptr<FieldBook> book;
    std::unique_ptr<FieldsWindow> window;

    explicit ListFixture(const std::function<void(Records&)>& fill)
    {
        std::uint64_t next = 11;
        Records records([&next] { return next++ * 0x9E3779B97F4A7C15ull; });
        fill(records);
        const QString file = data.filePath("felder.sqlite");
        SqliteStore(file.toStdString()).putAll(records.allFields(), records.allSamples());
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
    QLineEdit* search() const { return window->findChild<QLineEdit*>("FL_Suche"); }
    QTreeWidget* list() const { return tree(window.get(), "FL_Felder"); }
    QLabel* noMatch() const { return window->findChild<QLabel*>("FL_KeinTreffer"); }
    QStringList names() const { return column(list(), 0); }
};

}  // namespace

class FieldsListTest : public QObject {
    Q_OBJECT

private slots:
    // With a thousand fields, "Feld 500" is three keys away: each key
    // narrows the list to the names that hold what is typed, in the order
    // of their numbers; Down goes into the list, Enter opens the field.
    void aThousandFieldsNarrowAsOneTypes()
    {
        std::string field500;
        ListFixture w([&](Records& r) {
            for (int i = 1; i <= 1000; ++i) {
                const std::string id =
                    r.addField({.name = "Feld " + std::to_string(i), .variety = i % 2 ? "Amaroc" : "Benedictio"});
                if (i == 500)
                    field500 = id;
            }
            r.saveSample(dryMatterSample(field500, {2026, 8, 28}, 29));
        });
        QCOMPARE(QApplication::focusWidget(), w.search());
        QCOMPARE(w.list()->topLevelItemCount(), 1000);
        QCOMPARE(w.names().mid(0, 3), (QStringList{"Feld 1", "Feld 2", "Feld 3"}));
        QCOMPARE(w.names().constLast(), QStringLiteral("Feld 1000"));

        // Typed into whatever has the focus, as a user types.
        const auto typed = [&](const QString& keys) {
            for (const QChar key : keys)
                QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
        };
        const auto numbered = [](const std::function<bool(int)>& keep) {
            QStringList names;
            for (int i = 1; i <= 1000; ++i)
                if (keep(i))
                    names << QStringLiteral("Feld %1").arg(i);
            return names;
        };
        QString sofar;
        for (const QChar key : QStringLiteral("500")) {
            typed(key);
            sofar += key;
            QCOMPARE(w.search()->text(), sofar);
            QCOMPARE(w.names(), numbered([&](int i) { return QString::number(i).contains(sofar); }));
        }
        QCOMPARE(w.names(), QStringList{"Feld 500"});
        QCOMPARE(w.window->chosenField(), QString::fromStdString(field500));

        QTest::keyClick(w.search(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), w.list());
        QCOMPARE(w.list()->currentItem()->text(0), QStringLiteral("Feld 500"));
        QTest::keyClick(w.list(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), tree(w.window.get(), "FL_Proben"));
        QCOMPARE(column(tree(w.window.get(), "FL_Proben"), 0), QStringList{"28.08.2026"});

        // Ctrl+F from anywhere: the search again, its text chosen to be typed over.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), w.search());
        QCOMPARE(w.search()->selectedText(), QStringLiteral("500"));
        // Enter in the search opens the field it found, as in the list.
        QTest::keyClick(w.search(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(), tree(w.window.get(), "FL_Proben"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        // The words in any case and order, the variety's among them.
        typed("BENEDICTIO 99");
        QCOMPARE(w.names(), numbered([](int i) { return i % 2 == 0 && QString::number(i).contains("99"); }));
        QVERIFY(!w.noMatch()->isVisible());

        // None matches: said in the list's place; Down stays in the search.
        typed("x");
        QVERIFY(w.names().isEmpty());
        QVERIFY(!w.list()->isVisible());
        QVERIFY(w.noMatch()->isVisible());
        QCOMPARE(w.noMatch()->text(), QStringLiteral("Kein Feld passt zur Suche."));
        QVERIFY(!w.window->findChild<QLabel*>("FL_KeineFelder")->isVisible());
        QTest::keyClick(w.search(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), w.search());
        QTest::keyClick(w.search(), Qt::Key_Backspace);
        QVERIFY(w.list()->isVisible());
        QVERIFY(!w.noMatch()->isVisible());
        QTest::keyClick(w.search(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w.search(), Qt::Key_Delete);
        QCOMPARE(w.list()->topLevelItemCount(), 1000);
        QVERIFY(w.reporter.messages.isEmpty());
    }

    // The order chosen by the keyboard, the search keeping it; the
    // target's day in its column, moving with the target.
    void theOrderIsChosenAndTheTargetDayShown()
    {
        ListFixture w([](Records& r) {
            const std::string early = r.addField({.name = "Früh"});
            const std::string middle = r.addField({.name = "Mittel"});
            const std::string late = r.addField({.name = "Spät"});
            r.addField({.name = "Ohne"});
            r.saveSample(dryMatterSample(early, {2026, 8, 28}, 33));
            r.saveSample(dryMatterSample(middle, {2026, 8, 20}, 27));
            r.saveSample(dryMatterSample(middle, {2026, 9, 1}, 30));
            r.saveSample(dryMatterSample(late, {2026, 9, 1}, 25));
        });
        auto* order = w.window->findChild<QComboBox*>("FL_Sortierung");
        QCOMPARE(order->currentText(), QStringLiteral("Name"));
        QCOMPARE(w.names(), (QStringList{"Früh", "Mittel", "Ohne", "Spät"}));
        QTest::keyClick(w.search(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), order);
        const struct {
            const char* order;
            QStringList names;
        } orders[] = {
            // Ties (the same last day) keep the order by name.
            {"Letzte Probe", {"Mittel", "Spät", "Früh", "Ohne"}},
            {"Ziel-TM erreicht", {"Früh", "Mittel", "Spät", "Ohne"}},
        };
        for (const auto& o : orders) {
            QTest::keyClick(order, Qt::Key_Down);
            QCOMPARE(order->currentText(), QString::fromUtf8(o.order));
            QCOMPARE(w.names(), o.names);
        }
        const QStringList days = column(w.list(), 3);
        QCOMPARE(days.at(0), QStringLiteral("erreicht"));
        for (const int i : {1, 2})
            QVERIFY2(QDate::fromString(days.at(i), "dd.MM.yyyy").isValid(), qPrintable(days.at(i)));
        QVERIFY(QDate::fromString(days.at(1), "dd.MM.yyyy") <= QDate::fromString(days.at(2), "dd.MM.yyyy"));
        QCOMPARE(days.at(3), QString());
        QCOMPARE(w.list()->headerItem()->text(3), QStringLiteral("Ziel-TM am"));

        // The search narrows within the order.
        w.search()->setFocus();
        QTest::keyClicks(w.search(), "t");
        QCOMPARE(w.names(), (QStringList{"Mittel", "Spät"}));

        // A higher target: "Früh" at 33 % has not reached 34 %.
        auto* target = w.window->findChild<QDoubleSpinBox*>("FL_Ziel");
        target->setFocus();
        for (int step = 0; step < 4; ++step)
            QTest::keyClick(target, Qt::Key_Up);
        QCOMPARE(target->value(), 34.0);
        QTest::keyClick(target, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClick(w.search(), Qt::Key_Backspace);
        const QString early = column(w.list(), 3).at(static_cast<int>(w.names().indexOf(QStringLiteral("Früh"))));
        QVERIFY2(early != QStringLiteral("erreicht"), qPrintable(early));
    }
};

QTEST_MAIN(FieldsListTest)
#include "fields_list_test.moc"
