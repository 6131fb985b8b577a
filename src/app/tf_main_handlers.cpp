// The click handlers of the calculators and the export: each reads the
// texts, calls the core and applies what comes back.

#include "app/tf_main.h"

#include "estimators/buttons.h"
#include "export/export_file.h"
#include "export/export_reader.h"
#include "export/io_messages.h"
#include "export/windows1252.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QLabel>
#include <QLineEdit>

namespace talvenor {

void TF_Main::calculate(const char* button)
{
    guarded([&] {
        const TextLookup lookup = [&](const std::string& name) { return text(QString::fromStdString(name)); };
        apply(*calculatorClick(button, lookup, services_.today, services_.settings));
    });
}

void TF_Main::BB1_BerechnenClick() { calculate("BB1_Berechnen"); }
void TF_Main::BitBtn3Click() { calculate("BitBtn3"); }
void TF_Main::BB2_BerechnenClick() { calculate("BB2_Berechnen"); }
void TF_Main::BB2_LoeschenClick() { calculate("BB2_Loeschen"); }
void TF_Main::BB_Berechnung_31Click() { calculate("BB_Berechnung_31"); }
void TF_Main::BitBtn5Click() { calculate("BitBtn5"); }
void TF_Main::BB_Berechnung_32Click() { calculate("BB_Berechnung_32"); }
void TF_Main::BitBtn4Click() { calculate("BitBtn4"); }
void TF_Main::BB4_BerechnenClick() { calculate("BB4_Berechnen"); }
void TF_Main::BB4_LoschClick() { calculate("BB4_Losch"); }

void TF_Main::BB_ExportClick()
{
    guarded([&] {
        const Panel panel = visiblePanel();
        const std::optional<QString> path =
            services_.saveDialog->askForFile(QString::fromStdString(suggestedExportName(panel)));
        if (!path)
            return;
        const TextLookup lookup = [&](const std::string& control) {
            const QString name = QString::fromStdString(control);
            if (const QLineEdit* field = controls_.field(name))
                return field->text().toStdString();
            return controls_.result(name)->text().toStdString();
        };
        const auto lines = buildExportLines(panel, lookup, registers_, services_.settings);
        if (const auto error = writeFileReplacing(QFile::encodeName(*path).toStdString(),
                                                  toWindows1252(joinExportLines(lines))))
            report(ioFailureMessage(*error));
    });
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
        if (bytes.size() > static_cast<qsizetype>(largestExport))
            return report(exportTooLargeMessage(name));
        const auto read = readExport(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (const auto* problem = std::get_if<ExportProblem>(&read))
            return report(notAnExportMessage(name, *problem));

        const ExportContents& contents = std::get<ExportContents>(read);
        if (contents.panel == Panel::Trockenmasse)
            BitBtn2Click();  // as its menu button opens it: the reference plant comes first
        else
            showPanel(contents.panel);
        for (const auto& [field, text] : contents.texts)
            controls_.field(QString::fromStdString(field))->setText(QString::fromStdString(text));
    });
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

}  // namespace talvenor
