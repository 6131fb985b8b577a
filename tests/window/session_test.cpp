// The desktop's crash restore: a snapshot of the session is kept while the
// window runs, restored by the next start, and removed by a normal end.

#include "kept_window.h"

using namespace talvenor;
using namespace talvenor::testing;

class SessionTest : public QObject {
    Q_OBJECT

private slots:
    void restoresTheInterruptedSessionWithANotice()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("talvenor/session");
        // The interrupted session comes from the core without a window, so its registers, export
        // and snapshot serve as the expected values further down.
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
        // The restored window must export byte for byte what the core session exports, which
        // covers the entries that are not compared one by one.
        QCOMPARE(bytes, QByteArray::fromStdString(before.exportFile().bytes));
        QVERIFY(!theSnapshot(path).isEmpty());  // the window's own now, kept until a normal end
        // The snapshot was planted at the bare path and is now found under the window's own name.
        // Equal bytes show that neither the restore nor the export changed the state that is kept.
        QCOMPARE(readFile(theSnapshot(path)), QByteArray::fromStdString(before.snapshot()));
    }

    void restoresPanelsNotYetBuiltAndTheDryMatterBox()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("talvenor/session");
        Session before(RegionalSettings::german());
        const auto today = [] { return fixedToday; };
        // The panel is opened before the calculation because BitBtn2 hides the dry matter box, as
        // the shell test shows. In the other order the snapshot would hold a hidden box.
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

    // A margin line on a panel built after the restore shows what the
    // session holds, as a result's caption does.
    void aPanelBuiltLaterShowsTheRestoredMarginLine()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("talvenor/session");
        Session before = calculatedExample();
        before.click("BBErnte", [] { return fixedToday; });
        QVERIFY(writeSessionFile(path.toStdString(), before.snapshot()));

        KeptWindow w(path);
        w.main->restoreSession();
        QCOMPARE(w.main->visiblePanel(), Panel::Erntetermin);
        auto* line = qobject_cast<QLabel*>(w.main->controls().widget("P2_Spanne"));  // builds the other panels
        QVERIFY(line);
        QCOMPARE(line->text(), QStringLiteral("± 30,3 dt/ha (95 %) · für ±5 %: 15 Pflanzen"));
        QCOMPARE(qobject_cast<QLabel*>(w.main->controls().widget("P3_Spanne"))->text(), QString());
    }

    void unreadableSnapshotIsMovedAsideAndTheStartIsTheUsualOne_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a snapshot") << QByteArray("kaputt\n");
        QTest::newRow("another version") << QByteArray("Talvenor-Sitzung 9\n");
        // Half of a good snapshot has a valid beginning, so this row fails later in the reading
        // than the rows with a wrong first line.
        const std::string good = calculatedExample().snapshot();
        QTest::newRow("truncated") << QByteArray::fromStdString(good.substr(0, good.size() / 2));
        // A file of zero bytes counts as unreadable, not as absent: it gets the notice and the
        // .bad file too.
        QTest::newRow("empty") << QByteArray();
    }

    void unreadableSnapshotIsMovedAsideAndTheStartIsTheUsualOne()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("talvenor/session");
        // The bytes go to the file directly and not through writeSessionFile, so the folder is
        // made here first.
        QVERIFY(QDir().mkpath(dir.filePath("talvenor")));
        writeFile(path, bytes);

        KeptWindow w(path);
        w.main->restoreSession();
        // Said in one sentence that names the file and where it went.
        QCOMPARE(w.reporter.notices.size(), 1);
        const QString notice = w.reporter.notices.first();
        // The notice calls the file by its name with the suffix, not by the bare path it was
        // planted at. For a base "session" it names "session-" and the suffix, and then the same
        // folder's .bad file.
        QVERIFY2(notice.startsWith(QStringLiteral("Die gesicherte Sitzung „") + path + "-"), qPrintable(notice));
        QCOMPARE(w.reporter.messages, QStringList());
        QVERIFY(!QFile::exists(path));
        const QStringList bad = QDir(dir.filePath("talvenor")).entryList({"session-*.bad"});
        QCOMPARE(bad.size(), 1);
        QVERIFY(notice.contains("„" + dir.filePath("talvenor/" + bad.first()) + "“"));
        // Moved aside means kept: the .bad file still has the unreadable bytes unchanged.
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
        // QDir::System adds FIFOs and sockets to the list. A folder that was never made lists as
        // empty too, so the check holds either way.
        QCOMPARE(QDir(dir.filePath("talvenor")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 QStringList());
    }

    void typingIsWrittenAndANormalEndRemovesIt_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("Beenden") << "BBBeenden";
        // The empty string stands for closing the window itself; the other row names the button to
        // click.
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
        // The typed text replaces the initial 0 and the letter is dropped, so 62a0 leaves 620 in
        // the field and in the snapshot.
        QTest::keyClicks(w.field("E2_1_1"), "62a0");
        // Until the first write there is no snapshot and stateIn gives nullopt, so that is tested
        // before the texts are looked at.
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
        // Hidden files are listed as well, so a lock or temporary file left behind in the folder
        // fails the test, not just a snapshot.
        QCOMPARE(QDir(dir.filePath("talvenor")).entryList(QDir::Files | QDir::Hidden), nothing);
        // The second look comes after the write delay has passed: a timer still pending from the
        // last key would have made the file again by then.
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
        // The name is taken while there is one snapshot; with two, theSnapshot returns an empty
        // string.
        const QString firstSnapshot = theSnapshot(path);

        KeptWindow second(path);
        second.main->restoreSession();  // the first still runs: nothing of its
        QCOMPARE(second.reporter.notices, QStringList());
        QCOMPARE(second.field("E1_frisch")->text(), QStringLiteral("0"));
        second.field("E1_frisch")->setText("222");
        QTRY_VERIFY_WITH_TIMEOUT(snapshotsBeside(path).size() == 2, 10000);

        first.reset();  // killed
        KeptWindow third(path);
        // Two snapshots lie in the folder now, but the second window still holds its own. The
        // third may take 111 and must leave 222 alone.
        third.main->restoreSession();
        QCOMPARE(third.reporter.notices, QStringList{restoredNotice});
        QCOMPARE(third.field("E1_frisch")->text(), QStringLiteral("111"));

        // A normal end of one leaves the other's.
        third.click("BBBeenden");
        QVERIFY(!QFile::exists(firstSnapshot));
        QCOMPARE(snapshotsBeside(path).size(), 1);
        // With the third's snapshot gone, theSnapshot finds a single file again, and it is that of
        // the second window, which is still running.
        QCOMPARE(stateIn(theSnapshot(path))->texts.at("E1_frisch"), "222");
    }
};

QTEST_MAIN(SessionTest)
#include "session_test.moc"
