/*
 * Drives the CSV export through the real window: a test enters values, scripts the answer of the
 * save dialog, clicks BB_Export and compares the bytes on disk with what it expects. Successful
 * exports are checked for size, encoding and line ends, and failed ones for the message, an
 * unchanged window and an untouched folder. The dialog's answer must be set before the click and
 * stays in force for later clicks. Results of a calculation live in registers shared by the
 * panels, so an export can contain figures that were worked out on another panel.
 */
#include "window_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace talvenor;
using namespace talvenor::testing;

namespace {
// The panel is opened first and the calculation comes last, so the export holds results as well as
// entries. The failure tests use it to have something in the window that could get lost.
void enterFreshMassExampleAndCalculate(const Window& w)
{
    w.click("BitBtn1");
    w.enterFreshMassExample();
    w.click("BB2_Berechnen");
}

}  // namespace

class ExportTest : public QObject {
    Q_OBJECT

private slots:
    void suggestsTheVisiblePanelsName_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("name");
        // The size of the whole file when nothing has been entered. An umlaut counts as one byte
        // and a line end as two.
        QTest::addColumn<int>("bytes");
        QTest::newRow("harvest date") << "BBErnte"
                                      << "D_Termin" << 146;
        QTest::newRow("fresh mass") << "BitBtn1"
                                    << "D_Frisch" << 341;
        QTest::newRow("dry mass") << "BitBtn2"
                                  << "D_Trocken" << 482;
        QTest::newRow("grain") << "BBKorn"
                               << "D_Korn" << 278;
    }

    void suggestsTheVisiblePanelsName()
    {
        QFETCH(QString, menu);
        QFETCH(QString, name);
        QFETCH(int, bytes);
        QTemporaryDir dir;
        Window w;
        w.click(menu);
        w.dialog.answer = dir.filePath(name + ".csv");
        w.click("BB_Export");
        // The suggestion has no extension, and the one-element list also shows that the dialog was
        // opened exactly once.
        QCOMPARE(w.dialog.suggestions, QStringList{name});
        QCOMPARE(w.reporter.messages, QStringList());
        const QByteArray written = readFile(dir.filePath(name + ".csv"));
        QCOMPARE(written.size(), bytes);
        QVERIFY(written.endsWith("\r\n"));
        // The file is in a one-byte encoding, so a UTF-8 byte order mark would show up as three
        // stray characters.
        QVERIFY(!written.startsWith("\xEF\xBB\xBF"));
    }

    void freshMassWorkedExampleByteForByte()
    {
        QTemporaryDir dir;
        Window w;
        enterFreshMassExampleAndCalculate(w);
        w.dialog.answer = dir.filePath("D_Frisch.csv");
        w.click("BB_Export");
        const QByteArray bytes = readFile(dir.filePath("D_Frisch.csv"));
        // The example and its results add 36 bytes to the 341 of the empty panel.
        QCOMPARE(bytes.size(), 377);
        QVERIFY(bytes.startsWith(
            "Sch\xE4tzung des Frischmasse-Ertrags\r\n \r\nHauptpflanze;Nebentriebe\r\n620;0;0;0;0\r\n"));
        QVERIFY(bytes.endsWith("0;0;0;0;0\r\n \r\nAnzahl Pflanzen:;14\r\nFrischmasse je Hektar (dt/ha):;597,3\r\n"));
        // Exporting twice without a change gives the same file.
        w.click("BB_Export");
        // The dialog still answers with the same path, so this click replaces the first file.
        QCOMPARE(readFile(dir.filePath("D_Frisch.csv")), bytes);
    }

    void euroSignAndUnencodableCharacters()
    {
        QTemporaryDir dir;
        Window w;
        w.click("BitBtn2");
        // One character of each kind: 5 is plain ASCII, the euro sign has the single byte 0x80 in
        // Windows-1252, and the last one has no place there and becomes a question mark. Three
        // characters therefore give three bytes.
        w.field("E3_leer")->setText(QString::fromUtf8("5€日"));
        w.dialog.answer = dir.filePath("t.csv");
        w.click("BB_Export");
        QVERIFY(readFile(dir.filePath("t.csv")).contains("Leergewicht der Schale:;5\x80?\r\n"));
    }

    void cancelWritesNothing()
    {
        QTemporaryDir dir;
        Window w;
        // Without a value the dialog counts as cancelled. It is still opened once, as the number
        // of suggestions shows.
        w.dialog.answer.reset();
        w.click("BB_Export");
        QCOMPARE(w.dialog.suggestions.size(), 1);
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        QCOMPARE(w.reporter.messages, QStringList());
    }

    void overwritesALongerFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("D_Termin.csv");
        // Much longer than the export, so old bytes left behind the new ones would show in the
        // size. No menu button is clicked: the window starts on the harvest date panel, whose
        // empty export has 146 bytes.
        writeFile(path, QByteArray(4000, 'x'));
        Window w;
        w.dialog.answer = path;
        w.click("BB_Export");
        QCOMPARE(readFile(path).size(), 146);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing folder") << "nowhere/D_Termin.csv"
                                        << "Invalid filename.";
        QTest::newRow("a directory") << "folder.csv"
                                     << "File access denied.";
        QTest::newRow("read-only file") << "locked.csv"
                                        << "File access denied.";
    }

    void failures()
    {
        QFETCH(QString, target);
        QFETCH(QString, message);
        // File permissions do not stop root, so the write would succeed and the expected message
        // would not come.
        if (target == "locked.csv" && ::geteuid() == 0)
            QSKIP("root may write any file");
        QTemporaryDir dir;
        // The folder and the locked file are made for every row, so the listing at the end is the
        // same whichever target is used.
        QDir(dir.path()).mkdir("folder.csv");
        writeFile(dir.filePath("locked.csv"), "keep");
        QFile::setPermissions(dir.filePath("locked.csv"), QFile::ReadOwner);
        Window w;
        enterFreshMassExampleAndCalculate(w);
        const QStringList before = snapshot(w);
        w.dialog.answer = dir.filePath(target);
        w.click("BB_Export");
        QCOMPARE(w.reporter.messages, QStringList{message});
        QCOMPARE(snapshot(w), before);
        QCOMPARE(readFile(dir.filePath("locked.csv")), QByteArray("keep"));
        // Hidden entries are included to catch a temporary file left behind. The absence of
        // "nowhere" shows that the export does not create folders.
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 (QStringList{"folder.csv", "locked.csv"}));
    }

    // A full disk half-way through, made real by a file-size limit in a
    // child process: the message names the system's error number and the
    // earlier export stays whole.
    void writeFailureInTheMiddle()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("D_Frisch.csv");
        writeFile(path, "earlier export");
        Window w;
        enterFreshMassExampleAndCalculate(w);
        w.dialog.answer = path;
        const QStringList before = snapshot(w);
        // The child gets its own copy of the window and the limit applies to it alone, so the
        // parent can still write its files and test output.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // By default this signal ends the process. Ignored, it lets the write fail with EFBIG,
            // which the export can then report.
            std::signal(SIGXFSZ, SIG_IGN);
            // 200 bytes lie inside the 377 of this export, so the write starts well and then
            // breaks off.
            const rlimit limit{200, 200};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            w.click("BB_Export");
            // A failing QVERIFY would only return into a second copy of the test run, so the child
            // reports through its exit status. It leaves with _exit, which skips destructors:
            // otherwise it would delete the temporary folder that the parent still has to look at.
            const bool ok =
                w.reporter.messages == QStringList{QStringLiteral("I/O error %1.").arg(EFBIG)} && snapshot(w) == before;
            ::_exit(ok ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // Tells a child that ended by itself from one killed by a signal, for which the exit
        // status would mean nothing.
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(readFile(path), QByteArray("earlier export"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 QStringList{"D_Frisch.csv"});
    }

    void registersCarryAcrossPanels()
    {
        QTemporaryDir dir;
        Window w;
        enterFreshMassExampleAndCalculate(w);
        w.click("BitBtn2");
        w.dialog.answer = dir.filePath("D_Trocken.csv");
        w.click("BB_Export");
        const QList<QByteArray> lines = readFile(dir.filePath("D_Trocken.csv")).split('\n');
        // Splitting at the line feed leaves the carriage return on each line, which is why the
        // expected lines end in one.
        QCOMPARE(lines.size(), 33);  // 32 lines and the empty rest after the last
        QCOMPARE(lines[24], QByteArray("Anzahl Pflanzen:;14\r"));
        // Indexes 3 to 22 are the rows of plants 1 to 20. No plant has been selected yet, so none
        // of them has the mark.
        for (int line = 3; line < 23; ++line)
            QVERIFY(!lines[line].contains("Referenzpflanze"));

        // A selection that picks plant 20, then the clear: the mark stays.
        for (int plant = 1; plant <= 20; ++plant) {
            w.setGrid(3, plant, 1, "1000");
            // Ten plants with 100, nine with 300 and one with 195 add up to 3895, a mean of
            // 194.75. Plant 20 is the closest to it, while the others are about 95 or 105 away.
            w.setGrid(3, plant, 6, plant < 11 ? "100" : plant < 20 ? "300" : "195");
        }
        w.click("BB_Berechnung_31");
        w.click("BitBtn5");
        w.click("BB_Export");
        const QList<QByteArray> after = readFile(dir.filePath("D_Trocken.csv")).split('\n');
        QCOMPARE(after[22], QByteArray("0;0;0;0;0;0;Referenzpflanze\r"));
        // The count of 20 comes from the selection and has replaced the 14 of the fresh mass
        // panel. Like the mark, it outlives the clearing of the entries.
        QCOMPARE(after[24], QByteArray("Anzahl Pflanzen:;20\r"));
    }
};

QTEST_MAIN(ExportTest)
#include "export_test.moc"
