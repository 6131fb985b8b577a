#include "app/field_report_pdf.h"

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

    const auto write = [&](const QString& text, double pointSize, bool bold, double x = margin, double room = 0) {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(pointSize);
        font.setBold(bold);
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
        y = margin;
        return true;
    };

    painter.setPen(Qt::black);
    y += write(q(report.title), 18, true) + 10;
    // The field's lines (its notes, as long and as many as they were typed)
    // wrapped to the width, going on to further pages as the table does.
    QFont about(QStringLiteral("Liberation Sans"));
    about.setPointSizeF(10);
    const double aboutHeight = QFontMetricsF(about, &writer).height();
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const std::string& line : report.about) {
        const QString text = q(line);
        QTextLayout layout(text, about, &writer);
        layout.setTextOption(wrapping);
        layout.beginLayout();
        QStringList wrapped;
        for (QTextLine part = layout.createLine(); part.isValid(); part = layout.createLine()) {
            part.setLineWidth(width);
            wrapped << text.mid(part.textStart(), part.textLength());
        }
        layout.endLayout();
        if (wrapped.isEmpty())
            wrapped << QString();
        for (const QString& part : wrapped) {
            room(aboutHeight + 2);
            y += write(part.trimmed(), 10, false, margin, width) + 2;
        }
    }
    y += 14;

    // The samples as a table: date, panel, figures; every one of them, oldest
    // first, the table going on to further pages with its head again.
    const double columns[] = {margin, margin + 100, margin + 230};
    const double rooms[] = {96, 126, width - 230};
    const QString heads[] = {q(std::string(fieldText(FieldText::ColumnDate))),
                             q(std::string(fieldText(FieldText::ColumnPanel))),
                             q(std::string(fieldText(FieldText::ColumnFigures)))};
    double rowHeight = aboutHeight;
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
        y += write(q(std::string(fieldText(FieldText::NoSamples))), 10, false) + 2;
    for (const SampleRow& row : report.samples) {
        if (room(rowHeight + 2))
            head();
        write(q(row.date), 10, false, columns[0], rooms[0]);
        write(q(row.panel), 10, false, columns[1], rooms[1]);
        y += write(q(row.figures), 10, false, columns[2], rooms[2]) + 2;
    }
    y += 16;

    // The forecast and the chart stay together, on a page of their own
    // where the table leaves too little room.
    room(reportChartHeight + 120);
    y += write(q(std::string(fieldText(FieldText::Forecast))), 12, true) + 4;
    painter.save();
    QFont body(QStringLiteral("Liberation Sans"));
    body.setPointSizeF(10);
    painter.setFont(body);
    const QRectF forecastBox(margin, y, width, 60);
    QRectF used;
    painter.drawText(forecastBox, Qt::TextWordWrap, q(report.forecast), &used);
    painter.restore();
    y += used.height() + 16;

    painter.save();
    painter.translate(margin, y);
    QFont small(QStringLiteral("Liberation Sans"));
    small.setPointSizeF(8);
    painter.setFont(small);
    paintChart(painter, chart);
    painter.restore();
    painter.end();
    return bytes;
}

}  // namespace talvenor
