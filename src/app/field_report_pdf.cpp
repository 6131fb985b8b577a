#include "app/field_report_pdf.h"

#include "app/pdf_lines.h"
#include "app/chart_view.h"
#include "fields/field_texts.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <string_view>

namespace talvenor {

namespace {
// The page's units are those of a screen pixel, so the chart's pixel
// offsets (labels beside the axes) keep their proportions on paper.
constexpr int dotsPerInch = 96;
constexpr double margin = 56;  // about 15 mm

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

QString q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont reportFont(double pointSize, bool bold = false)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

}  // namespace

QByteArray fieldReportPdf(const FieldReport& report, const ChartDrawing& chart)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(dotsPerInch);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    writer.setTitle(q(report.title));
    writer.setCreator(QStringLiteral("Talvenor"));
    QPainter painter;
    if (!painter.begin(&writer))
        return {};
    const double width = writer.width() - 2 * margin;
    double y = margin;
    int page = 0;

    const auto write = [&](const QString& text, double pointSize, bool bold, double x = margin, double room = 0) {
        const QFont font = reportFont(pointSize, bold);
        painter.setFont(font);
        const QFontMetricsF metrics(font, &writer);
        const QString shown = room > 0 ? metrics.elidedText(text, Qt::ElideRight, room) : text;
        painter.drawText(QPointF(x, y + metrics.ascent()), shown);
        return metrics.height();
    };

    const double pageEnd = writer.height() - margin;
    // A new page where what comes next does not fit on this one.
    const auto room = [&](double needed) {
        if (y + needed <= pageEnd)
            return false;
        writer.newPage();
        ++page;
        y = margin;
        return true;
    };
    // Each line of the text wrapped within the width at x, going on to
    // further pages where it is longer than the page.
    const auto paragraph = [&](const QString& text, double pointSize, bool bold, double x, double within) {
        const double height = QFontMetricsF(reportFont(pointSize, bold), &writer).height();
        for (const QString& part : wrappedLines(text, reportFont(pointSize, bold), within, &writer)) {
            room(height + 2);
            y += write(part, pointSize, bold, x, within) + 2;
        }
    };
    // The height the text takes so wrapped, to keep a block together.
    const auto heightOf = [&](const QString& text, double pointSize, bool bold, double within) {
        const double height = QFontMetricsF(reportFont(pointSize, bold), &writer).height();
        return double(wrappedLines(text, reportFont(pointSize, bold), within, &writer).size()) * (height + 2);
    };

    painter.setPen(Qt::black);
    y += write(q(report.title), 18, true) + 10;

    // The field's lines on the left, its latest yields on the right. The
    // field's lines (its notes, as long and as many as they were typed) go
    // on to further pages where they must; the yields are few and short.
    const double gap = 16;
    const double yieldsWidth = 318;  // a yield's line with its sample's date
    const double column = width - gap - yieldsWidth;
    const double right = margin + column + gap;
    const double top = y;
    y += write(q(fieldText(FieldText::ReportYields)), 11, true, right, yieldsWidth) + 4;
    if (report.yields.empty())
        paragraph(q(fieldText(FieldText::ReportNoYields)), 10, false, right, yieldsWidth);
    for (const ReportYield& yield : report.yields) {
        paragraph(q(yield.figure), 10, false, right, yieldsWidth);
        if (!yield.margin.empty()) {
            painter.setPen(QColor(0x40, 0x40, 0x40));
            paragraph(q(yield.margin), 9, false, right + 10, yieldsWidth - 10);
            painter.setPen(Qt::black);
        }
        y += 2;
    }
    if (!report.total.empty())
        paragraph(q(report.total), 10, true, right, yieldsWidth);
    const double yieldsEnd = y;
    y = top;
    for (const std::string& line : report.about)
        paragraph(q(line), 10, false, margin, column);
    if (page == 0)
        y = std::max(y, yieldsEnd);
    y += 14;

    // The samples as a table: date, panel, figures; every one of them, oldest
    // first, the table going on to further pages with its head again.
    const double columns[] = {margin, margin + 100, margin + 230};
    const double rooms[] = {96, 126, width - 230};
    const QString heads[] = {q(fieldText(FieldText::ColumnDate)), q(fieldText(FieldText::ColumnPanel)),
                             q(fieldText(FieldText::ColumnFigures))};
    double rowHeight = QFontMetricsF(reportFont(10), &writer).height();
    const auto head = [&] {
        for (int c = 0; c < 3; ++c)
            rowHeight = write(heads[c], 10, true, columns[c], rooms[c]);
        y += rowHeight + 2;
        painter.drawLine(QPointF(margin, y), QPointF(margin + width, y));
        y += 4;
    };
    // The head never alone at a page's foot: with at least one row below it.
    room(2 * rowHeight + 8);
    head();
    if (report.samples.empty())
        y += write(q(fieldText(FieldText::NoSamples)), 10, false) + 2;
    for (const SampleRow& row : report.samples) {
        if (room(rowHeight + 2))
            head();
        write(q(row.date), 10, false, columns[0], rooms[0]);
        write(q(row.panel), 10, false, columns[1], rooms[1]);
        y += write(q(row.figures), 10, false, columns[2], rooms[2]) + 2;
    }
    y += 16;

    // The target, the chart and its legend stay together, on a page of
    // their own where the table leaves too little room.
    const double legendHeight = QFontMetricsF(reportFont(9), &writer).height() + 4;
    room(heightOf(q(report.target), 10, false, width) + 6 + reportChartHeight + 8 +
         double(report.legend.size()) * legendHeight);
    paragraph(q(report.target), 10, false, margin, width);
    y += 4;
    painter.save();
    painter.translate(margin, y);
    painter.setFont(reportFont(8));
    paintChart(painter, chart);
    painter.restore();
    y += reportChartHeight + 8;
    for (const LegendLine& line : report.legend) {
        const ChartDrawing mark = legendMarkDrawing(line.mark);
        painter.save();
        painter.translate(margin, y + (legendHeight - 4 - mark.height) / 2);
        paintChart(painter, mark);
        painter.restore();
        write(q(line.text), 9, false, margin + mark.width + 8, width - mark.width - 8);
        y += legendHeight;
    }
    y += 12;

    // The forecast with how it came and its window, together.
    double forecastHeight = QFontMetricsF(reportFont(12, true), &writer).height() + 4;
    for (const std::string& text : {report.forecast, report.method, report.window})
        forecastHeight += text.empty() ? 0 : heightOf(q(text), 10, false, width);
    room(forecastHeight);
    y += write(q(fieldText(FieldText::Forecast)), 12, true) + 4;
    paragraph(q(report.forecast), 10, false, margin, width);
    if (!report.method.empty())
        paragraph(q(report.method), 10, false, margin, width);
    if (!report.window.empty())
        paragraph(q(report.window), 10, true, margin, width);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    for (const std::string& note : report.notes)
        paragraph(q(note), 9, false, margin, width);
    painter.end();
    return bytes;
}

}  // namespace talvenor
