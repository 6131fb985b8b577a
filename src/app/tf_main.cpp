#include "app/tf_main.h"

#include "app/after_first_frame.h"
#include "app/entry_validator.h"
#include "app/field_book.h"
#include "app/focus_in_view.h"
#include "app/layout.h"
#include "app/select_on_focus.h"
#include "form/inventory.h"
#include "form/weighing.h"
#include "session/shell_texts.h"
#include "session/window_place.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>
#include <QCloseEvent>

#include <variant>

namespace talvenor {

namespace {
constexpr int panelIndex(Panel panel)
{
    return static_cast<int>(panel);
}

// The window's outer size and place, decorations included.
constexpr QSize windowSize{1024, 768};
// Below the panels, left: the calculation's hints.
constexpr QRect noticeStrip{8, 727, 496, 16};
constexpr QPoint windowPlace{203, 123};
}  // namespace

// The last change is on disk within this time after it, however fast the
// typing: the timer is started by the first change, not restarted by each.
constexpr int snapshotDelayMs = 500;

TF_Main::TF_Main(Services services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), session_(services_.settings)
{
    setWindowTitle(QString::fromUtf8(shellText(ShellText::WindowTitle)));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ui::colour::grey);
    setPalette(palette);
    setAutoFillBackground(true);
    setFont(ui::uiFont(11));
    setAcceptDrops(true);  // a dropped export file is loaded

    // The harvest-date panel is the one shown at start. The other three, with
    // several hundred controls, are built when they are first opened: the
    // window appears sooner and a session that needs one panel carries only
    // that one. A panel is built showing the session's texts, ticks and
    // captions, whatever happened to them before.
    wire(ui::buildMenuBar(make_, canvas()), std::nullopt);
    ui::buildSeasonStrip(make_, canvas());
    // The strip acts on the records, not on the form: the session knows nothing of it.
    connect(controls_.button(QStringLiteral("BB_Probe")), &QPushButton::clicked, this, &TF_Main::saveSample);
    connect(controls_.button(QStringLiteral("BB_Felder")), &QPushButton::clicked, this, &TF_Main::showFields);
    notices_ = new QLabel(canvas());
    notices_->setObjectName(QStringLiteral("P_Hinweis"));
    notices_->setTextFormat(Qt::PlainText);  // a hint may name a field, and names come from other devices
    notices_->setAccessibleName(ui::shellQText(ShellText::Notices));
    notices_->setGeometry(noticeStrip);
    notices_->setFont(ui::uiFont(12));
    notices_->setStyleSheet(
        QStringLiteral("color: #3d2000; background: #fff4d6; font-weight: bold; padding-left: 4px;"));
    notices_->hide();
    buildPanel(Panel::Erntetermin);
    FormCreate();

    snapshotTimer_.setSingleShot(true);
    snapshotTimer_.setInterval(snapshotDelayMs);
    connect(&snapshotTimer_, &QTimer::timeout, this, &TF_Main::writeSnapshot);
    // Not before the first frame: the reading loads SQLite and its module.
    afterFirstFrame(this, [this] { readRecordsAhead(); });
}

void TF_Main::buildPanel(Panel panel)
{
    using Builder = QFrame* (*)(ui::WidgetFactory&, QWidget*);
    static constexpr Builder builders[] = {ui::buildHarvestDatePanel, ui::buildFreshMassPanel, ui::buildDryMassPanel,
                                           ui::buildGrainPanel};
    QFrame* frame = builders[panelIndex(panel)](make_, canvas());
    frame->setVisible(false);
    panels_[panelIndex(panel)] = frame;
    wire(frame, panel);
    setTabOrder();
}

void TF_Main::buildAllPanels()
{
    for (Panel panel : {Panel::Frischmasse, Panel::Trockenmasse, Panel::Kornertrag})
        if (!panels_[panelIndex(panel)])
            buildPanel(panel);
}

const Controls& TF_Main::controls()
{
    buildAllPanels();
    return controls_;
}

// Shows the session's texts, captions and ticks on the controls of one part
// of the window, then connects them. The texts are set before the fields
// are connected: showing them is no change. Only the part's own rows of the
// control table are looked up: each row is wired once in the window's life.
void TF_Main::wire(QWidget* part, std::optional<Panel> panel)
{
    const auto inPart = [part](QWidget* w) { return w && part->isAncestorOf(w); };
    for (const ControlSpec& c : controlTable()) {
        if (c.panel != panel)
            continue;
        const QString name = QString::fromStdString(c.name);
        if (QLineEdit* field = controls_.field(name); c.kind == ControlKind::Field && inPart(field)) {
            field->setText(QString::fromStdString(session_.text(c.name)));
            selectAllOnFocus(field);
            field->setValidator(new EntryValidator(
                [this, field](QString& text, int& caret) { typed(field, text, caret); }, &validators_));
            connect(field, &QLineEdit::textChanged, this, &TF_Main::noteChange);
        } else if (QLabel* result = controls_.result(name); c.kind == ControlKind::Result && inPart(result)) {
            result->setText(QString::fromStdString(session_.text(c.name)));
        } else if (QCheckBox* box = controls_.check(name); c.kind == ControlKind::Check && inPart(box)) {
            if (const auto tick = session_.state().ticks.find(c.name); tick != session_.state().ticks.end())
                box->setChecked(tick->second);
            connect(box, &QCheckBox::toggled, this, [this, name = c.name](bool ticked) {
                session_.tick(name, ticked);
                noteChange();
            });
        } else if (QPushButton* button = controls_.button(name); c.kind == ControlKind::Button && inPart(button)) {
            connect(button, &QPushButton::clicked, this, [this, name = c.name] { click(name); });
        } else if (QWidget* box = controls_.widget(name); c.name == dryMatterBox && inPart(box)) {
            box->setVisible(session_.dryMatterBoxOpen());
            box->installEventFilter(this);
        }
    }
    for (const MarginLineSpec& line : marginLines)
        if (QWidget* label = controls_.widget(QString::fromLatin1(line.name)); line.panel == panel && inPart(label))
            static_cast<QLabel*>(label)->setText(QString::fromStdString(session_.text(line.name)));
}

QStringList TF_Main::tabOrder(Panel panel)
{
    QStringList order;
    for (const std::string& name : talvenor::tabOrder(panel))
        order << QString::fromStdString(name);
    return order;
}

void TF_Main::setTabOrder()
{
    QStringList chain;  // the menu bar's buttons in the table's order, each panel's controls, the strip below
    for (const ControlSpec& c : controlTable())
        if (c.kind == ControlKind::Button && !c.panel)
            chain << QString::fromStdString(c.name);
    for (Panel panel : {Panel::Erntetermin, Panel::Frischmasse, Panel::Trockenmasse, Panel::Kornertrag})
        chain << tabOrder(panel);
    chain << ui::seasonButtons;  // below the panels
    // Panels not yet built are left out; the chain is laid again as each comes.
    QWidget* previous = nullptr;
    for (const QString& name : chain) {
        QWidget* next = controls_.widget(name);
        if (!next)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, next);
        previous = next;
    }
}

void TF_Main::FormCreate()
{
    resize(windowSize);
    move(windowPlace);
    for (Panel panel : {Panel::Frischmasse, Panel::Kornertrag, Panel::Trockenmasse, Panel::Erntetermin}) {
        if (QFrame* frame = panels_[panelIndex(panel)]) {
            frame->move(ui::panelRect.topLeft());
            frame->setVisible(panel == Panel::Erntetermin);
        }
    }
    controls_.field(QStringLiteral("E1_frisch"))->setFocus();
}

// The frame's margins are known only once a window manager has decorated
// the window, after it is shown: then the client area gives up what the
// decorations take, so that the whole window measures 1024 x 768. Without
// decorations the client area keeps the full size.
bool TF_Main::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show)
        fitFrame();
    return handled;
}

// The dry-matter box shown or hidden, by an effect or otherwise: the session
// follows the widget as it follows a field's text.
bool TF_Main::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) &&
        watched->objectName() == QLatin1String(dryMatterBox)) {
        session_.boxShown(dryMatterBox, event->type() == QEvent::ShowToParent);
        noteChange();
    }
    return QWidget::eventFilter(watched, event);
}

void TF_Main::fitFrame()
{
    if (frameFitted_ || !isWindow() || !windowHandle())
        return;
    const QMargins margins = windowHandle()->frameMargins();
    if (margins.isNull())
        return;
    frameFitted_ = true;
    placeOnScreen(margins);
}

void TF_Main::setVisible(bool visible)
{
    // Before the first showing: a window manager frames it later (fitFrame).
    if (visible && !placed_ && isWindow()) {
        placed_ = true;
        placeOnScreen(QMargins());
    }
    QWidget::setVisible(visible);
}

void TF_Main::placeOnScreen(const QMargins& frame)
{
    const QRect free = screen() ? screen()->availableGeometry() : QRect();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const WindowPlace place = placeWindow({windowPlace.x(), windowPlace.y(), windowSize.width(), windowSize.height()},
                                          {free.x(), free.y(), free.width(), free.height()}, bar);
    if (place.scrolls)
        scrollContent();
    if (canvas_)
        canvas_->resize(windowSize.shrunkBy(frame));  // the content as on a screen with room
    resize(QSize(place.frame.width, place.frame.height).shrunkBy(frame));
    move(place.frame.x, place.frame.y);
}

void TF_Main::scrollContent()
{
    if (scroller_)
        return;
    QWidget* focused = focusWidget();
    canvas_ = new QWidget(this);
    canvas_->setAutoFillBackground(true);  // the window's grey
    // A copy: each part moved leaves the list of children.
    const QList<QWidget*> parts = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* part : parts)
        if (part != canvas_ && !part->isWindow()) {
            const bool hidden = part->isHidden();
            part->setParent(canvas_);
            part->setHidden(hidden);
        }
    scroller_ = new QScrollArea(this);
    scroller_->setObjectName(QStringLiteral("P_Rollbereich"));
    scroller_->setFrameShape(QFrame::NoFrame);
    scroller_->setFocusPolicy(Qt::NoFocus);  // the Tab order is the controls' alone
    scroller_->setWidget(canvas_);
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(scroller_);
    setTabOrder();
    if (focused)
        focused->setFocus(Qt::OtherFocusReason);
    keepFocusInView(scroller_);
}

void TF_Main::showPanel(Panel shown)
{
    if (!panels_[panelIndex(shown)])
        buildPanel(shown);
    for (Panel panel : {Panel::Frischmasse, Panel::Kornertrag, Panel::Trockenmasse, Panel::Erntetermin})
        if (QFrame* frame = panels_[panelIndex(panel)])
            frame->setVisible(panel == shown);
}

QPushButton* TF_Main::defaultButton() const
{
    return controls_.button(QString::fromUtf8(session_.keyButtons().enter));
}

QPushButton* TF_Main::cancelButton() const
{
    return controls_.button(QString::fromUtf8(session_.keyButtons().escape));
}

// Qt's default and cancel buttons exist only in dialogs. Fields, check boxes
// and buttons leave Enter and Esc unhandled, so the keys arrive here, and
// the session says what they do.
void TF_Main::keyPressEvent(QKeyEvent* event)
{
    Session::Key key = Session::Key::Other;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        key = Session::Key::Enter;
    else if (event->key() == Qt::Key_Escape)
        key = Session::Key::Escape;
    std::optional<Outcome> outcome;
    if (key != Session::Key::Other && !(event->modifiers() & ~Qt::KeypadModifier)) {
        QWidget* focused = focusWidget();
        // Enter on a button of the season strip is that button's; Esc stays the form's.
        if (auto* strip = qobject_cast<QPushButton*>(focused);
            key == Session::Key::Enter && strip && !findControl(strip->objectName().toStdString())) {
            event->accept();
            strip->click();
            return;
        }
        const std::string name = focused ? focused->objectName().toStdString() : std::string();
        outcome = session_.key(key, name, Session::Keyboard::Window, services_.today);
    }
    if (!outcome) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    apply(*outcome);
    noteChange();
}

// A field's new text, from its validator: the session keeps it clean, and
// the field shows the text and caret its effects give. A text the session
// holds already (its own, set by an effect, or a typed one shown cleaned)
// is clean, and its caret is where Qt put it.
void TF_Main::typed(QLineEdit* field, QString& text, int& caret)
{
    const std::string name = field->objectName().toStdString();
    const std::string now = text.toStdString();
    if (session_.text(name) == now)
        return;
    for (const Effect& effect : session_.type(name, now, static_cast<std::size_t>(caret))) {
        if (const auto* t = std::get_if<SetText>(&effect); t && t->control == name)
            text = QString::fromStdString(t->text);
        else if (const auto* c = std::get_if<PlaceCaret>(&effect); c && c->control == name)
            caret = static_cast<int>(c->caret);
    }
}

void TF_Main::click(const std::string& button)
{
    apply(session_.click(button, services_.today));
    noteChange();
}

// Effects on controls of panels not yet built are in the session, which
// the panel shows when it is built.
void TF_Main::apply(const std::vector<Effect>& effects)
{
    const auto name = [](const std::string& s) { return QString::fromStdString(s); };
    for (const Effect& effect : effects) {
        std::visit(Overloaded{
                       [&](const SetText& e) {
                           QLineEdit* field = controls_.field(name(e.control));
                           const QString text = name(e.text);
                           if (field && field->text() != text)  // an equal text is no change
                               field->setText(text);
                       },
                       [&](const SetCaption& e) {
                           if (QLabel* result = controls_.result(name(e.control))) {
                               result->setText(name(e.text));
                               // Screen readers learn of the new result through its description.
                               result->setAccessibleDescription(result->text());
                           } else if (auto* line = qobject_cast<QLabel*>(controls_.widget(name(e.control)))) {
                               line->setText(name(e.text));  // a margin line, read as its text
                           }
                       },
                       [&](const SetChecked& e) {
                           if (QCheckBox* box = controls_.check(name(e.control)))
                               box->setChecked(e.checked);
                       },
                       [&](const SetVisible& e) {
                           if (QWidget* widget = controls_.widget(name(e.control)))
                               widget->setVisible(e.visible);
                       },
                       [&](const ShowPanel& e) { showPanel(e.panel); },
                       [&](const FocusControl& e) {
                           if (QWidget* widget = controls_.widget(name(e.control)))
                               widget->setFocus(Qt::OtherFocusReason);
                       },
                       [&](const ShowNotices& e) { showNotices(e.texts); }, [&](const SaveFile& e) { save(e); },
                       [&](const CloseWindow&) { close(); }, [](const auto&) {},  // the registers are the session's
                   },
                   effect);
    }
}

void TF_Main::apply(const Outcome& outcome)
{
    apply(outcome.effects);
    if (!outcome.failure)
        return;
    report(outcome.failure->message);
    // After OK the user mends the entry that failed: the focus is there, its
    // text selected to be typed over.
    if (QLineEdit* field = controls_.field(QString::fromStdString(outcome.failure->field));
        field && field->isVisible()) {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();  // also when it had the focus already
    }
}

// Hints that stop nothing, on a line of their own below the panels.
void TF_Main::showNotices(const std::vector<std::string>& texts)
{
    QStringList lines;
    for (const std::string& text : texts)
        lines << QString::fromStdString(text);
    const QString text = lines.join(QStringLiteral("  \u00b7  "));
    notices_->setText(text);
    notices_->setToolTip(ui::plainToolTip(lines.join(QLatin1Char('\n'))));
    notices_->setAccessibleDescription(text);
    notices_->setVisible(!texts.empty());
}

// The core's messages come as the box shows them, their full stop included.
void TF_Main::report(const std::string& message)
{
    services_.reporter->showError(QString::fromStdString(message));
}

}  // namespace talvenor
