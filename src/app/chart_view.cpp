/*
 * Turns a laid-out ChartDrawing into painter calls, and a widget around that shows it on screen.
 * ChartView keeps a function, not a finished drawing: setDrawing() calls it once for the
 * accessible description, and paintEvent() calls it with the size the widget has at that moment,
 * so a resize needs nothing from outside.
 */
#include "app/chart_view.h"

#include <QPainter>
#include <QPainterPath>

namespace talvenor {

namespace {
const QColor bandColour(0xd8, 0xf0, 0xc8);
const QColor gridColour(0xc0, 0xc0, 0xc0);
const QColor dataColour(0x1e, 0x3a, 0x1e);
const QColor axisColour(0x40, 0x40, 0x40);

QLineF line(const ChartDrawing::Line& l)
{
    return {l.x1, l.y1, l.x2, l.y2};
}
}  // namespace

void paintChart(QPainter& painter, const ChartDrawing& chart, double unit)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0, 0, chart.width, chart.height), Qt::white);
    painter.fillRect(QRectF(chart.band.x, chart.band.y, chart.band.width, chart.band.height), bandColour);

    painter.setPen(QPen(gridColour, unit));
    for (const ChartDrawing::Line& l : chart.grid)
        painter.drawLine(line(l));
    painter.setPen(QPen(axisColour, unit));
    // The frame needs an empty brush: one left set by the caller would fill the plot and hide the
    // band and grid under it.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(chart.plot.x, chart.plot.y, chart.plot.width, chart.plot.height));

    painter.setPen(QPen(dataColour, 2 * unit));
    for (const ChartDrawing::Line& l : chart.data)
        painter.drawLine(line(l));
    if (chart.forecast) {
        QPen dashed(dataColour, 1.5 * unit, Qt::DashLine);
        painter.setPen(dashed);
        painter.drawLine(line(*chart.forecast));
    }
    // Without a pen the dots keep their radius of 3.5 units; the text below needs one again.
    painter.setPen(Qt::NoPen);
    painter.setBrush(dataColour);
    for (const ChartDrawing::Dot& d : chart.dots)
        painter.drawEllipse(QPointF(d.x, d.y), 3.5 * unit, 3.5 * unit);

    painter.setPen(axisColour);
    const QFontMetricsF metrics(painter.font());
    for (const ChartDrawing::Label& l : chart.labels) {
        const QString text = QString::fromStdString(l.text);
        // The label's point is its baseline: its right end where it aligns right.
        const double x = l.alignRight ? l.x - metrics.horizontalAdvance(text) : l.x;
        painter.drawText(QPointF(x, l.y), text);
    }
    painter.restore();
}

ChartView::ChartView(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(320, 180);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ChartView::setDrawing(Draw draw)
{
    draw_ = std::move(draw);
    if (draw_)
        setAccessibleDescription(QString::fromStdString(draw_(width(), height()).description));
    else
        setAccessibleDescription({});
    update();
}

void ChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Calling an empty std::function throws, so this case ends here.
    if (!draw_) {
        painter.fillRect(rect(), palette().base());
        return;
    }
    paintChart(painter, draw_(width(), height()));
}

}  // namespace talvenor
