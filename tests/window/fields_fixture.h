#pragma once

// The window over a records' file of its own, for the field's view's tests:
// the field dialogs answered from a script, a clock the test sets, ids from
// a fixed seed, and readers of the view's lists and of the file.

#include "app/fields_window.h"
#include "records/records.h"
#include "records/sqlite_store.h"
#include "window_fixture.h"

#include <QPushButton>
#include <QTreeWidget>

#include <memory>
#include <random>

namespace talvenor::testing {

// Answers the field's view's questions from a script and notes them.
class ScriptedFieldDialogs : public FieldDialogs {
public:
    std::optional<QString> chooseField(const QString& title, const QString& prompt, const QStringList& names,
                                       const QString& current) override
    {
        asked << title + " | " + prompt;
        offered = names;
        proposed = current;
        return field;
    }
    std::optional<QList<int>> chooseFields(const QString& title, const QString& prompt,
                                           const QStringList& names) override
    {
        asked << title + " | " + prompt;
        offered = names;
        return seasonFields;
    }
    std::optional<QString> askForArchive() override { return archive; }
    std::optional<QString> askForWeather() override { return weather; }

    std::optional<QString> field;  // nullopt: the user cancels
    std::optional<QString> archive;
    std::optional<QString> weather;
    std::optional<QList<int>> seasonFields = QList<int>{0, 1};
    QStringList asked;
    QStringList offered;
    QString proposed;
};

// A window over a records' file in a folder of its own, with a clock the
// test sets and ids from a fixed seed.
struct FieldsFixture {
    CollectingReporter reporter;
    ScriptedDialog dialog;
    ScriptedFieldDialogs fieldDialogs;
    CivilDate today{2026, 8, 20};
    std::unique_ptr<TF_Main> main;

    // The store is linked in; the program's own module is store_module_test's.
    explicit FieldsFixture(const QString& recordsFile, std::uint64_t seed = 7,
                           RecordsStoreOpener openStore = openSqliteStore)
    {
        auto engine = std::make_shared<std::mt19937_64>(seed);
        Services services{RegionalSettings::german(), &reporter, &dialog, [this] { return today; }, {}};
        services.recordsFile = recordsFile.toStdString();
        services.openStore = std::move(openStore);
        services.fieldDialogs = &fieldDialogs;
        services.random = [engine] { return (*engine)(); };
        main = std::make_unique<TF_Main>(services);
        main->show();
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main.get()))
            qWarning("the main window did not become active");
    }

    QWidget* widget(const QString& name) const { return main->controls().widget(name); }
    QLabel* label(const QString& name) const { return main->findChild<QLabel*>(name); }
    void click(const QString& name) const { QTest::mouseClick(main->controls().button(name), Qt::LeftButton); }
    void type(const QString& name, const QString& text) const
    {
        QLineEdit* f = main->controls().field(name);
        f->setFocus();
        f->selectAll();
        QTest::keyClicks(f, text);
    }
    void enterFreshMassExample() const
    {
        click("BitBtn1");
        for (const ExampleWeight& w : freshMassExample)
            main->controls()
                .field(QStringLiteral("E2_%1_%2").arg(w.plant).arg(w.column))
                ->setText(QString::fromLatin1(w.grams));
        click("BB2_Berechnen");
    }
    // A harvest-date sample: gross fresh and dry weight on a tray.
    void calculateDryMatter(const QString& fresh, const QString& dry) const
    {
        click("BBErnte");
        type("E1_frisch", fresh);
        type("E1_trocken", dry);
        type("E1_leer", "210");
        click("BB1_Berechnen");
    }
    void saveAs(const QString& field)
    {
        fieldDialogs.field = field;
        click("BB_Probe");
    }
    FieldsWindow* openFields() const
    {
        click("BB_Felder");
        FieldsWindow* fields = main->fieldsWindow();
        if (fields && !QTest::qWaitForWindowExposed(fields))
            qWarning("the fields' window was not shown");
        return fields;
    }
};

inline QPushButton* button(QWidget* window, const QString& name)
{
    return window->findChild<QPushButton*>(name);
}

inline QTreeWidget* tree(QWidget* window, const QString& name)
{
    return window->findChild<QTreeWidget*>(name);
}

inline QStringList column(QTreeWidget* list, int c)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(c);
    return texts;
}

// Clicks the row whose first column says text, where it is on the screen.
inline void chooseRow(QTreeWidget* list, const QString& text)
{
    const QList<QTreeWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    const QRect row = list->visualItemRect(found.constFirst());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QCOMPARE(list->currentItem(), found.constFirst());
}

// What the file holds, read by a store of its own as the next start would.
inline Records fromFile(const QString& path)
{
    Records records([] { return std::uint64_t{1}; });
    SqliteStore(path.toStdString()).load(records);
    return records;
}

inline QStringList fieldNames(const Records& records)
{
    QStringList names;
    for (const FieldSummary& f : records.fieldsWithLastSample())
        names << QString::fromStdString(f.field.name);
    return names;
}

}  // namespace talvenor::testing
