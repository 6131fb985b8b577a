// The desktop's crash restore: a snapshot of the session is kept while the
// window runs, restored by the next start, and removed by a normal end.

#include "window_fixture.h"

#include "session/session.h"
#include "session/session_file.h"
#include "session/snapshot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
Session freshMassExample()
{
    Session s(RegionalSettings::german());
    const auto today = [] { return fixedToday; };
    s.click("BitBtn1", today);
    for (int plant = 1; plant <= 14; ++plant)
        s.edit(gridFieldName(2, plant, 1), freshMassExampleMains[plant - 1]);
    s.edit("E2_3_2", "85");
    s.edit("E2_9_2", "40");
    s.edit("E2_9_3", "35");
    s.click("BB2_Berechnen", today);
    return s;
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
        const Session before = freshMassExample();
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
        QVERIFY(QFile::exists(path));  // kept until a normal end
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
        const std::string good = freshMassExample().snapshot();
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
        QCOMPARE(w.reporter.notices, QStringList());
        QCOMPARE(w.reporter.messages, QStringList());
        QVERIFY(!QFile::exists(path));
        QCOMPARE(readFile(path + ".bad"), bytes);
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
    }

    // The control table and the window name the same controls, each of its kind.
    void theWindowHasEveryControlOfTheTableAndNoOther()
    {
        Window w;
        const Controls& c = w.main->controls();
        for (const ControlSpec& control : controlTable()) {
            const QString name = QString::fromStdString(control.name);
            switch (control.kind) {
            case ControlKind::Field:
                QVERIFY2(c.field(name), qPrintable(name));
                break;
            case ControlKind::Result:
                QVERIFY2(c.result(name), qPrintable(name));
                break;
            case ControlKind::Check:
                QVERIFY2(c.check(name), qPrintable(name));
                break;
            case ControlKind::Button:
                QVERIFY2(c.button(name), qPrintable(name));
                QCOMPARE(c.button(name)->text().trimmed(), QString::fromStdString(control.initialText));
                break;
            case ControlKind::Panel:
            case ControlKind::Group:
                QVERIFY2(c.widget(name), qPrintable(name));
                break;
            }
        }
        QStringList named = c.fields.keys() + c.results.keys() + c.checks.keys() + c.buttons.keys();
        for (const QString& name : named)
            QVERIFY2(findControl(name.toStdString()), qPrintable(name));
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
        QTRY_VERIFY_WITH_TIMEOUT(stateIn(path) && stateIn(path)->texts.at("E2_1_1") == "620", 10000);
        QCOMPARE(stateIn(path)->visible, Panel::Frischmasse);

        QTest::keyClicks(w.field("E2_1_1"), "5");  // written by the timer after the end, if it ran
        if (end.isEmpty())
            w.main->close();
        else
            w.click(end);
        QVERIFY(!w.main->isVisible());
        QVERIFY(!QFile::exists(path));
        QTest::qWait(1500);
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(SessionTest)
#include "session_test.moc"
