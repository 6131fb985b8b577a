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
#include <QFontMetrics>
#include <QLabel>
#include <QMimeData>
#include <QStringList>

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
    const std::string target = QFile::encodeName(*path).toStdString();
    // A killed export of an earlier run may have left its temporary file here.
    removeLeftoverTemporaries(QFile::encodeName(QFileInfo(*path).absolutePath()).toStdString());
    if (const auto error = writeFileReplacing(target, file.bytes))
        report(exportWriteFailureMessage(*error, QFileInfo(*path).fileName().toStdString()));
}

void TF_Main::openExport(const QString& path)
{
    const std::string name = QFileInfo(path).fileName().toStdString();
    // One byte more than the largest export tells a larger file, also
    // one whose size the file system does not know. Opened without
    // blocking: a FIFO or a device is refused, not waited on.
    const auto read = readRegularFile(QFile::encodeName(path).toStdString(), largestExport + 1, true);
    if (const auto* problem = std::get_if<ReadProblem>(&read))
        return report(exportReadProblemMessage(*problem, name));
    const auto opened = session_.reopen(name, std::get<std::string>(read));
    if (const auto* refusal = std::get_if<std::string>(&opened))
        report(*refusal);
    else
        apply(std::get<Outcome>(opened));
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
    if (services_.sessionFile.empty())
        return;
    const SnapshotFile::Start start = snapshotFile().restore(session_, largestSnapshot);
    if (start.effects) {
        savedRevision_ = session_.revision();  // the file on disk is this state: showing it writes nothing
        apply(*start.effects);
    }
    if (!start.notices.empty()) {
        QStringList sentences;
        for (const std::string& sentence : start.notices)
            sentences << QString::fromStdString(sentence);
        services_.reporter->showNotice(sentences.join(QLatin1Char('\n')));
    }
}

SnapshotFile& TF_Main::snapshotFile()
{
    if (!snapshotFile_)
        snapshotFile_ = std::make_unique<SnapshotFile>(services_.sessionFile);
    return *snapshotFile_;
}

void TF_Main::noteChange()
{
    if (!services_.sessionFile.empty() && session_.revision() != savedRevision_ && !snapshotTimer_.isActive())
        snapshotTimer_.start();
}

void TF_Main::writeSnapshot()
{
    const std::uint64_t revision = session_.revision();
    const std::optional<std::string> problem = snapshotFile().save(session_.snapshot());
    if (!problem)
        savedRevision_ = revision;
    showSaveProblem(problem);
}

// A write that failed is tried again now and then, also while nobody types,
// so the notice goes once the disk has room again.
constexpr int saveRetryMs = 3000;

// Below the panels, right, beside the calculation's hints.
constexpr QRect saveProblemStrip{512, 727, 496, 16};

void TF_Main::showSaveProblem(const std::optional<std::string>& problem)
{
    if (!problem) {
        saveRetryTimer_.stop();
        if (saveProblem_)
            saveProblem_->hide();
        return;
    }
    if (!saveProblem_) {
        // Made at the first failure only: most windows never need it.
        saveProblem_ = new QLabel(canvas());
        saveProblem_->setObjectName(QStringLiteral("P_Sicherung"));
        saveProblem_->setTextFormat(Qt::PlainText);  // it names a file
        saveProblem_->setAccessibleName(ui::shellQText(ShellText::Saving));
        saveProblem_->setGeometry(saveProblemStrip);
        saveProblem_->setFont(ui::uiFont(9));
        saveProblem_->setStyleSheet(
            QStringLiteral("color: #ffffff; background: #a00000; font-weight: bold; padding: 0 4px;"));
        controls_.all.insert(saveProblem_->objectName(), saveProblem_);
        saveRetryTimer_.setSingleShot(true);
        saveRetryTimer_.setInterval(saveRetryMs);
        connect(&saveRetryTimer_, &QTimer::timeout, this, [this] {
            if (session_.revision() != savedRevision_)
                writeSnapshot();
        });
    }
    const QString text = QString::fromStdString(*problem);
    // The whole text for the tooltip and screen readers; the strip shows
    // what fits, the file's name at its end.
    saveProblem_->setToolTip(ui::plainToolTip(text));
    saveProblem_->setAccessibleDescription(text);
    const int room = saveProblem_->contentsRect().width() - 8;
    saveProblem_->setText(QFontMetrics(saveProblem_->font()).elidedText(text, Qt::ElideMiddle, room));
    saveProblem_->show();
    saveProblem_->raise();
    saveRetryTimer_.start();
}

// Beenden or the window's close box: a normal end leaves no snapshot of
// this window (others' stay), so its next start is the usual one.
void TF_Main::closeEvent(QCloseEvent* event)
{
    snapshotTimer_.stop();
    saveRetryTimer_.stop();
    if (snapshotFile_)
        snapshotFile_->remove();
    savedRevision_ = session_.revision();
    QWidget::closeEvent(event);
}

}  // namespace talvenor
