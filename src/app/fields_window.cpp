#include "app/fields_window.h"

#include "app/chart_view.h"
#include "app/field_book.h"
#include "app/field_details_dialog.h"
#include "app/focus_in_view.h"
#include "app/widget_factory.h"
#include "fields/field_texts.h"
#include "fields/field_view.h"
#include "numbers/failure.h"
#include "season/forecast.h"
#include "session/shell_texts.h"
#include "session/window_place.h"

#include <QApplication>
#include <QComboBox>
#include <QShortcut>
#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <variant>

namespace talvenor {

namespace {
// How often the open lists look whether another window wrote to the file.
constexpr int staleCheckMs = 2000;

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

QTreeWidget* list(const QString& name, const QStringList& columns, QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    tree->setColumnCount(static_cast<int>(columns.size()));
    tree->setHeaderLabels(columns);
    tree->setRootIsDecorated(false);
    // Lets Qt measure one row and take its height for the rest, which counts with a long list.
    tree->setUniformRowHeights(true);
    tree->setAllColumnsShowFocus(true);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->header()->setStretchLastSection(true);
    // Columns fit the rows in view and a few hundred around them, not every
    // one of an advisor's thousand fields: a name longer than those is
    // shortened with "…" until its column is widened.
    tree->header()->setResizeContentsPrecision(250);
    return tree;
}

// Every label shows its text as written: the notices and the forecast name
// fields, whose names come from other devices.
QLabel* label(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QPushButton* button(const QString& name, FieldText caption, QWidget* parent)
{
    auto* b = new QPushButton(ui::fieldQText(caption), parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}
}  // namespace

FieldsWindow::FieldsWindow(FieldBook& book, const Services& services,
                           std::function<void(const std::string& snapshot)> openSample, QWidget* parent)
    : QWidget(parent, Qt::Window), book_(book), services_(services), openSample_(std::move(openSample))
{
    if (services_.reporter && (ownReporter_ = services_.reporter->forWindow(this)))
        services_.reporter = ownReporter_.get();
    if (services_.saveDialog && (ownSaveDialog_ = services_.saveDialog->forWindow(this)))
        services_.saveDialog = ownSaveDialog_.get();
    if (services_.fieldDialogs && (ownFieldDialogs_ = services_.fieldDialogs->forWindow(this)))
        services_.fieldDialogs = ownFieldDialogs_.get();
    setObjectName(QStringLiteral("F_Felder"));
    setWindowTitle(ui::fieldQText(FieldText::FieldsTitle));
    resize(900, 680);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("FL_Suche"));
    search_->setClearButtonEnabled(true);
    search_->setPlaceholderText(ui::fieldQText(FieldText::SearchFields));
    search_->setAccessibleName(ui::fieldQText(FieldText::SearchFields));
    auto* searchLabel = label(ui::fieldQText(FieldText::SearchFields), this);
    searchLabel->setBuddy(search_);
    order_ = new QComboBox(this);
    order_->setObjectName(QStringLiteral("FL_Sortierung"));
    order_->setAccessibleName(ui::fieldQText(FieldText::SortFields));
    for (const auto& [order, caption] : {std::pair{FieldOrder::Name, FieldText::SortByName},
                                         std::pair{FieldOrder::LastSample, FieldText::SortByLastSample},
                                         std::pair{FieldOrder::TargetDate, FieldText::SortByTargetDate}})
        order_->addItem(ui::fieldQText(caption), static_cast<int>(order));
    auto* orderLabel = label(ui::fieldQText(FieldText::SortFields), this);
    orderLabel->setBuddy(order_);
    fields_ = list(QStringLiteral("FL_Felder"),
                   {ui::fieldQText(FieldText::ColumnField), ui::fieldQText(FieldText::ColumnLastSample),
                    ui::fieldQText(FieldText::ColumnDryMatter), ui::fieldQText(FieldText::ColumnTargetDate),
                    ui::fieldQText(FieldText::ColumnFigures)},
                   this);
    fields_->setAccessibleName(ui::fieldQText(FieldText::FieldsTitle));
    noFields_ = label(ui::fieldQText(FieldText::NoFields), this);
    noFields_->setObjectName(QStringLiteral("FL_KeineFelder"));
    // In the list's place, as tall, so that nothing below moves while one types.
    noMatch_ = label(ui::fieldQText(FieldText::NoMatchingFields), this);
    noMatch_->setObjectName(QStringLiteral("FL_KeinTreffer"));
    noMatch_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    noMatch_->setAccessibleName(ui::fieldQText(FieldText::NoMatchingFields));
    noMatch_->hide();
    details_ = label(QString(), this);
    details_->setObjectName(QStringLiteral("FL_Angaben"));
    details_->setWordWrap(true);
    details_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    edit_ = button(QStringLiteral("FL_Bearbeiten"), FieldText::EditField, this);
    samples_ = list(QStringLiteral("FL_Proben"),
                    {ui::fieldQText(FieldText::ColumnDate), ui::fieldQText(FieldText::ColumnPanel),
                     ui::fieldQText(FieldText::ColumnFigures)},
                    this);
    noSamples_ = label(ui::fieldQText(FieldText::NoSamples), this);
    noSamples_->setObjectName(QStringLiteral("FL_KeineProben"));
    chart_ = new ChartView(this);
    chart_->setObjectName(QStringLiteral("FL_Diagramm"));
    method_ = label(QString(), this);
    method_->setObjectName(QStringLiteral("FL_Verfahren"));
    method_->setWordWrap(true);
    method_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    forecast_ = label(QString(), this);
    forecast_->setObjectName(QStringLiteral("FL_Vorhersage"));
    forecast_->setWordWrap(true);
    forecast_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outlookNotes_ = label(QString(), this);
    outlookNotes_->setObjectName(QStringLiteral("FL_Vorhersagehinweise"));
    outlookNotes_->setWordWrap(true);
    outlookNotes_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outlookNotes_->hide();

    // In half points, as the page offers it, with the program's decimal sign.
    target_ = new QDoubleSpinBox(this);
    target_->setObjectName(QStringLiteral("FL_Ziel"));
    target_->setLocale(services_.settings.decimalSeparator == ',' ? QLocale(QLocale::German, QLocale::Germany)
                                                                  : QLocale::c());
    target_->setDecimals(1);
    target_->setSingleStep(dryMatterTargets.step);
    target_->setRange(dryMatterTargets.lowest, dryMatterTargets.highest);
    target_->setValue(dryMatterTargets.initial);
    target_->setSuffix(QStringLiteral(" %"));
    auto* targetLabel = label(ui::fieldQText(FieldText::Target), this);
    targetLabel->setBuddy(target_);
    advisor_ = new QLineEdit(this);
    advisor_->setObjectName(QStringLiteral("FL_Berater"));
    auto* advisorLabel = label(ui::fieldQText(FieldText::Advisor), this);
    advisorLabel->setBuddy(advisor_);

    notice_ = label(QString(), this);
    notice_->setObjectName(QStringLiteral("FL_Hinweis"));
    notice_->setStyleSheet(QStringLiteral("color: #3d2000; background: #fff4d6; padding: 2px 4px;"));
    notice_->hide();
    undo_ = new QPushButton(QString::fromUtf8(shellText(ShellText::Undo)), this);
    undo_->setObjectName(QStringLiteral("FL_Rueckgaengig"));
    undo_->setAutoDefault(false);
    undo_->hide();

    open_ = button(QStringLiteral("FL_Oeffnen"), FieldText::OpenSample, this);
    move_ = button(QStringLiteral("FL_Verschieben"), FieldText::MoveSample, this);
    delete_ = button(QStringLiteral("FL_Loeschen"), FieldText::DeleteSample, this);
    QPushButton* season = button(QStringLiteral("FL_Saison"), FieldText::SeasonExport, this);
    QPushButton* archiveOut = button(QStringLiteral("FL_ArchivExport"), FieldText::ExportArchive, this);
    QPushButton* archiveIn = button(QStringLiteral("FL_ArchivImport"), FieldText::ImportArchive, this);
    QPushButton* weather = button(QStringLiteral("FL_Wetter"), FieldText::LoadWeather, this);
    print_ = button(QStringLiteral("FL_Bericht"), FieldText::PrintReport, this);
    QPushButton* plan = button(QStringLiteral("FL_Ernteplan"), FieldText::HarvestPlan, this);
    QPushButton* close = button(QStringLiteral("FL_Schliessen"), FieldText::Close, this);

    auto* layout = new QVBoxLayout(this);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(search_, 1);
    searchRow->addSpacing(16);
    searchRow->addWidget(orderLabel);
    searchRow->addWidget(order_);
    layout->addLayout(searchRow);
    layout->addWidget(fields_, 3);
    layout->addWidget(noMatch_, 3);
    layout->addWidget(noFields_);
    auto* detailsRow = new QHBoxLayout;
    detailsRow->addWidget(details_, 1);
    detailsRow->addWidget(edit_, 0, Qt::AlignRight | Qt::AlignTop);
    layout->addLayout(detailsRow);
    auto* middle = new QHBoxLayout;
    auto* sampleSide = new QVBoxLayout;
    sampleSide->addWidget(samples_);
    sampleSide->addWidget(noSamples_);
    auto* sampleButtons = new QHBoxLayout;
    sampleButtons->addWidget(open_);
    sampleButtons->addWidget(move_);
    sampleButtons->addWidget(delete_);
    sampleSide->addLayout(sampleButtons);
    middle->addLayout(sampleSide, 2);
    auto* chartSide = new QVBoxLayout;
    chartSide->addWidget(chart_, 1);
    chartSide->addWidget(method_);
    chartSide->addWidget(forecast_);
    chartSide->addWidget(outlookNotes_);
    auto* settingsRow = new QHBoxLayout;
    settingsRow->addWidget(targetLabel);
    settingsRow->addWidget(target_);
    settingsRow->addSpacing(16);
    settingsRow->addWidget(advisorLabel);
    settingsRow->addWidget(advisor_, 1);
    chartSide->addLayout(settingsRow);
    middle->addLayout(chartSide, 3);
    layout->addLayout(middle, 4);
    auto* noticeRow = new QHBoxLayout;
    noticeRow->addWidget(notice_, 1);
    noticeRow->addWidget(undo_);
    layout->addLayout(noticeRow);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(season);
    bottom->addWidget(archiveOut);
    bottom->addWidget(archiveIn);
    bottom->addWidget(weather);
    bottom->addWidget(print_);
    bottom->addWidget(plan);
    bottom->addStretch(1);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    // The order of the eye: the search and the list's order, the lists,
    // the sample's buttons, the chart's settings, then the file buttons.
    QWidget* order[] = {search_,  order_, fields_, edit_,      samples_,  open_,   move_,  delete_, target_,
                        advisor_, undo_,  season,  archiveOut, archiveIn, weather, print_, plan,    close};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    chart_->setFocusPolicy(Qt::NoFocus);

    connect(search_, &QLineEdit::textChanged, this, &FieldsWindow::showRows);
    connect(order_, &QComboBox::currentIndexChanged, this, &FieldsWindow::showRows);
    search_->installEventFilter(this);
    fields_->installEventFilter(this);
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        search_->setFocus(Qt::ShortcutFocusReason);
        search_->selectAll();
    });
    connect(fields_, &QTreeWidget::currentItemChanged, this, &FieldsWindow::fieldChosen);
    connect(samples_, &QTreeWidget::currentItemChanged, this, &FieldsWindow::sampleChosen);
    connect(samples_, &QTreeWidget::itemActivated, this, &FieldsWindow::openChosen);
    samples_->installEventFilter(this);
    connect(target_, &QDoubleSpinBox::valueChanged, this, &FieldsWindow::targetChanged);
    connect(edit_, &QPushButton::clicked, this, &FieldsWindow::editChosen);
    connect(open_, &QPushButton::clicked, this, &FieldsWindow::openChosen);
    connect(move_, &QPushButton::clicked, this, &FieldsWindow::moveChosen);
    connect(delete_, &QPushButton::clicked, this, &FieldsWindow::deleteChosen);
    connect(undo_, &QPushButton::clicked, this, &FieldsWindow::undoDelete);
    connect(season, &QPushButton::clicked, this, &FieldsWindow::exportSeason);
    connect(archiveOut, &QPushButton::clicked, this, &FieldsWindow::exportArchive);
    connect(archiveIn, &QPushButton::clicked, this, &FieldsWindow::importArchive);
    connect(print_, &QPushButton::clicked, this, &FieldsWindow::printReport);
    connect(weather, &QPushButton::clicked, this, &FieldsWindow::loadWeather);
    connect(plan, &QPushButton::clicked, this, &FieldsWindow::openPlan);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Another window (another run of the program) may save to the same
    // file while these lists stand open: they follow it, looked at now and
    // then and whenever the window comes to the front.
    staleCheck_.setInterval(staleCheckMs);
    connect(&staleCheck_, &QTimer::timeout, this, &FieldsWindow::refreshIfChangedElsewhere);
    refresh();
    // The weather records that could not be read, after the fields' and samples'.
    QStringList unreadable;
    if (const std::string note = unreadableNote(book_.unreadable()); !note.empty())
        unreadable << q(note);
    if (const Season* read = book_.seasonAsRead())
        for (const std::string& line : read->weatherUnreadable())
            unreadable << q(line);
    notice(unreadable.join(QLatin1Char('\n')).toStdString());
}

bool FieldsWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        // Later, not inside an act that brought the window back after its
        // dialog and goes on with the records it holds.
        QTimer::singleShot(0, this, &FieldsWindow::refreshIfChangedElsewhere);
        break;
    case QEvent::Show:
        staleCheck_.start();
        fitIntoScreen();
        // Opened, the window is for finding a field: the search has the keys.
        if (!event->spontaneous())
            search_->setFocus(Qt::OtherFocusReason);
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // Once a window manager has framed it, the frame is known.
        if (!framed_ && windowHandle() && !windowHandle()->frameMargins().isNull()) {
            framed_ = true;
            fitIntoScreen();
        }
        break;
    case QEvent::Hide:
        staleCheck_.stop();
        // Closed, the view ends the offer to undo a delete, as the page's does.
        if (!event->spontaneous() && !undo_->isHidden()) {
            book_.endUndoOffer();
            notice({});
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// Esc closes the window as it cancels a dialog; a control that takes Esc
// itself (an open list of a spin box, a field's completion) has it first.
void FieldsWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FieldsWindow::refreshIfChangedElsewhere()
{
    // While a dialog of its own is open, an act waits on its answer with
    // the records as they were.
    if (QApplication::activeModalWidget() || (!book_.changedElsewhere() && book_.readings() == drawn_))
        return;
    // The lists are built anew: the focus stays on the list that had it.
    QWidget* focused = focusWidget();
    quiet_ = true;
    refresh();
    quiet_ = false;
    if (focused && isActiveWindow())
        focused->setFocus(Qt::OtherFocusReason);
}

void FieldsWindow::fitIntoScreen()
{
    if (!screen())
        return;
    const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QRect free = screen()->availableGeometry();
    const QSize least = minimumSizeHint().grownBy(margins);
    if (!scroller_ && (least.width() > free.width() || least.height() > free.height()))
        scrollContent();
    // Before the window manager has placed it, its position is no one's
    // choice yet, and one set now would be taken for the user's: only its
    // size is made to fit, and the window manager places it.
    if (!framed_) {
        const QSize room = free.size().shrunkBy(margins);
        if (width() > room.width() || height() > room.height())
            resize(size().boundedTo(room));
        return;
    }
    const QRect frame = frameGeometry();
    const WindowPlace place = placeWindow({frame.x(), frame.y(), frame.width(), frame.height()},
                                          {free.x(), free.y(), free.width(), free.height()}, 0);
    const QRect fitted(place.frame.x, place.frame.y, place.frame.width, place.frame.height);
    if (fitted == frame)
        return;
    resize(fitted.size().shrunkBy(margins));
    move(fitted.topLeft());
}

void FieldsWindow::scrollContent()
{
    QWidget* focused = focusWidget();
    auto* content = new QWidget(this);
    // The margins of a window, not of a widget within one: the same look, scrolled.
    layout()->setContentsMargins(layout()->contentsMargins());
    content->setLayout(layout());  // takes the layout and its controls from the window
    scroller_ = new QScrollArea(this);
    scroller_->setObjectName(QStringLiteral("FL_Rollbereich"));
    scroller_->setFrameShape(QFrame::NoFrame);
    scroller_->setFocusPolicy(Qt::NoFocus);
    scroller_->setWidgetResizable(true);
    scroller_->setWidget(content);
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(scroller_);
    whole->activate();  // the window's least size is now the scrolling area's
    if (focused)
        focused->setFocus(Qt::OtherFocusReason);
    keepFocusInView(scroller_);
}

void FieldsWindow::comeBack()
{
    if (!isVisible())
        return;  // a failure met while it is built
    raise();
    activateWindow();
}

const Records* FieldsWindow::records()
{
    try {
        const Records* all = &book_.records();
        if (book_.readings() != drawn_)
            QTimer::singleShot(0, this, &FieldsWindow::refreshIfChangedElsewhere);
        return all;
    } catch (const Failure& failure) {
        if (quiet_)
            notice(failure.message);
        else
            report(failure.message);
        return nullptr;
    }
}

double FieldsWindow::target() const
{
    return target_->value();
}

// An empty string means that no row is current; callers test for it before they ask the records.
QString FieldsWindow::chosenField() const
{
    const QTreeWidgetItem* item = fields_->currentItem();
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

QString FieldsWindow::chosenSample() const
{
    const QTreeWidgetItem* item = samples_->currentItem();
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

void FieldsWindow::refresh()
{
    const Records* all = records();
    // The Season ends the offer with an act that says something else,
    // from here or from the main window.
    if (!book_.undoOffered())
        undo_->hide();
    list_.reset();
    if (all)
        list_.emplace(*all, target(), services_.settings);
    drawn_ = book_.readings();
    showRows();
}

void FieldsWindow::targetChanged()
{
    // The target's day in the list moves with the target.
    if (const Records* all = records()) {
        list_.emplace(*all, target(), services_.settings);
        showRows();
    } else {
        showChart();
    }
}

void FieldsWindow::showRows()
{
    const QString chosen = chosenField();
    QSignalBlocker quiet(fields_);
    // Built again, the list stays where it was scrolled to and keeps the
    // columns' widths the user may have set.
    const int scrolled = fields_->verticalScrollBar()->value();
    fields_->clear();
    QTreeWidgetItem* again = nullptr;
    if (list_) {
        QList<QTreeWidgetItem*> items;
        const auto order = static_cast<FieldOrder>(order_->currentData().toInt());
        for (const FieldListRow& row : list_->rows(search_->text().toStdString(), order)) {
            auto* item = new QTreeWidgetItem(
                {q(row.name), q(row.lastDate), q(row.dryMatter), q(row.targetDate), q(row.figures)});
            item->setData(0, Qt::UserRole, q(row.fieldId));
            if (q(row.fieldId) == chosen)
                again = item;
            items << item;
        }
        fields_->addTopLevelItems(items);
        if (!again && !items.isEmpty())
            again = items.constFirst();
    }
    fields_->setCurrentItem(again);
    fields_->verticalScrollBar()->setValue(scrolled);
    const bool none = !list_ || list_->size() == 0;
    const bool noMatch = !none && fields_->topLevelItemCount() == 0;
    noFields_->setVisible(none);
    noMatch_->setVisible(noMatch);
    fields_->setVisible(!noMatch);
    if (!fieldColumnsFitted_) {
        fieldColumnsFitted_ = fields_->topLevelItemCount() > 0;
        for (int c = 0; c + 1 < fields_->columnCount(); ++c)
            fields_->resizeColumnToContents(c);
    }
    fieldChosen();
}

void FieldsWindow::fieldChosen()
{
    const QString chosenBefore = chosenSample();
    const std::string field = chosenField().toStdString();
    const Records* all = records();
    QSignalBlocker quiet(samples_);
    // The same field's samples again: as they were scrolled and widened.
    const bool again = q(field) == samplesOf_ && samples_->topLevelItemCount() > 0;
    samplesOf_ = q(field);
    const int scrolled = samples_->verticalScrollBar()->value();
    samples_->clear();
    if (all && !field.empty()) {
        QList<QTreeWidgetItem*> items;
        for (const SampleRow& row : sampleRows(*all, field, services_.settings)) {
            auto* item = new QTreeWidgetItem({q(row.date), q(row.panel), q(row.figures)});
            item->setData(0, Qt::UserRole, q(row.sampleId));
            items << item;
        }
        samples_->addTopLevelItems(items);
        const Season* season = book_.seasonAsRead();
        const QString opening = season ? q(season->sampleChosenOnOpening(field)) : QString();
        QTreeWidgetItem* current = nullptr;
        for (QTreeWidgetItem* item : items)
            if (item->data(0, Qt::UserRole).toString() == opening)
                current = item;
        for (QTreeWidgetItem* item : items)
            if (item->data(0, Qt::UserRole).toString() == chosenBefore)
                current = item;
        samples_->setCurrentItem(current);
    }
    if (again) {
        samples_->verticalScrollBar()->setValue(scrolled);
    } else {
        samples_->resizeColumnToContents(0);
        samples_->resizeColumnToContents(1);
    }
    noSamples_->setVisible(!field.empty() && samples_->topLevelItemCount() == 0);
    print_->setEnabled(!field.empty());
    edit_->setEnabled(!field.empty());
    const Field* details = all && !field.empty() ? all->field(field) : nullptr;
    QStringList lines;
    if (details)
        for (const std::string& line : fieldDetailLines(*details, services_.settings))
            lines << q(line);
    details_->setText(lines.join(QStringLiteral(" · ")));
    details_->setVisible(!lines.isEmpty());
    sampleChosen();
    showChart();
}

void FieldsWindow::editChosen()
{
    const std::string field = chosenField().toStdString();
    const Season* season = field.empty() ? nullptr : book_.seasonAsRead();
    const std::optional<FieldBoxes> boxes = season ? season->detailsOf(field) : std::nullopt;
    if (!boxes)
        return;
    auto* dialog = new FieldDetailsDialog(
        *boxes,
        [this, field](const FieldBoxes& typed) -> std::optional<Failure> {
            try {
                const SeasonEffects edited = book_.editField(field, typed);
                refresh();
                notice(edited.message, edited.offerUndo);
                return std::nullopt;
            } catch (const Failure& failure) {
                return failure;
            }
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, &FieldsWindow::comeBack);
    dialog->open();
}

void FieldsWindow::sampleChosen()
{
    const bool any = !chosenSample().isEmpty();
    open_->setEnabled(any);
    move_->setEnabled(any);
    delete_->setEnabled(any);
}

void FieldsWindow::showChart()
{
    const std::string field = chosenField().toStdString();
    const Records* read = field.empty() ? nullptr : records();
    const Season* season = read ? book_.seasonAsRead() : nullptr;
    if (!season) {
        chart_->setDrawing({});
        method_->clear();
        forecast_->clear();
        outlookNotes_->clear();
        outlookNotes_->hide();
        return;
    }
    // Without weather the view reads as it always did, with the method
    // above; the weather's window and what the reader should know go below.
    const FieldOutlook outlook = season->outlook(field, target(), services_.settings);
    method_->setText(q(outlook.methodText));
    forecast_->setText(ui::fieldQText(FieldText::Forecast) + QStringLiteral(": ") + q(outlook.forecast));
    QStringList more;
    if (outlook.method == OutlookMethod::Weather && !outlook.window.empty())
        more << q(outlook.window);
    for (const std::string& note : outlook.notes)
        more << q(note);
    outlookNotes_->setText(more.join(QLatin1Char('\n')));
    outlookNotes_->setVisible(!more.isEmpty());
    // Painting draws what the lists show, without a look at the file: a file
    // that fails is named by the next act.
    chart_->setDrawing([this, field, target = target(), outlook](double width, double height) {
        const Records* shown = book_.recordsAsRead();
        return shown ? drawChart(*shown, field, target, width, height, services_.settings, &outlook) : ChartDrawing{};
    });
}

void FieldsWindow::openField()
{
    if (chosenField().isEmpty())
        return;
    if (samples_->topLevelItemCount() > 0)
        samples_->setFocus(Qt::OtherFocusReason);
}

// In the search, Down goes into the list and Enter opens the chosen field;
// in the field list Enter opens it; in the samples' list Enter opens the
// chosen sample (QTreeWidget's activation), Delete deletes it.
bool FieldsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == search_ || watched == fields_) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & ~Qt::KeypadModifier);
        if (watched == search_ && key->key() == Qt::Key_Down && plain && fields_->isVisible() &&
            fields_->topLevelItemCount() > 0) {
            fields_->setFocus(Qt::OtherFocusReason);
            if (!fields_->currentItem())
                fields_->setCurrentItem(fields_->topLevelItem(0));
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && plain) {
            openField();
            return true;
        }
    }
    if (watched == samples_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            deleteChosen();
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~Qt::KeypadModifier)) {
            openChosen();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FieldsWindow::openChosen()
{
    const Records* all = records();
    const std::string id = chosenSample().toStdString();
    if (!all || id.empty())
        return;
    // Null when another window has deleted the sample since the list was filled, as records() has
    // just read the file's changes; then nothing opens.
    if (const Sample* sample = all->sample(id))
        openSample_(sample->snapshot);
}

void FieldsWindow::moveChosen()
{
    const Records* all = records();
    const std::string id = chosenSample().toStdString();
    if (!all || id.empty() || !services_.fieldDialogs)
        return;
    QStringList names;
    for (const FieldRow& row : fieldRows(*all, services_.settings))
        names << q(row.name);
    const QString current = fields_->currentItem() ? fields_->currentItem()->text(0) : QString();
    const std::optional<QString> name = services_.fieldDialogs->chooseField(
        ui::fieldQText(FieldText::MoveSample), ui::fieldQText(FieldText::MovePrompt), names, current);
    comeBack();
    if (!name)
        return;
    try {
        const SeasonEffects moved = book_.moveSample(id, name->toStdString(), services_.settings);
        refresh();
        notice(moved.message, moved.offerUndo);
    } catch (const Failure& failure) {
        report(failure.message);
        refresh();
    }
}

void FieldsWindow::deleteChosen()
{
    const std::string id = chosenSample().toStdString();
    if (id.empty())
        return;
    try {
        const SeasonEffects deleted = book_.deleteSample(id);
        refresh();
        notice(deleted.message, deleted.offerUndo);
    } catch (const Failure& failure) {
        report(failure.message);
        refresh();
    }
}

void FieldsWindow::undoDelete()
{
    try {
        const SeasonEffects back = book_.undoDelete();
        notice(back.message, back.offerUndo);
        // The sample is shown where it is back.
        for (int i = 0; i < fields_->topLevelItemCount(); ++i)
            if (fields_->topLevelItem(i)->data(0, Qt::UserRole).toString() == q(back.fieldId))
                fields_->setCurrentItem(fields_->topLevelItem(i));
        refresh();
        for (int i = 0; i < samples_->topLevelItemCount(); ++i)
            if (samples_->topLevelItem(i)->data(0, Qt::UserRole).toString() == q(back.sampleId))
                samples_->setCurrentItem(samples_->topLevelItem(i));
    } catch (const Failure& failure) {
        report(failure.message);
        notice({});
        refresh();
    }
}

// Message and button are independent: undoDelete() passes an empty message, which hides the label,
// and may still leave the button in view.
void FieldsWindow::notice(const std::string& message, bool offerUndo)
{
    notice_->setText(q(message));
    notice_->setAccessibleDescription(notice_->text());
    notice_->setVisible(!message.empty());
    undo_->setVisible(offerUndo);
}

void FieldsWindow::report(const std::string& message)
{
    services_.reporter->showError(q(message));
    comeBack();
}

}  // namespace talvenor
