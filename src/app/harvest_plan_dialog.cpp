#include "app/harvest_plan_dialog.h"

#include "app/pdf_lines.h"
#include "app/widget_factory.h"
#include "export/export_file.h"
#include "export/io_messages.h"
#include "fields/field_texts.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTextLayout>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

namespace talvenor {

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

QString joined(const std::vector<std::string>& lines, const QString& between)
{
    QStringList all;
    for (const std::string& line : lines)
        all << q(line);
    return all.join(between);
}

QLabel* label(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);  // fields' names come from other devices
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QPushButton* button(QWidget* parent, const QString& name, FieldText caption)
{
    auto* b = new QPushButton(ui::fieldQText(caption), parent);
    b->setObjectName(name);
    b->setAutoDefault(false);  // Enter in the capacity plans, it presses nothing
    return b;
}

QTableWidget* table(QWidget* parent, const QString& name, const QStringList& columns)
{
    auto* t = new QTableWidget(0, static_cast<int>(columns.size()), parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(columns);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setTabKeyNavigation(false);  // Tab goes on to the next control
    t->horizontalHeader()->setStretchLastSection(true);
    t->setWordWrap(false);
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
    return t;
}

// A day or field chopped after it passed 35 %, and a day the chopper stands:
// marked by colour beside the legend's words.
const QColor lateColour(0xfb, 0xd5, 0xcf);
const QColor idleColour(0xe4, 0xe4, 0xe4);

void fill(QTableWidget* t, const std::vector<QStringList>& rows, const std::vector<QColor>& colours)
{
    t->clearContents();
    t->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            auto* item = new QTableWidgetItem(rows[r][c]);
            if (colours[r].isValid())
                item->setBackground(colours[r]);
            if (t->objectName() == QLatin1String("EP_Tage") ? c == 2 || c == 3 : c == 1 || c == 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            t->setItem(static_cast<int>(r), c, item);
        }
    t->resizeColumnsToContents();
}

std::vector<QStringList> dayRows(const PlanView& view)
{
    std::vector<QStringList> rows;
    for (const PlanDayRow& d : view.days)
        rows.push_back({q(d.day), joined(d.fields, QStringLiteral(", ")), q(d.area), q(d.tonnes), q(d.mark)});
    return rows;
}

std::vector<QStringList> fieldRows(const PlanView& view)
{
    std::vector<QStringList> rows;
    for (const PlanFieldRow& f : view.fields)
        rows.push_back({q(f.name), q(f.area), q(f.window), q(f.chopped), q(f.tonnes), q(f.mark)});
    return rows;
}

std::vector<QColor> dayColours(const PlanView& view)
{
    std::vector<QColor> colours;
    for (const PlanDayRow& d : view.days)
        colours.push_back(d.late ? lateColour : d.idle ? idleColour : QColor());
    return colours;
}

std::vector<QColor> fieldColours(const PlanView& view)
{
    std::vector<QColor> colours;
    for (const PlanFieldRow& f : view.fields)
        colours.push_back(f.late ? lateColour : QColor());
    return colours;
}

// The last column, without a heading, holds each row's mark.
QStringList dayColumns()
{
    return {ui::fieldQText(FieldText::ColumnDay), ui::fieldQText(FieldText::ColumnField),
            ui::fieldQText(FieldText::ColumnArea), ui::fieldQText(FieldText::ColumnTonnes), QString()};
}

QStringList fieldColumns()
{
    return {ui::fieldQText(FieldText::ColumnField),  ui::fieldQText(FieldText::ColumnArea),
            ui::fieldQText(FieldText::ColumnWindow), ui::fieldQText(FieldText::ColumnChopped),
            ui::fieldQText(FieldText::ColumnTonnes), QString()};
}

}  // namespace

HarvestPlanDialog::HarvestPlanDialog(std::vector<Offered> fields, Planner planner, SaveDialog* saveDialog,
                                     ErrorReporter* reporter, QWidget* parent)
    : QDialog(parent),
      offered_(std::move(fields)),
      planner_(std::move(planner)),
      saveDialog_(saveDialog),
      reporter_(reporter)
{
    if (saveDialog_ && (ownSaveDialog_ = saveDialog_->forWindow(this)))
        saveDialog_ = ownSaveDialog_.get();
    if (reporter_ && (ownReporter_ = reporter_->forWindow(this)))
        reporter_ = ownReporter_.get();
    setObjectName(QStringLiteral("F_Ernteplan"));
    setWindowTitle(ui::fieldQText(FieldText::HarvestPlan));

    capacity_ = new QLineEdit(this);
    capacity_->setObjectName(QStringLiteral("EP_Leistung"));
    capacity_->setAccessibleName(ui::fieldQText(FieldText::PlanCapacity));
    capacity_->setMaximumWidth(120);
    // The plan's own default, as a number the box takes again.
    capacity_->setText(QString::number(defaultChopperCapacity));
    auto* capacityLabel = new QLabel(ui::fieldQText(FieldText::PlanCapacity), this);
    capacityLabel->setBuddy(capacity_);
    refusal_ = label(this, QStringLiteral("EP_Fehler"));
    refusal_->setStyleSheet(QStringLiteral("color: #a00000;"));
    refusal_->hide();
    QPushButton* compute = button(this, QStringLiteral("EP_Planen"), FieldText::ComputePlan);
    capacityLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    compute->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    fields_ = new QListWidget(this);
    fields_->setObjectName(QStringLiteral("EP_Felder"));
    fields_->setAccessibleName(ui::fieldQText(FieldText::PlanFields));
    for (const Offered& f : offered_) {
        auto* item = new QListWidgetItem(q(f.name), fields_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    fields_->setCurrentRow(0);
    auto* fieldsLabel = new QLabel(ui::fieldQText(FieldText::PlanFields), this);
    fieldsLabel->setBuddy(fields_);

    capacityLine_ = label(this, QStringLiteral("EP_Haecksler"));
    days_ = table(this, QStringLiteral("EP_Tage"), dayColumns());
    plan_ = table(this, QStringLiteral("EP_Felderplan"), fieldColumns());
    summary_ = label(this, QStringLiteral("EP_Zusammenfassung"));
    leftOut_ = label(this, QStringLiteral("EP_Ausgelassen"));
    legend_ = label(this, QStringLiteral("EP_Legende"));
    csv_ = button(this, QStringLiteral("EP_CSV"), FieldText::SavePlanCsv);
    pdf_ = button(this, QStringLiteral("EP_PDF"), FieldText::SavePlanPdf);
    QPushButton* close = button(this, QStringLiteral("EP_Schliessen"), FieldText::Close);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(capacityLabel);
    top->addWidget(capacity_);
    top->addWidget(compute);
    top->addSpacing(12);
    top->addWidget(refusal_, 1);
    top->addStretch(0);
    layout->addLayout(top);
    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(fieldsLabel);
    left->addWidget(fields_, 1);
    middle->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(capacityLine_);
    right->addWidget(days_, 3);
    right->addWidget(plan_, 2);
    middle->addLayout(right, 4);
    layout->addLayout(middle, 1);
    layout->addWidget(summary_);
    layout->addWidget(leftOut_);
    layout->addWidget(legend_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(csv_);
    bottom->addWidget(pdf_);
    bottom->addStretch(1);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    QWidget* order[] = {capacity_, compute, fields_, days_, plan_, csv_, pdf_, close};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    connect(capacity_, &QLineEdit::returnPressed, this, [this] { plan(true); });
    connect(compute, &QPushButton::clicked, this, [this] { plan(true); });
    // A tick plans anew, and the focus stays with the list where it is refused.
    connect(fields_, &QListWidget::itemChanged, this, [this] { plan(false); });
    connect(csv_, &QPushButton::clicked, this, &HarvestPlanDialog::saveCsv);
    connect(pdf_, &QPushButton::clicked, this, &HarvestPlanDialog::savePdf);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // A laptop's 1366 x 768 holds it whole, less a task bar.
    QSize size(1060, 680);
    if (const QScreen* s = parent ? parent->screen() : screen())
        size = size.boundedTo(s->availableGeometry().size() - QSize(40, 60));
    resize(size);
    plan(false);
    capacity_->setFocus(Qt::OtherFocusReason);
}

HarvestPlanDialog::~HarvestPlanDialog() = default;

void HarvestPlanDialog::plan(bool toTheBox)
{
    std::vector<std::string> ids;
    for (int i = 0; i < fields_->count(); ++i)
        if (fields_->item(i)->checkState() == Qt::Checked)
            ids.push_back(offered_.at(static_cast<std::size_t>(i)).fieldId);
    // None ticked plans none, where the Season would plan all.
    PlanView view = ids.empty() ? PlanView{} : planner_(ids, capacity_->text().toStdString());
    if (view.refusal) {
        refusal_->setText(q(*view.refusal));
        refusal_->show();
        capacity_->setAccessibleDescription(refusal_->text());  // read out with the box
        // The plan shown goes with the boxes it no longer answers, and
        // nothing is saved until one is planned again; where no field could
        // be planned, why stands below.
        PlanView none;
        none.leftOut = view.leftOut;
        showPlan(none);
        if (toTheBox) {
            capacity_->setFocus(Qt::OtherFocusReason);
            capacity_->selectAll();
        }
        return;
    }
    refusal_->hide();
    refusal_->clear();
    capacity_->setAccessibleDescription(QString());
    showPlan(view);
}

void HarvestPlanDialog::showPlan(const PlanView& view)
{
    view_ = view;
    capacityLine_->setText(q(view.capacity));
    fill(days_, dayRows(view), dayColours(view));
    fill(plan_, fieldRows(view), fieldColours(view));
    summary_->setText(q(view.summary));
    leftOut_->setText(joined(view.leftOut, QStringLiteral("\n")));
    leftOut_->setVisible(!view.leftOut.empty());
    legend_->setText(joined(view.legend, QStringLiteral("\n")));
    csv_->setEnabled(!view.fields.empty());
    pdf_->setEnabled(!view.fields.empty());
}

bool HarvestPlanDialog::save(const QString& suggestedName, const QString& title, const QString& filter,
                             const std::string& bytes)
{
    if (!saveDialog_)
        return false;
    const std::optional<QString> path = saveDialog_->askForFile(suggestedName, title, filter);
    raise();
    activateWindow();
    if (!path)
        return false;
    removeLeftoverTemporaries(QFile::encodeName(QFileInfo(*path).absolutePath()).toStdString());
    if (const auto error = writeFileReplacing(QFile::encodeName(*path).toStdString(), bytes)) {
        if (reporter_)
            reporter_->showError(q(exportWriteFailureMessage(*error, QFileInfo(*path).fileName().toStdString())));
        return false;
    }
    return true;
}

void HarvestPlanDialog::saveCsv()
{
    save(q(planCsvName()), ui::fieldQText(FieldText::SavePlanCsv), ui::fieldQText(FieldText::PlanCsvFiles),
         planCsv(view_));
}

void HarvestPlanDialog::savePdf()
{
    // Made before the file is asked for: where it cannot be, nothing is written.
    const QByteArray pdf = harvestPlanPdf(view_);
    if (pdf.isEmpty()) {
        if (reporter_)
            reporter_->showError(ui::fieldQText(FieldText::PlanPdfNotMade));
        return;
    }
    save(q(view_.title) + QStringLiteral(".pdf"), ui::fieldQText(FieldText::SavePlanPdf),
         ui::fieldQText(FieldText::PlanPdfFiles), pdf.toStdString());
}

namespace {
constexpr int dotsPerInch = 96;
constexpr double margin = 48;  // about 13 mm
// A plan too long for one page even in the smallest type goes on to
// further pages in type that reads well.
constexpr double smallestOnOnePage = 5;
constexpr double onFurtherPages = 8;

}  // namespace

QByteArray harvestPlanPdf(const PlanView& view)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(dotsPerInch);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    writer.setTitle(q(view.title));
    writer.setCreator(QStringLiteral("Talvenor"));
    QPainter painter;
    if (!painter.begin(&writer))
        return {};
    const double width = writer.width() - 2 * margin;
    const double pageEnd = writer.height() - margin;

    QStringList after{q(view.summary)};
    for (const std::string& line : view.leftOut)
        after << q(line);
    QStringList legend;
    for (const std::string& line : view.legend)
        legend << q(line);
    const std::vector<QStringList> days = dayRows(view);
    const std::vector<QStringList> fields = fieldRows(view);

    // The plan laid out in type of these points: drawn, going on to further
    // pages where it must, or only measured, as on one endless page.
    // Returns the height it took.
    const auto layOut = [&](double points, bool drawing) {
        QFont body(QStringLiteral("Liberation Sans"));
        body.setPointSizeF(points);
        QFont bold = body;
        bold.setBold(true);
        QFont title = bold;
        title.setPointSizeF(points * 1.8);
        const double step = QFontMetricsF(body, &writer).height() * 1.15;
        double y = margin;
        double taken = 0;
        // A new page where what comes next does not fit on this one.
        const auto room = [&](double needed) {
            if (!drawing || y + needed <= pageEnd)
                return false;
            writer.newPage();
            y = margin;
            return true;
        };
        const auto advance = [&](double by) {
            y += by;
            taken += by;
        };
        const auto cell = [&](const QString& text, const QFont& font, double x, double at, double room, bool right) {
            if (!drawing)
                return;
            painter.setFont(font);
            const QFontMetricsF m(font, &writer);
            const QString shown = m.elidedText(text, Qt::ElideRight, room);
            const double from = right ? x + room - m.horizontalAdvance(shown) : x;
            painter.drawText(QPointF(from, at + m.ascent()), shown);
        };
        const auto paragraph = [&](const QString& text, const QFont& font) {
            const QRectF box = QFontMetricsF(font, &writer)
                                   .boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignLeft, text);
            room(box.height());
            if (drawing) {
                painter.setFont(font);
                painter.drawText(QRectF(margin, y, width, box.height()), Qt::TextWordWrap | Qt::AlignLeft, text);
            }
            advance(box.height() + step * 0.15);
        };
        // A table's columns as wide as their widest cell, the wide column
        // giving up what does not fit and wrapping its cells within what is
        // left: every field of a day is named. The numbers' columns aligned
        // right; the head again on each further page.
        const auto table = [&](const QStringList& columns, const std::vector<QStringList>& rows,
                               const std::vector<QColor>& colours, int wideColumn, std::initializer_list<int> right) {
            const QFontMetricsF m(body, &writer);
            const QFontMetricsF mb(bold, &writer);
            std::vector<double> widths;
            for (int c = 0; c < columns.size(); ++c) {
                double w = mb.horizontalAdvance(columns[c]);
                for (const QStringList& row : rows)
                    w = std::max(w, m.horizontalAdvance(row[c]));
                widths.push_back(w);
            }
            const double gap = m.averageCharWidth() * 2;
            double sum = 0;
            for (const double w : widths)
                sum += w + gap;
            auto& wide = widths[static_cast<std::size_t>(wideColumn)];
            if (sum > width)
                wide = std::max(gap, wide - (sum - width));
            // A cell that the width takes stays one line: the layout's
            // measure may round otherwise than the metrics' that sized it.
            const auto linesOf = [&](const QStringList& cells, const QFont& font) {
                const QString& text = cells[wideColumn];
                if (QFontMetricsF(font, &writer).horizontalAdvance(text) <= wide)
                    return QStringList{text};
                return wrappedLines(text, font, wide, &writer);
            };
            const auto drawRow = [&](const QStringList& cells, const QFont& font, const QColor& colour) {
                const QStringList lines = linesOf(cells, font);
                const double rowHeight = step * static_cast<double>(lines.size());
                if (drawing && colour.isValid())
                    painter.fillRect(QRectF(margin, y, width, rowHeight), colour);
                double x = margin;
                for (int c = 0; c < cells.size(); ++c) {
                    const double w = widths[static_cast<std::size_t>(c)];
                    const bool alignRight = std::find(right.begin(), right.end(), c) != right.end();
                    if (c == wideColumn)
                        for (int l = 0; l < lines.size(); ++l)
                            cell(lines[l], font, x, y + step * l, w, alignRight);
                    else
                        cell(cells[c], font, x, y, w, alignRight);
                    x += w + gap;
                }
                advance(rowHeight);
            };
            const auto head = [&] {
                drawRow(columns, bold, QColor());
                if (drawing) {
                    painter.setPen(QPen(Qt::gray, 0.5));
                    painter.drawLine(QPointF(margin, y), QPointF(margin + width, y));
                    painter.setPen(Qt::black);
                }
            };
            // The head never alone at a page's foot: with its first row below it.
            room(step * static_cast<double>(linesOf(columns, bold).size()) +
                 (rows.empty() ? 0 : step * static_cast<double>(linesOf(rows.front(), body).size())));
            head();
            for (std::size_t r = 0; r < rows.size(); ++r) {
                if (room(step * static_cast<double>(linesOf(rows[r], body).size())))
                    head();
                drawRow(rows[r], body, colours[r]);
            }
            advance(step * 0.6);
        };

        if (drawing)
            painter.setPen(Qt::black);
        cell(q(view.title), title, margin, y, width, false);
        advance(QFontMetricsF(title, &writer).height() * 1.2);
        cell(q(view.capacity), body, margin, y, width, false);
        advance(step * 1.5);
        table(dayColumns(), days, dayColours(view), 1, {2, 3});
        table(fieldColumns(), fields, fieldColours(view), 0, {1, 4});
        for (int i = 0; i < after.size(); ++i)
            paragraph(after[i], i == 0 ? bold : body);
        advance(step * 0.4);
        for (const QString& text : legend)
            paragraph(text, body);
        return taken;
    };
    // One page where the plan fits it: the type as large as the plan
    // allows, from 9 pt down to 5 pt, which thirty fields and their days fit.
    double points = 9;
    while (points > smallestOnOnePage && layOut(points, false) > pageEnd - margin)
        points -= 0.5;
    if (layOut(points, false) > pageEnd - margin)
        points = onFurtherPages;
    layOut(points, true);
    if (!painter.end())
        return {};
    return bytes;
}

}  // namespace talvenor
