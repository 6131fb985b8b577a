// The desktop's crash restore: a snapshot of the session is kept while the
// window runs, restored by the next start, and removed by a normal end.

#include "window_fixture.h"

#include "session/session.h"
#include "session/session_file.h"
#include "session/snapshot.h"

#include "export/io_messages.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

using namespace talvenor;
using namespace talvenor::testing;

namespace {

class NoticeReporter : public CollectingReporter {
public:
    void showNotice(const QString& message) override { notices << message; }
    QStringList notices;
};

const QString restoredNotice = QStringLiteral("Die Eingaben der unterbrochenen Sitzung wurden wiederhergestellt.");

// A window that keeps its session in path.
struct KeptWindow {
    NoticeReporter reporter;
    ScriptedDialog dialog;
    std::unique_ptr<TF_Main> main;

    explicit KeptWindow(const QString& path)
    {
        main = std::make_unique<TF_Main>(
            Services{RegionalSettings::german(), &reporter, &dialog, [] { return fixedToday; }, path.toStdString()});
        main->show();
        if (!QTest::qWaitForWindowExposed(main.get()))
            qWarning("the main window was not shown");
    }
    QLineEdit* field(const QString& name) const { return main->controls().field(name); }
    QLabel* result(const QString& name) const { return main->controls().result(name); }
    void click(const QString& name) const { QTest::mouseClick(main->controls().button(name), Qt::LeftButton); }
    QByteArray exported(const QString& path)
    {
        dialog.answer = path;
        click("BB_Export");
        return readFile(path);
    }
};

// The worked fresh-mass example, calculated, in a session of the core.
Session calculatedExample()
{
    Session s(RegionalSettings::german());
    const auto today = [] { return fixedToday; };
    s.click("BitBtn1", today);
    for (const testing::ExampleWeight& w : testing::freshMassExample)
        s.edit(gridFieldName(2, w.plant, w.column), w.grams);
    s.click("BB2_Berechnen", today);
    return s;
}

// The snapshots of windows in the folder of base, whoever holds them.
QStringList snapshotsBeside(const QString& base)
{
    const QFileInfo info(base);
    QStringList found;
    for (const QString& name : QDir(info.absolutePath()).entryList({info.fileName() + "-??????"}, QDir::Files))
        found << info.absolutePath() + '/' + name;
    return found;
}

// The one window's snapshot beside base; "" while there is none.
QString theSnapshot(const QString& base)
{
    const QStringList found = snapshotsBeside(base);
    return found.size() == 1 ? found.first() : QString();
}

// The lasting notice of a window whose snapshot cannot be written; null
// before the first failure.
QLabel* saveProblem(const KeptWindow& w)
{
    return qobject_cast<QLabel*>(w.main->controls().widget("P_Sicherung"));
}
bool saveProblemShown(const KeptWindow& w)
{
    return saveProblem(w) && saveProblem(w)->isVisibleTo(w.main.get());
}

std::optional<SessionState> stateIn(const QString& path)
{
    const auto bytes = readSessionFile(path.toStdString(), 1 << 20);
    if (!bytes)
        return std::nullopt;
    auto read = readSnapshot(*bytes);
    if (!std::holds_alternative<SessionState>(read))
        return std::nullopt;
    return std::get<SessionState>(read);
}

}  // namespace

class SessionTest : public QObject {
    Q_OBJECT

private slots:
    void restoresTheInterruptedSessionWithANotice()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("talvenor/session");
        const Session before = calculatedExample();
        QVERIFY(writeSessionFile(path.toStdString(), before.snapshot()));

        KeptWindow w(path);
        w.main->restoreSession();
        QCOMPARE(w.reporter.notices, QStringList{restoredNotice});
        QCOMPARE(w.reporter.messages, QStringList());
        QCOMPARE(w.main->visiblePanel(), Panel::Frischmasse);
        QVERIFY(w.main->controls().widget("Formular_Frischmasse")->isVisibleTo(w.main.get()));
        QVERIFY(!w.main->controls().widget("Formular_Erntetermin")->isVisibleTo(w.main.get()));
        QCOMPARE(w.field("E2_9_3")->text(), QStringLiteral("35"));
        QCOMPARE(w.result("P2_Ergebnis")->text(), QStringLiteral("597,3 dt/ha"));
        QCOMPARE(w.main->registers(), before.registers());
        const QByteArray bytes = w.exported(dir.filePath("D_Frisch.csv"));
        QCOMPARE(bytes, QByteArray::fromStdString(before.exportFile().bytes));
        QVERIFY(!theSnapshot(path).isEmpty());  // the window's own now, kept until a normal end
        QCOMPARE(readFile(theSnapshot(path)), QByteArray::fromStdString(before.snapshot()));
    }

    void restoresPanelsNotYetBuiltAndTheDryMatterBox()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("talvenor/session");
        Session before(RegionalSettings::german());
        const auto today = [] { return fixedToday; };
        before.click("BitBtn2", today);
        before.edit("E3_1_1", "1000");
        before.edit("E3_1_6", "300");
        before.click("BB_Berechnung_31", today);
        before.edit("E3_frisch", "Waage 7");
        before.edit("E4_2_3", "45");
        QVERIFY(writeSessionFile(path.toStdString(), before.snapshot()));

        KeptWindow w(path);
        w.main->restoreSession();
        QCOMPARE(w.main->visiblePanel(), Panel::Trockenmasse);
        QVERIFY(w.main->controls().widget("GB_Trocken2")->isVisibleTo(w.main.get()));
        QVERIFY(w.main->controls().check("CB1")->isChecked());
        QCOMPARE(w.field("E3_frisch")->text(), QStringLiteral("Waage 7"));
        QCOMPARE(w.field("E4_2_3")->text(), QStringLiteral("45"));  // the grain panel, built only now
        QCOMPARE(w.main->defaultButton()->objectName(), QStringLiteral("BB_Berechnung_32"));
    }

    void unreadableSnapshotIsMovedAsideAndTheStartIsTheUsualOne_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a snapshot") << QByteArray("kaputt\n");
        QTest::newRow("another version") << QByteArray("Talvenor-Sitzung 9\n");
        const std::string good = calculatedExample().snapshot();
        QTest::newRow("truncated") << QByteArray::fromStdString(good.substr(0, good.size() / 2));
        QTest::newRow("empty") << QByteArray();
    }

    void unreadableSnapshotIsMovedAsideAndTheStartIsTheUsualOne()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("talvenor/session");
        QVERIFY(QDir().mkpath(dir.filePath("talvenor")));
        writeFile(path, bytes);

        KeptWindow w(path);
        w.main->restoreSession();
        // Said in one sentence that names the file and where it went.
        QCOMPARE(w.reporter.notices.size(), 1);
        const QString notice = w.reporter.notices.first();
        QVERIFY2(notice.startsWith(QStringLiteral("Die gesicherte Sitzung „") + path + "-"), qPrintable(notice));
        QCOMPARE(w.reporter.messages, QStringList());
        QVERIFY(!QFile::exists(path));
        const QStringList bad = QDir(dir.filePath("talvenor")).entryList({"session-*.bad"});
        QCOMPARE(bad.size(), 1);
        QVERIFY(notice.contains("„" + dir.filePath("talvenor/" + bad.first()) + "“"));
        QCOMPARE(readFile(dir.filePath("talvenor/" + bad.first())), bytes);
        QCOMPARE(w.main->visiblePanel(), Panel::Erntetermin);
        QCOMPARE(w.main->registers(), Registers{});
        QCOMPARE(w.field("E2_1_1")->text(), QStringLiteral("0"));
    }

    void noSnapshotIsTheUsualStartAndWritesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("talvenor/session");
        KeptWindow w(path);
        w.main->restoreSession();
        QCOMPARE(w.reporter.notices, QStringList());
        QTest::qWait(1500);  // longer than the snapshot's delay: nothing changed, nothing written
        QVERIFY(!QFile::exists(path));
        QVERIFY(!QFile::exists(path + ".bad"));
        QCOMPARE(QDir(dir.filePath("talvenor")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 QStringList());
    }

    void typingIsWrittenAndANormalEndRemovesIt_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("Beenden") << "BBBeenden";
        QTest::newRow("close box") << "";
    }

    void typingIsWrittenAndANormalEndRemovesIt()
    {
        QFETCH(QString, end);
        QTemporaryDir dir;
        const QString path = dir.filePath("talvenor/session");
        KeptWindow w(path);
        w.click("BitBtn1");
        w.field("E2_1_1")->setFocus();
        QTest::keyClicks(w.field("E2_1_1"), "62a0");
        QTRY_VERIFY_WITH_TIMEOUT(stateIn(theSnapshot(path)) && stateIn(theSnapshot(path))->texts.at("E2_1_1") == "620",
                                 10000);
        QCOMPARE(stateIn(theSnapshot(path))->visible, Panel::Frischmasse);

        QTest::keyClicks(w.field("E2_1_1"), "5");  // written by the timer after the end, if it ran
        if (end.isEmpty())
            w.main->close();
        else
            w.click(end);
        QVERIFY(!w.main->isVisible());
        const QStringList nothing;
        QCOMPARE(QDir(dir.filePath("talvenor")).entryList(QDir::Files | QDir::Hidden), nothing);
        QTest::qWait(1500);
        QCOMPARE(QDir(dir.filePath("talvenor")).entryList(QDir::Files | QDir::Hidden), nothing);
    }

    // Windows side by side: each keeps its own snapshot; a start takes only
    // the snapshot of a window that is gone. A window destroyed without a
    // close lets its lock go and leaves its file, as a killed one does.
    void eachWindowKeepsItsOwnSnapshot()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("talvenor/session");
        auto first = std::make_unique<KeptWindow>(path);
        first->main->restoreSession();
        first->field("E1_frisch")->setText("111");
        QTRY_VERIFY_WITH_TIMEOUT(snapshotsBeside(path).size() == 1, 10000);
        const QString firstSnapshot = theSnapshot(path);

        KeptWindow second(path);
        second.main->restoreSession();  // the first still runs: nothing of its
        QCOMPARE(second.reporter.notices, QStringList());
        QCOMPARE(second.field("E1_frisch")->text(), QStringLiteral("0"));
        second.field("E1_frisch")->setText("222");
        QTRY_VERIFY_WITH_TIMEOUT(snapshotsBeside(path).size() == 2, 10000);

        first.reset();  // killed
        KeptWindow third(path);
        third.main->restoreSession();
        QCOMPARE(third.reporter.notices, QStringList{restoredNotice});
        QCOMPARE(third.field("E1_frisch")->text(), QStringLiteral("111"));

        // A normal end of one leaves the other's.
        third.click("BBBeenden");
        QVERIFY(!QFile::exists(firstSnapshot));
        QCOMPARE(snapshotsBeside(path).size(), 1);
        QCOMPARE(stateIn(theSnapshot(path))->texts.at("E1_frisch"), "222");
    }

    // Where the snapshot cannot be written, the window says so on a strip
    // below the panels until a write succeeds again, and tries again by
    // itself. Here the state folder's place is taken by a file, which
    // stops root as well as any user.
    void aSnapshotThatCannotBeWrittenIsNamedUntilAWriteSucceeds()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("talvenor/session");
        writeFile(dir.filePath("talvenor"), "a file where the folder belongs");
        KeptWindow w(path);
        w.main->restoreSession();
        QVERIFY(!saveProblem(w));
        w.field("E1_frisch")->setText("111");
        QTRY_VERIFY_WITH_TIMEOUT(saveProblemShown(w), 10000);
        const QString expected =
            QString::fromStdString(snapshotNotSavedMessage(ENOTDIR, dir.filePath("talvenor").toStdString()));
        QCOMPARE(saveProblem(w)->accessibleDescription(), expected);
        QCOMPARE(saveProblem(w)->toolTip(), expected);
        QVERIFY(saveProblem(w)->text().startsWith(QStringLiteral("Eingaben werden nicht gesichert: der Ordner fehlt")));
        QVERIFY(!saveProblem(w)->accessibleName().isEmpty());
        QCOMPARE(saveProblem(w)->geometry(), QRect(512, 727, 496, 16));
        QCOMPARE(w.reporter.messages, QStringList());  // no box: typing goes on

        QVERIFY(QFile::remove(dir.filePath("talvenor")));
        QTRY_VERIFY_WITH_TIMEOUT(!saveProblemShown(w), 10000);  // without another key
        QCOMPARE(stateIn(theSnapshot(path))->texts.at("E1_frisch"), "111");
    }

    // A window whose writes failed and that then ended abnormally: the next
    // start restores what was written and does not claim it complete.
    void aStartAfterAFailedSaveSaysTheLastChangesAreMissing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("talvenor/session");
        auto w = std::make_unique<KeptWindow>(path);
        w->field("E1_frisch")->setText("111");
        QTRY_VERIFY_WITH_TIMEOUT(stateIn(theSnapshot(path)), 10000);
        // The folder taken away under the running window, a file in its place.
        QVERIFY(QDir().rename(dir.filePath("talvenor"), dir.filePath("away")));
        writeFile(dir.filePath("talvenor"), "");
        w->field("E1_frisch")->setText("1112");
        QTRY_VERIFY_WITH_TIMEOUT(saveProblemShown(*w), 10000);
        w.reset();  // killed
        QVERIFY(QFile::remove(dir.filePath("talvenor")));
        QVERIFY(QDir().rename(dir.filePath("away"), dir.filePath("talvenor")));

        KeptWindow next(path);
        next.main->restoreSession();
        QCOMPARE(next.reporter.notices, QStringList{QString::fromStdString(snapshotPartlyRestoredNotice())});
        QCOMPARE(next.field("E1_frisch")->text(), QStringLiteral("111"));
    }

    // A FIFO where a file is read or written: a message naming it, at once.
    // A hang would stop the test, and CTest's time limit fails it.
    void aFifoIsRefusedWhereverAFileIsOpened()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath("D_Frisch.csv");
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        const QString message = QString::fromStdString(exportNotAFileMessage("D_Frisch.csv"));

        KeptWindow w(dir.filePath("state/talvenor/session"));
        w.main->openExport(fifo);  // as from the command line
        QCOMPARE(w.reporter.messages, QStringList{message});

        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(fifo)});
        const QPoint at(300, 300);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.main.get(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.main.get(), &drop);
        QCOMPARE(w.reporter.messages, (QStringList{message, message}));

        w.click("BitBtn1");
        w.reporter.messages.clear();
        w.dialog.answer = fifo;
        w.click("BB_Export");
        QCOMPARE(w.reporter.messages, QStringList{QString::fromStdString(exportTargetNotAFileMessage("D_Frisch.csv"))});
        QCOMPARE(w.field("E2_1_1")->text(), QStringLiteral("0"));  // nothing else changed

        // At a dead window's snapshot: moved aside with a notice.
        const QString snapshot = dir.filePath("state/talvenor/session-Ff1Ff1");
        QVERIFY(QDir().mkpath(dir.filePath("state/talvenor")));
        writeFile(snapshot + ".lock", "1");
        QVERIFY(::mkfifo(QFile::encodeName(snapshot).constData(), 0600) == 0);
        KeptWindow next(dir.filePath("state/talvenor/session"));
        next.main->restoreSession();
        QCOMPARE(next.reporter.notices, QStringList{QString::fromStdString(snapshotNotAFileNotice(
                                            snapshot.toStdString(), snapshot.toStdString() + ".bad"))});
    }

    // On a real full or read-only file system: a small tmpfs that
    // tests/x11/with_small_tmpfs.sh mounts for window.session_tmpfs.
    void aFullOrReadOnlyDiskIsNamed()
    {
        const QString mount = qEnvironmentVariable("TALVENOR_TMPFS");
        if (mount.isEmpty())
            QSKIP("needs a tmpfs of its own: runs as window.session_tmpfs");
        const QString path = mount + "/talvenor/session";
        KeptWindow w(path);
        w.field("E1_frisch")->setText("111");
        QTRY_VERIFY_WITH_TIMEOUT(stateIn(theSnapshot(path)), 10000);

        // Full: a ballast file takes every block that is left.
        {
            QFile ballast(mount + "/ballast");
            QVERIFY(ballast.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            while (ballast.write(block) == block.size() && ballast.flush()) {}
        }
        w.field("E1_frisch")->setText("1112");
        QTRY_VERIFY_WITH_TIMEOUT(saveProblemShown(w), 10000);
        QVERIFY2(saveProblem(w)->accessibleDescription().startsWith(
                     QStringLiteral("Eingaben werden nicht gesichert: kein Platz auf dem Datenträger")),
                 qPrintable(saveProblem(w)->accessibleDescription()));
        QCOMPARE(stateIn(theSnapshot(path))->texts.at("E1_frisch"), "111");  // the earlier one stays whole
        QVERIFY(QFile::remove(mount + "/ballast"));
        QTRY_VERIFY_WITH_TIMEOUT(!saveProblemShown(w), 10000);
        QCOMPARE(stateIn(theSnapshot(path))->texts.at("E1_frisch"), "1112");

        // Read-only: root writes through any permission, not through this.
        // A read-only bind mount over the folder, as the whole file system
        // cannot be remounted while the window holds its lock file open.
        const QString folder = mount + "/talvenor";
        QCOMPARE(QProcess::execute("mount", {"--bind", folder, folder}), 0);
        QCOMPARE(QProcess::execute("mount", {"-o", "remount,bind,ro", folder}), 0);
        w.field("E1_frisch")->setText("11123");
        QTRY_VERIFY_WITH_TIMEOUT(saveProblemShown(w), 10000);
        QVERIFY2(saveProblem(w)->accessibleDescription().startsWith(
                     QStringLiteral("Eingaben werden nicht gesichert: der Datenträger ist schreibgeschützt")),
                 qPrintable(saveProblem(w)->accessibleDescription()));
        QCOMPARE(QProcess::execute("umount", {folder}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!saveProblemShown(w), 10000);
        QCOMPARE(stateIn(theSnapshot(path))->texts.at("E1_frisch"), "11123");
        QVERIFY(QDir(mount + "/talvenor").entryList({".talvenor-export-*"}, QDir::Files | QDir::Hidden).isEmpty());
    }
};

QTEST_MAIN(SessionTest)
#include "session_test.moc"
