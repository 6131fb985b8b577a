#include "app/tf_main.h"

#include "app/layout.h"
#include "entry/entry_rules.h"
#include "numbers/failure.h"
#include "form/inventory.h"
#include "estimators/buttons.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>

#include <exception>
#include <variant>

namespace talvenor {

namespace {
constexpr int panelIndex(Panel panel) { return static_cast<int>(panel); }

// The window's outer size and place, decorations included.
constexpr QSize windowSize{1024, 768};
constexpr QPoint windowPlace{203, 123};

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
}  // namespace

TF_Main::TF_Main(Services services, QWidget* parent) : QWidget(parent), services_(std::move(services))
{
    setWindowTitle(QStringLiteral("Talvenor schätzt Ertrag und Erntetermin von Silomais (Version %1)")
                       .arg(QStringLiteral(TALVENOR_VERSION)));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ui::colour::grey);
    setPalette(palette);
    setAutoFillBackground(true);
    setFont(ui::uiFont(11));
    setAcceptDrops(true);  // a dropped export file is loaded

    // The harvest-date panel is the one shown at start. The other three, with
    // several hundred controls, are built when they are first opened: the
    // window appears sooner and a session that needs one panel carries only
    // that one. A panel not yet built holds its initial texts by definition.
    wire(ui::buildMenuBar(make_, this));
    buildPanel(Panel::Erntetermin);
    FormCreate();
}

void TF_Main::buildPanel(Panel panel)
{
    using Builder = QFrame* (*)(ui::WidgetFactory&, QWidget*);
    static constexpr Builder builders[] = {ui::buildHarvestDatePanel, ui::buildFreshMassPanel,
                                           ui::buildDryMassPanel, ui::buildGrainPanel};
    QFrame* frame = builders[panelIndex(panel)](make_, this);
    frame->setVisible(false);
    panels_[panelIndex(panel)] = frame;
    wire(frame);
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

// Initial texts, entry rules and click handlers for the controls of one
// part of the window. The texts are set before the rules are connected:
// loading the initial texts runs no rule.
void TF_Main::wire(QWidget* part)
{
    for (const FieldSpec& entry : entryFields()) {
        QLineEdit* field = controls_.field(QString::fromStdString(entry.name));
        if (!field || !part->isAncestorOf(field))
            continue;
        field->setText(QString::fromStdString(entry.initialText));
        if (entry.rule == EntryRule::Integer)
            connect(field, &QLineEdit::textChanged, this, &TF_Main::integerFieldChange);
        else if (entry.rule == EntryRule::Decimal)
            connect(field, &QLineEdit::textChanged, this, &TF_Main::decimalFieldChange);
    }
    for (const ResultSpec& placeholder : resultPanels())
        if (QLabel* result = controls_.result(QString::fromStdString(placeholder.name)); result && part->isAncestorOf(result))
            result->setText(QString::fromStdString(placeholder.initialCaption));

    const struct {
        const char* button;
        void (TF_Main::*handler)();
    } clicks[] = {
        {"BBErnte", &TF_Main::BBErnteClick},
        {"BitBtn1", &TF_Main::BitBtn1Click},
        {"BitBtn2", &TF_Main::BitBtn2Click},
        {"BBKorn", &TF_Main::BBKornClick},
        {"BB_Export", &TF_Main::BB_ExportClick},
        {"BBBeenden", &TF_Main::BBBeendenClick},
        {"BB1_Berechnen", &TF_Main::BB1_BerechnenClick},
        {"BitBtn3", &TF_Main::BitBtn3Click},
        {"BB2_Berechnen", &TF_Main::BB2_BerechnenClick},
        {"BB2_Loeschen", &TF_Main::BB2_LoeschenClick},
        {"BB_Berechnung_31", &TF_Main::BB_Berechnung_31Click},
        {"BitBtn5", &TF_Main::BitBtn5Click},
        {"BB_Berechnung_32", &TF_Main::BB_Berechnung_32Click},
        {"BitBtn4", &TF_Main::BitBtn4Click},
        {"BB4_Berechnen", &TF_Main::BB4_BerechnenClick},
        {"BB4_Losch", &TF_Main::BB4_LoschClick},
    };
    for (const auto& click : clicks)
        if (QPushButton* button = controls_.button(QString::fromLatin1(click.button)); button && part->isAncestorOf(button))
            connect(button, &QPushButton::clicked, this, click.handler);
}

QStringList TF_Main::tabOrder(Panel panel)
{
    QStringList order;
    const auto grid = [&](int number, int plant, int column) {
        order << QString::fromStdString(gridFieldName(number, plant, column));
    };
    switch (panel) {
    case Panel::Erntetermin:
        order << "E1_frisch" << "E1_trocken" << "E1_leer" << "BB1_Berechnen" << "BitBtn3";
        break;
    case Panel::Frischmasse:
        for (int plant = 1; plant <= plantCount; ++plant)
            grid(2, plant, 1);
        for (int plant = 1; plant <= plantCount; ++plant)
            for (int column = 2; column <= 5; ++column)
                grid(2, plant, column);
        order << "BB2_Berechnen" << "BB2_Loeschen" << "E2_Reihenabstand";
        break;
    case Panel::Trockenmasse:
        order << "E3_frisch" << "E3_trocken" << "E3_leer" << "BB_Berechnung_32" << "BitBtn4" << "E3_Reihenabstand";
        for (int plant = 1; plant <= plantCount; ++plant) {
            grid(3, plant, 1);
            grid(3, plant, 6);
        }
        for (int plant = 1; plant <= plantCount; ++plant)
            for (int column = 2; column <= 5; ++column)
                grid(3, plant, column);
        order << "BB_Berechnung_31";
        for (int plant = 1; plant <= plantCount; ++plant)
            order << QStringLiteral("CB%1").arg(plant);
        order << "BitBtn5";
        break;
    case Panel::Kornertrag:
        for (int plant = 1; plant <= plantCount; ++plant)
            for (int column = 1; column <= 3; ++column)
                grid(4, plant, column);
        order << "BB4_Berechnen" << "BB4_Losch" << "E4_Reihenabstand";
        break;
    }
    return order;
}

void TF_Main::setTabOrder()
{
    QStringList chain{"BBErnte", "BitBtn1", "BitBtn2", "BB_Export", "BBKorn", "BBBeenden"};
    for (Panel panel : {Panel::Erntetermin, Panel::Frischmasse, Panel::Trockenmasse, Panel::Kornertrag})
        chain << tabOrder(panel);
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

void TF_Main::fitFrame()
{
    if (frameFitted_ || !isWindow() || !windowHandle())
        return;
    const QMargins margins = windowHandle()->frameMargins();
    if (margins.isNull())
        return;
    frameFitted_ = true;
    resize(windowSize.shrunkBy(margins));
    move(windowPlace);
}

Panel TF_Main::visiblePanel() const
{
    for (Panel panel : {Panel::Erntetermin, Panel::Frischmasse, Panel::Trockenmasse, Panel::Kornertrag})
        if (const QFrame* frame = panels_[panelIndex(panel)]; frame && frame->isVisibleTo(this))
            return panel;
    return Panel::Erntetermin;
}

void TF_Main::showPanel(Panel shown)
{
    if (!panels_[panelIndex(shown)])
        buildPanel(shown);
    for (Panel panel : {Panel::Frischmasse, Panel::Kornertrag, Panel::Trockenmasse, Panel::Erntetermin})
        if (QFrame* frame = panels_[panelIndex(panel)])
            frame->setVisible(panel == shown);
}

void TF_Main::BBErnteClick() { showPanel(Panel::Erntetermin); }
void TF_Main::BitBtn1Click() { showPanel(Panel::Frischmasse); }
void TF_Main::BBKornClick() { showPanel(Panel::Kornertrag); }
void TF_Main::BBBeendenClick() { close(); }

void TF_Main::BitBtn2Click()
{
    showPanel(Panel::Trockenmasse);
    controls_.widget(QStringLiteral("GB_Trocken2"))->setVisible(false);
}

QPushButton* TF_Main::defaultButton() const { return keyButton(true); }
QPushButton* TF_Main::cancelButton() const { return keyButton(false); }

QPushButton* TF_Main::keyButton(bool enter) const
{
    const KeyButtons keys =
        keyButtons(visiblePanel(), controls_.widget(QStringLiteral("GB_Trocken2"))->isVisibleTo(this));
    return controls_.button(QString::fromLatin1(enter ? keys.enter : keys.escape));
}

// Qt's default and cancel buttons exist only in dialogs. Fields, check boxes
// and buttons leave Enter and Esc unhandled, so the keys arrive here.
void TF_Main::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (event->modifiers() & ~Qt::KeypadModifier || !(enter || event->key() == Qt::Key_Escape)) {
        QWidget::keyPressEvent(event);
        return;
    }
    QPushButton* target = enter ? defaultButton() : cancelButton();
    if (auto* focused = qobject_cast<QPushButton*>(focusWidget()); enter && focused)
        target = focused;
    event->accept();
    target->click();
}

void TF_Main::integerFieldChange()
{
    applyRule(qobject_cast<QLineEdit*>(sender()), &integerEntryRule);
}

void TF_Main::decimalFieldChange()
{
    applyRule(qobject_cast<QLineEdit*>(sender()), &decimalEntryRule);
}

void TF_Main::applyRule(QLineEdit* field, std::string (*rule)(std::string_view))
{
    const QString clean = QString::fromStdString(rule(field->text().toStdString()));
    if (clean != field->text())
        field->setText(clean);  // a change itself: the rule runs again and finds nothing to do
    field->setCursorPosition(static_cast<int>(field->text().size()));  // also clears a selection
}

void TF_Main::apply(const Outcome& outcome)
{
    const auto name = [](const std::string& s) { return QString::fromStdString(s); };
    for (const Effect& effect : outcome.effects) {
        std::visit(Overloaded{
                       [&](const SetText& e) {
                           QLineEdit* field = controls_.field(name(e.control));
                           const QString text = name(e.text);
                           if (field->text() != text)  // an equal text is no change and fires no rule
                               field->setText(text);
                       },
                       [&](const SetCaption& e) {
                           QLabel* result = controls_.result(name(e.control));
                           result->setText(name(e.text));
                           // Screen readers learn of the new result through its description.
                           result->setAccessibleDescription(result->text());
                       },
                       [&](const SetChecked& e) { controls_.check(name(e.control))->setChecked(e.checked); },
                       [&](const SetVisible& e) { controls_.widget(name(e.control))->setVisible(e.visible); },
                       [&](const SetPflanzenzahl& e) { registers_.pflanzenzahl = e.value; },
                       [&](const SetReferenzNr& e) { registers_.referenzNr = e.value; },
                       [&](const SetErtragFrisch& e) { registers_.ertragFrisch = e.value; },
                   },
                   effect);
    }
    if (outcome.failure)
        report(outcome.failure->message);
}

void TF_Main::report(const std::string& message)
{
    services_.reporter->showError(QString::fromStdString(withFullStop(message)));
}

// No exception may cross Qt's event loop: anything unforeseen becomes a
// message box like every other failure, and the window goes on.
void TF_Main::guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const Failure& failure) {
        report(failure.message);
    } catch (const std::exception& e) {
        report(e.what());
    }
}

std::string TF_Main::text(const QString& name) const
{
    return controls_.field(name)->text().toStdString();
}

}  // namespace talvenor
