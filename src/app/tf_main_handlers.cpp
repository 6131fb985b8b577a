// The window's links to files: the export, a reopened export, and the
// session's snapshot for a start after a crash.

#include "app/tf_main.h"

#include "export/export_file.h"
#include "export/export_reader.h"
#include "export/io_messages.h"
#include "session/session_file.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>

namespace talvenor {

namespace {
// A snapshot of 289 texts of at most longestSnapshotText bytes, escaped.
constexpr std::size_t largestSnapshot = 64u * 1024 * 1024;
}  // namespace

void TF_Main::save(const SaveFile& file)
{
    const std::optional<QString> path = services_.saveDialog->askForFile(QString::fromStdString(file.suggestedName));
    if (!path)
        return;
    if (const auto error = writeFileReplacing(QFile::encodeName(*path).toStdString(), file.bytes))
        report(ioFailureMessage(*error));
}

void TF_Main::openExport(const QString& path)
{
    guarded([&] {
        const QFileInfo info(path);
        const std::string name = info.fileName().toStdString();
        if (info.isDir())
            return report(exportIsFolderMessage(name));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return report(exportUnreadableMessage(name));
        // One byte more than the largest export tells a larger file, also
        // one whose size the file system does not know.
        const QByteArray bytes = file.read(static_cast<qint64>(largestExport) + 1);
        const auto opened =
            session_.reopen(name, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (const auto* refusal = std::get_if<std::string>(&opened))
            return report(*refusal);
        apply(std::get<Outcome>(opened));
    });
    noteChange();
}

// A file dropped anywhere on the window; the fields take no drops of their own.
void TF_Main::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.constFirst().isLocalFile())
        event->acceptProposedAction();
}

void TF_Main::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.constFirst().isLocalFile())
        return;
    event->acceptProposedAction();
    openExport(urls.constFirst().toLocalFile());
}

void TF_Main::restoreSession()
{
    const std::string& path = services_.sessionFile;
    if (path.empty())
        return;
    const std::optional<std::string> bytes = readSessionFile(path, largestSnapshot);
    if (!bytes) {
        if (QFileInfo::exists(QString::fromStdString(path)))
            moveSessionFileAside(path);
        return;
    }
    const auto restored = session_.restore(*bytes);
    if (std::holds_alternative<std::string>(restored)) {
        moveSessionFileAside(path);
        return;
    }
    savedRevision_ = session_.revision();  // the file on disk is this state: showing it writes nothing
    apply(std::get<std::vector<Effect>>(restored));
    services_.reporter->showNotice(
        QStringLiteral("Die Eingaben der unterbrochenen Sitzung wurden wiederhergestellt."));
}

void TF_Main::noteChange()
{
    if (!services_.sessionFile.empty() && session_.revision() != savedRevision_ && !snapshotTimer_.isActive())
        snapshotTimer_.start();
}

void TF_Main::writeSnapshot()
{
    const std::uint64_t revision = session_.revision();
    if (writeSessionFile(services_.sessionFile, session_.snapshot()))
        savedRevision_ = revision;
}

// Beenden or the window's close box: a normal end leaves no snapshot, so
// the next start is the usual one.
void TF_Main::closeEvent(QCloseEvent* event)
{
    snapshotTimer_.stop();
    if (!services_.sessionFile.empty())
        removeSessionFile(services_.sessionFile);
    savedRevision_ = session_.revision();
    QWidget::closeEvent(event);
}

}  // namespace talvenor
