#pragma once

// Windows that keep their session in a file, and what the tests read of it.

#include "window_fixture.h"

#include "session/session.h"
#include "session/session_file.h"
#include "session/snapshot.h"
#include "support/session_examples.h"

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

namespace talvenor::testing {

class NoticeReporter : public CollectingReporter {
public:
    void showNotice(const QString& message) override { notices << message; }
    QStringList notices;
};

inline const QString restoredNotice =
    QStringLiteral("Die Eingaben der unterbrochenen Sitzung wurden wiederhergestellt.");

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
inline Session calculatedExample()
{
    const auto today = [] { return fixedToday; };
    Session s = freshMassExampleTyped(today);
    s.click("BB2_Berechnen", today);
    return s;
}

// The snapshots of windows in the folder of base, whoever holds them.
inline QStringList snapshotsBeside(const QString& base)
{
    const QFileInfo info(base);
    QStringList found;
    for (const QString& name : QDir(info.absolutePath()).entryList({info.fileName() + "-??????"}, QDir::Files))
        found << info.absolutePath() + '/' + name;
    return found;
}

// The one window's snapshot beside base; "" while there is none.
inline QString theSnapshot(const QString& base)
{
    const QStringList found = snapshotsBeside(base);
    return found.size() == 1 ? found.first() : QString();
}

// The lasting notice of a window whose snapshot cannot be written; null
// before the first failure.
inline QLabel* saveProblem(const KeptWindow& w)
{
    return qobject_cast<QLabel*>(w.main->controls().widget("P_Sicherung"));
}
inline bool saveProblemShown(const KeptWindow& w)
{
    return saveProblem(w) && saveProblem(w)->isVisibleTo(w.main.get());
}

inline std::optional<SessionState> stateIn(const QString& path)
{
    const auto bytes = readSessionFile(path.toStdString(), 1 << 20);
    if (!bytes)
        return std::nullopt;
    auto read = readSnapshot(*bytes);
    if (!std::holds_alternative<SessionState>(read))
        return std::nullopt;
    return std::get<SessionState>(read);
}

}  // namespace talvenor::testing
