#pragma once

#include "fields/field_view.h"

#include <QWidget>

#include <functional>

class QPainter;

namespace talvenor {

// Paints the core's chart as it is, its box's top left at the painter's
// origin: band light green, grid grey, samples dark, the forecast dashed.
// One scale for the window and the printed report: lines and text are
// given in the box's units and `unit` is one screen pixel in them.
void paintChart(QPainter& painter, const ChartDrawing& chart, double unit = 1);

// The chart of the chosen field in the field's view, drawn again for each
// size: the core lays it out for the pixels it has.
class ChartView : public QWidget {
    Q_OBJECT

public:
    using Draw = std::function<ChartDrawing(double width, double height)>;
    explicit ChartView(QWidget* parent = nullptr);
    // No drawing shows an empty box.
    void setDrawing(Draw draw);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Draw draw_;
};

}  // namespace talvenor
