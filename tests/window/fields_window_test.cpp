// The fields' window and its neighbours as a user meets them: names from
// other devices shown as written, Esc, the window in front after its own
// dialogs, lists that follow another window's saves, and an archive that
// is no file.

#include "app/field_book.h"
#include "records/records_store.h"
#include "app/system_services.h"
#include "fields_fixture.h"

#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QFileDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>
#include <new>
#include <sqlite3.h>
#include <stdexcept>
#include <utility>
#include <sys/stat.h>

using namespace talvenor;
using namespace talvenor::testing;

namespace {
const QString linkName = QStringLiteral("<a href=\"http://evil.example\">Nord</a>");
const QString headingName = QStringLiteral("<h1 style=color:red>GELÖSCHT</h1>");

QLabel* notice(FieldsWindow* fields)
{
    return fields->findChild<QLabel*>("FL_Hinweis");
}

// Brings a window to the front as a click on it would.
void activate(QWidget* window)
{
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        qWarning("%s did not become active", qPrintable(window->objectName()));
}
}  // namespace

class FieldsWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Markup in a field's name is text: no link, no heading, in the main
    // window's hint, the list, the fields' notice and the message box.
    void namesAreShownAsWritten()
    {
        QTemporaryDir data;
        FieldsFixture w(data.filePath("felder.sqlite"));
        w.enterFreshMassExample();
        w.saveAs(linkName);
        QLabel* hint = w.label("P_Hinweis");
        QCOMPARE(hint->textFormat(), Qt::PlainText);
        QCOMPARE(hint->text(), "Probe vom 20.08.2026 im Feld „" + linkName + "“ gespeichert.");
        // Qt reads a tooltip that looks like markup as markup: it comes escaped.
        QVERIFY2(hint->toolTip().contains("&lt;a") && !hint->toolTip().contains("<a"), qPrintable(hint->toolTip()));

        FieldsWindow* fields = w.openFields();
        QCOMPARE(column(tree(fields, "FL_Felder"), 0), QStringList{linkName});
        w.fieldDialogs.field = headingName;
        QTest::mouseClick(button(fields, "FL_Verschieben"), Qt::LeftButton);
        QCOMPARE(notice(fields)->textFormat(), Qt::PlainText);
        QCOMPARE(notice(fields)->text(), "Probe vom 20.08.2026 nach „" + headingName + "“ verschoben.");
        QCOMPARE(column(tree(fields, "FL_Felder"), 0), (QStringList{linkName, headingName}));
        for (QLabel* label : fields->findChildren<QLabel*>())
            QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName() + ": " + label->text()));
        for (QLabel* label : w.main->findChildren<QLabel*>())
            QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName() + ": " + label->text()));

        // The system's message box, as the program shows its failures.
        MessageBoxReporter reporter(fields);
        Qt::TextFormat format = Qt::AutoText;
        QString shown;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            format = box->textFormat();
            shown = box->text();
            box->accept();
        });
        reporter.showError("Das Feld „" + headingName + "“ fehlt.");
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(shown, "Das Feld „" + headingName + "“ fehlt.");
    }

    // A NUL typed into a name would cut it short in every C string on its
    // way: the name is refused with its reason, and no field is made.
    void aNameWithANulIsRefusedWhole()
    {
        QTemporaryDir data;
        FieldsFixture w(data.filePath("felder.sqlite"));
        const QString name = QStringLiteral("A") + QChar(0) + QStringLiteral("Bach");
        QCOMPARE(name.size(), 6);
        w.calculateDryMatter("700", "350");
        w.saveAs(name);
        QCOMPARE(w.reporter.messages,
                 QStringList{QStringLiteral("Der Name des Felds darf keine Steuerzeichen enthalten.")});
        w.saveAs(QStringLiteral("Süd"));
        QCOMPARE(w.fieldDialogs.offered, QStringList{});
        FieldsWindow* fields = w.openFields();
        QCOMPARE(column(tree(fields, "FL_Felder"), 0), QStringList{QStringLiteral("Süd")});
    }

    // Esc closes the window, as it cancels a dialog.
    void escapeClosesTheWindow()
    {
        QTemporaryDir data;
        FieldsFixture w(data.filePath("felder.sqlite"));
        w.calculateDryMatter("700", "350");
        w.saveAs(QStringLiteral("Nord"));
        FieldsWindow* fields = w.openFields();
        for (const char* name : {"FL_Felder", "FL_Proben", "FL_Berater"}) {
            w.click("BB_Felder");  // shown again
            QVERIFY(fields->isVisible());
            auto* control = fields->findChild<QWidget*>(name);
            control->setFocus();
            QTest::keyClick(control, Qt::Key_Escape);
            QVERIFY2(!fields->isVisible(), name);
        }
        QVERIFY(w.main->isVisible());
    }

    // Where the window fits the screen it is laid out as a window, as it
    // was before small screens were thought of: no scrolling area, a
    // window's margins, and its least size that of its controls.
    void whereItFitsNothingScrolls()
    {
        QTemporaryDir data;
        FieldsFixture w(data.filePath("felder.sqlite"));
        FieldsWindow* fields = w.openFields();
        QVERIFY(!fields->findChild<QScrollArea*>("FL_Rollbereich"));
        QCOMPARE(tree(fields, "FL_Felder")->parentWidget(), fields);
        const int margin = fields->style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, fields);
        QCOMPARE(fields->layout()->contentsMargins(), QMargins(margin, margin, margin, margin));
        QCOMPARE(fields->minimumSize(), fields->layout()->totalMinimumSize());
        QVERIFY2(fields->minimumWidth() > 400 && fields->minimumHeight() > 300,
                 qPrintable(QStringLiteral("%1x%2").arg(fields->minimumWidth()).arg(fields->minimumHeight())));
        QCOMPARE(fields->size(), QSize(900, 680));
        // The empty list's columns fit their headings, as they always did.
        QTreeWidget* list = tree(fields, "FL_Felder");
        for (int c = 0; c + 1 < list->columnCount(); ++c)
            QCOMPARE(list->columnWidth(c), list->header()->sectionSizeHint(c));
    }

    // The move's dialog closed, the window that asked is in front again,
    // not the main window behind it.
    void afterTheMoveTheWindowIsInFront()
    {
        QTemporaryDir data;
        FieldsFixture w(data.filePath("felder.sqlite"));
        w.calculateDryMatter("700", "350");
        w.saveAs(QStringLiteral("Nord"));
        FieldsWindow* fields = w.openFields();
        activate(w.main.get());  // where a dialog of the main window's leaves the focus
        w.fieldDialogs.field = QStringLiteral("Süd");
        QTest::mouseClick(button(fields, "FL_Verschieben"), Qt::LeftButton);
        QCOMPARE(notice(fields)->text(), QStringLiteral("Probe vom 20.08.2026 nach „Süd“ verschoben."));
        QVERIFY(QTest::qWaitForWindowActive(fields));
        QCOMPARE(QApplication::activeWindow(), fields);
    }

    // The system's own dialogs and box, answered as they come up: each one
    // stands over the fields' window, the box too though it follows a
    // dialog just closed, when no window is active; and the fields' window
    // is in front after each, not the main window.
    void dialogsAndBoxesStandOverTheFieldsWindow()
    {
        QTemporaryDir data;
        FieldsFixture w(data.filePath("felder.sqlite"));
        w.calculateDryMatter("700", "350");
        w.saveAs(QStringLiteral("Nord"));
        QCOMPARE(::mkfifo(QFile::encodeName(data.filePath("pipe.json")).constData(), 0600), 0);
        MessageBoxReporter reporter(w.main.get());
        FileSaveDialog save(w.main.get());
        SystemFieldDialogs dialogs(w.main.get());
        Services services{RegionalSettings::german(), &reporter, &save, [] { return CivilDate{2026, 8, 20}; }, {}};
        services.fieldDialogs = &dialogs;
        FieldBook book(
            data.filePath("felder.sqlite").toStdString(), [] { return std::uint64_t{3}; }, openSqliteStore);
        FieldsWindow fields(book, services, [](const std::string&) {});
        fields.show();
        activate(&fields);

        QStringList met;  // each modal window met: its class and the window it stands over
        QTimer answer;
        answer.setInterval(10);
        connect(&answer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            const bool seen = !met.isEmpty() && met.constLast().startsWith(modal->metaObject()->className());
            // A file dialog is answered at each tick while it stands, and met
            // once: its answer may pass unheard.
            auto* open = qobject_cast<QFileDialog*>(modal);
            if (seen && !open)
                return;
            if (!seen)
                met << QString::fromLatin1(modal->metaObject()->className()) + " over " +
                           (modal->parentWidget() ? modal->parentWidget()->objectName() : QStringLiteral("none"));
            if (open) {
                // Typed as a person would: selectFile leaves the name box as
                // it is once that box has the focus, which it may have by the
                // first tick on a loaded machine, and the dialog then takes
                // its folder for the answer and stays.
                auto* name = open->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->setText(data.filePath("pipe.json"));
                QMetaObject::invokeMethod(open, "accept");
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                box->accept();
            } else if (auto* names = modal->findChild<QComboBox*>("SD_Feldname")) {
                names->setCurrentText(QStringLiteral("Süd"));
                static_cast<QDialog*>(modal)->accept();
            } else {
                static_cast<QDialog*>(modal)->reject();
            }
        });
        answer.start();
        QTest::mouseClick(button(&fields, "FL_Verschieben"), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowActive(&fields));
        QCOMPARE(QApplication::activeWindow(), &fields);
        QCOMPARE(notice(&fields)->text(), QStringLiteral("Probe vom 20.08.2026 nach „Süd“ verschoben."));
        met << QStringLiteral("-");  // the next dialog may be of the same kind
        QTest::mouseClick(button(&fields, "FL_ArchivImport"), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowActive(&fields));
        QCOMPARE(QApplication::activeWindow(), &fields);
        answer.stop();
        QCOMPARE(met, (QStringList{"talvenor::SampleDialog over F_Felder", "-", "QFileDialog over F_Felder",
                                   "QMessageBox over F_Felder"}));
    }

    // Two windows over one file, each with its own store: what the second
    // saves shows in the first's open lists when it comes to the front,
    // with its field still chosen and the focus where it was.
    void openListsFollowAnotherWindowsSaves()
    {
        QTemporaryDir data;
        const QString file = data.filePath("felder.sqlite");
        FieldsFixture first(file, 1);
        first.calculateDryMatter("700", "350");
        first.saveAs(QStringLiteral("Nord"));
        first.saveAs(QStringLiteral("Süd"));
        FieldsWindow* fields = first.openFields();
        QTreeWidget* list = tree(fields, "FL_Felder");
        chooseRow(list, QStringLiteral("Süd"));
        list->setFocus();

        FieldsFixture second(file, 2);
        second.today = {2026, 8, 27};
        second.calculateDryMatter("700", "360");
        second.saveAs(QStringLiteral("Süd"));
        second.saveAs(QStringLiteral("West"));
        QVERIFY(second.reporter.messages.isEmpty());

        // A dialog of its own open: the act waiting on it keeps the lists
        // as they were until it is answered.
        QDialog asking(fields);
        asking.setModal(true);
        asking.show();
        QVERIFY(QTest::qWaitForWindowActive(&asking));
        QCoreApplication::processEvents();
        QCOMPARE(column(list, 0), (QStringList{"Nord", "Süd"}));
        asking.close();

        // Brought to the front, not some seconds later.
        activate(fields);
        QCoreApplication::processEvents();
        QCOMPARE(column(list, 0), (QStringList{"Nord", "Süd", "West"}));
        QCOMPARE(list->currentItem()->text(0), QStringLiteral("Süd"));
        QCOMPARE(column(tree(fields, "FL_Proben"), 0), (QStringList{"20.08.2026", "27.08.2026"}));
        QCOMPARE(fields->focusWidget(), list);
        QVERIFY(first.reporter.messages.isEmpty());
    }

    // Built again for another window's save, the fields' list stays where
    // it was scrolled to, with the width the user gave its first column.
    void aRefreshKeepsTheListsScrollAndColumns()
    {
        QTemporaryDir data;
        const std::string file = data.filePath("felder.sqlite").toStdString();
        std::uint64_t next = 1;
        Records records([&next] { return next++; });
        const auto addField = [&](SqliteStore& store, const std::string& name) {
            Field field;
            field.name = name;
            store.putField(*records.field(records.addField(field)));
        };
        {
            SqliteStore store(file);
            for (int i = 10; i < 70; ++i)
                addField(store, "Feld " + std::to_string(i));
        }
        FieldsFixture w(data.filePath("felder.sqlite"));
        FieldsWindow* fields = w.openFields();
        QTreeWidget* list = tree(fields, "FL_Felder");
        QCOMPARE(list->topLevelItemCount(), 60);
        QScrollBar* bar = list->verticalScrollBar();
        QVERIFY(bar->maximum() > 10);
        bar->setValue(bar->maximum() / 2);
        const int scrolled = bar->value();
        list->setColumnWidth(0, 300);
        activate(w.main.get());

        SqliteStore other(file);
        addField(other, "Feld 70");
        activate(fields);
        QCoreApplication::processEvents();
        QCOMPARE(list->topLevelItemCount(), 61);
        QCOMPARE(bar->value(), scrolled);
        QCOMPARE(list->columnWidth(0), 300);
    }

    // A refresh nobody asked for that meets a file it cannot read shows no
    // box over whatever the user is doing: the notice line names it.
    void aFailedRefreshOnItsOwnIsANoticeNotABox()
    {
        QTemporaryDir data;
        const QString file = data.filePath("felder.sqlite");
        FieldsFixture w(file);
        w.calculateDryMatter("700", "350");
        w.saveAs(QStringLiteral("Nord"));
        FieldsWindow* fields = w.openFields();
        activate(w.main.get());
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "ALTER TABLE fields RENAME TO gone", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        activate(fields);
        QCoreApplication::processEvents();
        QCOMPARE(w.reporter.messages, QStringList{});
        QVERIFY2(notice(fields)->isVisible() && notice(fields)->text().startsWith(QStringLiteral("Die Felddatenbank")),
                 qPrintable(notice(fields)->text()));
    }

    // A click in the lists reads what another window saved: the fields'
    // list is built again from it too, not left as it was for good.
    void aClickThatReadsAnotherWindowsSavesRefreshesTheList()
    {
        QTemporaryDir data;
        const QString file = data.filePath("felder.sqlite");
        FieldsFixture first(file, 1);
        first.calculateDryMatter("700", "350");
        first.saveAs(QStringLiteral("Nord"));
        first.saveAs(QStringLiteral("Süd"));
        FieldsWindow* fields = first.openFields();
        QTreeWidget* list = tree(fields, "FL_Felder");
        activate(fields);

        FieldsFixture second(file, 2);
        second.calculateDryMatter("700", "360");
        second.saveAs(QStringLiteral("West"));
        QVERIFY(second.reporter.messages.isEmpty());

        chooseRow(list, QStringLiteral("Nord"));
        QCoreApplication::processEvents();
        QCOMPARE(column(list, 0), (QStringList{"Nord", "Süd", "West"}));
        QCOMPARE(list->currentItem()->text(0), QStringLiteral("Nord"));
        QVERIFY(first.reporter.messages.isEmpty());
    }

    // A folder or a FIFO chosen as the archive is named for what it is,
    // and the import does not wait on the FIFO.
    void anArchiveThatIsNoFileIsNamed()
    {
        QTemporaryDir data;
        FieldsFixture w(data.filePath("felder.sqlite"));
        w.calculateDryMatter("700", "350");
        w.saveAs(QStringLiteral("Nord"));
        FieldsWindow* fields = w.openFields();
        QVERIFY(QDir(data.path()).mkdir("ordner.json"));
        QCOMPARE(::mkfifo(QFile::encodeName(data.filePath("pipe.json")).constData(), 0600), 0);
        w.fieldDialogs.archive = data.filePath("ordner.json");
        QTest::mouseClick(button(fields, "FL_ArchivImport"), Qt::LeftButton);
        w.fieldDialogs.archive = data.filePath("pipe.json");
        QTest::mouseClick(button(fields, "FL_ArchivImport"), Qt::LeftButton);
        QCOMPARE(w.reporter.messages, (QStringList{"„ordner.json“ ist ein Ordner, kein Archiv von Talvenor.",
                                                   "„pipe.json“ ist eine Pipe (FIFO), kein Archiv von Talvenor."}));
        QCOMPARE(column(tree(fields, "FL_Felder"), 0), QStringList{"Nord"});
    }

    // Whatever a store's write throws, the window says it in German and
    // goes on: nothing but a Failure may reach Qt's event loop. The record
    // refused is not shown, as the file does not hold it.
    void aWriteThatThrowsAnythingIsSaidAndTheProgramGoesOn()
    {
        const std::function<void()> throws[] = {
            [] { throw std::bad_alloc(); },
            [] { throw std::runtime_error("disk I/O"); },
            [] { throw 42; },
        };
        for (const auto& fail : throws) {
            QTemporaryDir data;
            auto failNext = std::make_shared<bool>(true);
            FieldsFixture w(data.filePath("felder.sqlite"), 7, [failNext, fail](const std::string& path) {
                struct Failing final : RecordsStore {
                    std::unique_ptr<RecordsStore> real;
                    std::shared_ptr<bool> failNext;
                    std::function<void()> fail;
                    std::int64_t dataVersion() const override { return real->dataVersion(); }
                    std::vector<UnreadableRecord> load(Records& records) const override { return real->load(records); }
                    std::vector<std::string> loadWeather() const override { return real->loadWeather(); }
                    void putAll(const std::vector<Field>& fields, const std::vector<Sample>& samples,
                                const std::vector<StoredWeather>& weather) override
                    {
                        if (std::exchange(*failNext, false))
                            fail();
                        real->putAll(fields, samples, weather);
                    }
                    void removeSample(const std::string& id) override { real->removeSample(id); }
                };
                auto store = std::make_unique<Failing>();
                store->real = openSqliteStore(path);
                store->failNext = failNext;
                store->fail = fail;
                return store;
            });
            w.calculateDryMatter("700", "350");
            w.saveAs(QStringLiteral("Nord"));
            QCOMPARE(w.reporter.messages,
                     QStringList{"Die Felder und Proben konnten nicht geändert werden: Ein unerwarteter Fehler ist "
                                 "aufgetreten."});
            w.saveAs(QStringLiteral("Süd"));
            QCOMPARE(w.reporter.messages.size(), 1);
            FieldsWindow* fields = w.openFields();
            QVERIFY(fields);
            QCOMPARE(column(tree(fields, "FL_Felder"), 0), QStringList{"Süd"});
        }
    }
};

QTEST_MAIN(FieldsWindowTest)
#include "fields_window_test.moc"
