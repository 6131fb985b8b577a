// The fields' window's files: the season's CSV, the archive out and in, the
// weather in, the report as PDF and the harvest plan.
#include "app/field_book.h"
#include "app/field_report_pdf.h"
#include "app/fields_window.h"
#include "app/harvest_plan_dialog.h"
#include "app/weather_zip.h"
#include "app/widget_factory.h"
#include "export/export_file.h"
#include "export/io_messages.h"
#include "fields/field_texts.h"
#include "fields/field_view.h"
#include "numbers/failure.h"
#include "records/archive.h"
#include "records/archive_file.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include <new>
#include <variant>

namespace talvenor {

bool FieldsWindow::saveBytes(const QString& suggestedName, FieldText title, FieldText filter, const std::string& bytes)
{
    const std::optional<QString> path =
        services_.saveDialog->askForFile(suggestedName, ui::fieldQText(title), ui::fieldQText(filter));
    comeBack();
    if (!path)
        return false;
    removeLeftoverTemporaries(QFile::encodeName(QFileInfo(*path).absolutePath()).toStdString());
    if (const auto error = writeFileReplacing(QFile::encodeName(*path).toStdString(), bytes)) {
        report(exportWriteFailureMessage(*error, QFileInfo(*path).fileName().toStdString()));
        return false;
    }
    return true;
}

void FieldsWindow::exportSeason()
{
    const Records* all = records();
    if (!all || !services_.fieldDialogs)
        return;
    const std::vector<FieldRow> rows = fieldRows(*all, services_.settings);
    QStringList names;
    for (const FieldRow& row : rows)
        names << QString::fromStdString(row.name);
    const std::optional<QList<int>> chosen = services_.fieldDialogs->chooseFields(
        ui::fieldQText(FieldText::SeasonExport), ui::fieldQText(FieldText::SeasonFields), names);
    comeBack();
    if (!chosen || chosen->isEmpty())
        return;
    std::vector<std::string> ids;
    for (const int row : *chosen)
        ids.push_back(rows.at(static_cast<std::size_t>(row)).fieldId);
    saveBytes(QString::fromLatin1(seasonCsvName), FieldText::SeasonExport, FieldText::SeasonFiles,
              seasonCsv(*all, ids, services_.settings));
}

void FieldsWindow::exportArchive()
{
    // The weather travels with the records.
    const Records* all = records();
    if (const Season* season = all ? book_.seasonAsRead() : nullptr)
        saveBytes(QString::fromStdString(Season::archiveName()), FieldText::ExportArchive, FieldText::ArchiveFiles,
                  season->archiveBytes());
}

void FieldsWindow::importArchive()
{
    if (!services_.fieldDialogs)
        return;
    const std::optional<QString> path = services_.fieldDialogs->askForArchive();
    comeBack();
    if (!path)
        return;
    const std::string name = QFileInfo(*path).fileName().toStdString();
    const auto read = readArchiveFile(QFile::encodeName(*path).toStdString(), name);
    if (const auto* refused = std::get_if<ArchiveFileRefused>(&read))
        return report(refused->message);
    const auto archive = readArchive(std::get<std::string>(read));
    if (const auto* refusal = std::get_if<std::string>(&archive))
        return report(*refusal);
    try {
        const SeasonEffects merged = book_.merge(std::get<Archive>(archive));
        refresh();
        notice(merged.message, merged.offerUndo);
    } catch (const Failure& failure) {
        report(failure.message);
        refresh();
    } catch (const std::bad_alloc&) {
        report(archiveOutOfMemoryMessage());
        refresh();
    }
}

void FieldsWindow::loadWeather()
{
    if (!services_.fieldDialogs)
        return;
    const std::optional<QString> path = services_.fieldDialogs->askForWeather();
    comeBack();
    if (!path)
        return;
    const std::string name = QFileInfo(*path).fileName().toStdString();
    notice(std::string(fieldText(FieldText::ReadingWeather)));
    notice_->repaint();
    try {
        const auto entries = weatherFileEntries(QFile::encodeName(*path).toStdString(), name);
        if (const auto* refusal = std::get_if<std::string>(&entries)) {
            notice({});
            return report(*refusal);
        }
        const auto read = readWeatherFiles(std::get<std::vector<WeatherEntry>>(entries), name);
        const SeasonEffects loaded = book_.loadWeather(read, services_.settings);
        refresh();
        notice(loaded.message, loaded.offerUndo);
    } catch (const Failure& failure) {
        notice({});
        report(failure.message);
        refresh();
    } catch (const std::bad_alloc&) {
        notice({});
        report(std::string(fieldText(FieldText::ActFailed)));
        refresh();
    }
}

void FieldsWindow::openPlan()
{
    const Records* all = records();
    if (!all || !book_.seasonAsRead())
        return;
    std::vector<HarvestPlanDialog::Offered> offered;
    for (const FieldRow& row : fieldRows(*all, services_.settings))
        offered.push_back({row.fieldId, row.name});
    // The plan reads the Season as the lists show it, never the file anew;
    // no field is planned before the day it was opened.
    const std::optional<CivilDate> today = services_.today ? std::optional<CivilDate>(services_.today()) : std::nullopt;
    auto* dialog = new HarvestPlanDialog(
        std::move(offered),
        [this, target = target(), today](const std::vector<std::string>& ids, const std::string& capacity) {
            const Season* season = book_.seasonAsRead();
            return season ? season->plan(ids, capacity, target, services_.settings, today) : PlanView{};
        },
        services_.saveDialog, services_.reporter, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, &FieldsWindow::comeBack);
    dialog->open();
}

void FieldsWindow::printReport()
{
    // The reading records() made, never a second that may fail or replace it.
    const Records* all = records();
    const Season* season = book_.seasonAsRead();
    const std::string field = chosenField().toStdString();
    if (!all || !season || field.empty())
        return;
    const FieldReport page =
        season->report(field, target(), services_.today(), advisor_->text().toStdString(), services_.settings);
    const FieldOutlook outlook = season->outlook(field, target(), services_.settings);
    const ChartDrawing chart =
        drawChart(*all, field, target(), reportChartWidth, reportChartHeight, services_.settings, &outlook);
    // The title names the field; characters that file names do not take are left out.
    QString name = QString::fromStdString(page.title);
    name.remove(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")));
    const QByteArray pdf = fieldReportPdf(page, chart);
    saveBytes(name + QStringLiteral(".pdf"), FieldText::PrintReport, FieldText::ReportFiles, pdf.toStdString());
}

}  // namespace talvenor
