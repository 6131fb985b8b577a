// The records' store as the program reaches it: SQLite in a module of its
// own, loaded at the first use of the fields. This test links neither the
// store nor libsqlite3, as the program does not: what it maps, the module
// brought. A module that is missing, cannot be loaded or belongs to another
// build is named in German, and the calculators go on as they were.

#include "app/store_module.h"
#include "fields_fixture.h"

#include <QFile>
#include <QTemporaryDir>

using namespace talvenor;
using namespace talvenor::testing;

namespace {

const QString moduleFile = QStringLiteral(TALVENOR_STORE_MODULE_FILE);

// Whether a file whose name holds `part` is mapped into this process.
bool mapped(const QByteArray& part)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("/proc/self/maps cannot be read");
    return maps.readAll().contains(part);
}

// The harvest-date panel calculated, as a grower leaves it before "Felder".
struct Entered {
    QString fresh, dry, share;
};

Entered entered(const FieldsFixture& w)
{
    const Controls& c = w.main->controls();
    return {c.field(QStringLiteral("E1_frisch"))->text(), c.field(QStringLiteral("E1_trocken"))->text(),
            c.result(QStringLiteral("P1_Ergebnis3"))->text()};
}

}  // namespace

class StoreModuleTest : public QObject {
    Q_OBJECT

private slots:
    // Each way the module can fail, through "Felder" and "Probe speichern":
    // the message, no fields' window, nothing written, and the panel as it
    // was, still calculating.
    void aModuleThatCannotBeUsedIsNamed_data()
    {
        QTest::addColumn<QString>("put");  // what the module's folder holds
        QTest::addColumn<int>("problem");
        QTest::newRow("nothing") << QString() << int(StoreModuleProblem::Missing);
        QTest::newRow("no library") << QStringLiteral("text") << int(StoreModuleProblem::Unloadable);
        QTest::newRow("another build's module")
            << QStringLiteral(TALVENOR_OTHER_BUILD_MODULE) << int(StoreModuleProblem::OtherVersion);
        QTest::newRow("a library lacking a symbol it needs")
            << QStringLiteral(TALVENOR_LACKS_SYMBOL_MODULE) << int(StoreModuleProblem::Unloadable);
        QTest::newRow("a library without the entry")
            << QStringLiteral(TALVENOR_NO_ENTRY_MODULE) << int(StoreModuleProblem::OtherVersion);
    }
    void aModuleThatCannotBeUsedIsNamed()
    {
        QFETCH(QString, put);
        QFETCH(int, problem);
        QTemporaryDir folder;
        QTemporaryDir data;
        const QString file = folder.filePath(moduleFile);
        if (put == QStringLiteral("text")) {
            QFile text(file);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("Talvenor\n");
        } else if (!put.isEmpty()) {
            QVERIFY(QFile::copy(put, file));
        }
        const QString records = data.filePath("felder.sqlite");
        FieldsFixture w(records, 7, storeFromModule({folder.path()}));
        w.calculateDryMatter(QStringLiteral("700"), QStringLiteral("370"));
        const Entered before = entered(w);
        QCOMPARE(before.share, QStringLiteral("32,7"));

        QVERIFY(!w.openFields());
        w.saveAs(QStringLiteral("Nord"));
        QCOMPARE(w.reporter.messages.size(), 2);
        const QString message = w.reporter.messages.front();
        QCOMPARE(w.reporter.messages.back(), message);
        QVERIFY2(message.startsWith(QStringLiteral("Die Felder können nicht geöffnet werden: ")), qPrintable(message));
        const auto kind = StoreModuleProblem(problem);
        if (kind == StoreModuleProblem::Missing) {
            QCOMPARE(message, QString::fromStdString(storeModuleFailure(kind, folder.path().toStdString())));
        } else if (kind == StoreModuleProblem::OtherVersion) {
            QCOMPARE(message, QString::fromStdString(storeModuleFailure(kind, file.toStdString())));
        } else {
            // The system's own reason follows the file's name.
            const QString lead = QString::fromStdString(storeModuleFailure(kind, file.toStdString(), "\x01"));
            QVERIFY2(message.startsWith(lead.section(QChar(1), 0, 0)), qPrintable(message));
        }
        QVERIFY(!QFile::exists(records));
        QVERIFY(!mapped("libsqlite3"));  // the cases run before any use of the real module

        // The calculators as they were, and calculating.
        const Entered after = entered(w);
        QCOMPARE(after.fresh, before.fresh);
        QCOMPARE(after.dry, before.dry);
        QCOMPARE(after.share, before.share);
        QCOMPARE(w.main->visiblePanel(), Panel::Erntetermin);
        w.type("E1_trocken", "300");
        w.click("BB1_Berechnen");
        QCOMPARE(entered(w).share, QStringLiteral("18,4"));
    }

    // Before the first use nothing of SQLite is mapped; "Probe speichern"
    // loads the module beside the program, and "Felder" then shows what it
    // saved.
    void theModuleIsLoadedAtTheFirstUseOnly()
    {
        QVERIFY2(!mapped("libsqlite3"), "neither this test nor a failed module may map SQLite");
        QTemporaryDir data;
        FieldsFixture w(data.filePath("felder.sqlite"), 7, storeFromModule({QStringLiteral(TALVENOR_MODULE_FOLDER)}));
        w.calculateDryMatter(QStringLiteral("700"), QStringLiteral("370"));
        QCoreApplication::processEvents();  // past the first frame: nothing to read ahead without a file
        QVERIFY(!mapped("libsqlite3"));
        QVERIFY(!mapped(moduleFile.toUtf8()));

        w.saveAs(QStringLiteral("Nord"));
        QCOMPARE(w.reporter.messages, QStringList());
        QVERIFY(mapped(moduleFile.toUtf8()));
        QVERIFY(mapped("libsqlite3"));
        FieldsWindow* fields = w.openFields();
        QVERIFY(fields);
        QCOMPARE(column(tree(fields, "FL_Felder"), 0), QStringList{"Nord"});
    }

    // The store's own failures are thrown inside the module and caught by
    // the window as any Failure: a file that is no database is named.
    void theStoresFailuresReachTheWindow()
    {
        QTemporaryDir data;
        const QString records = data.filePath("felder.sqlite");
        QFile file(records);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.close();
        FieldsFixture w(records, 7, storeFromModule({QStringLiteral(TALVENOR_MODULE_FOLDER)}));
        QVERIFY(!w.openFields());
        QCOMPARE(w.reporter.messages.size(), 1);
        QVERIFY2(w.reporter.messages.front().startsWith(QStringLiteral("Die Felddatenbank „%1“").arg(records)),
                 qPrintable(w.reporter.messages.front()));
    }

    // Installed after a failed first use, the module is found at the next.
    void aModuleInstalledMeanwhileIsFound()
    {
        QTemporaryDir folder;
        QTemporaryDir data;
        FieldsFixture w(data.filePath("felder.sqlite"), 7, storeFromModule({folder.path()}));
        QVERIFY(!w.openFields());
        QCOMPARE(w.reporter.messages.size(), 1);
        QVERIFY(QFile::copy(QStringLiteral(TALVENOR_MODULE_FOLDER "/") + moduleFile, folder.filePath(moduleFile)));
        QVERIFY(w.openFields());
        QCOMPARE(w.reporter.messages.size(), 1);
    }
};

QTEST_MAIN(StoreModuleTest)
#include "store_module_test.moc"
