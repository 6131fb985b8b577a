// The desktop's snapshot where the disk says no: a folder that is a file,
// a FIFO where a file is opened, a full or read-only file system.

#include "kept_window.h"

using namespace talvenor;
using namespace talvenor::testing;

class SessionFaultsTest : public QObject {
    Q_OBJECT

private slots:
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

QTEST_MAIN(SessionFaultsTest)
#include "session_faults_test.moc"
