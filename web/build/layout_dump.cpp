// Writes the desktop window's layout as JSON for the web page: every widget
// with its kind, name, place, size, colours, font and fixed text, read from
// the real Qt window, so the page's wide layout is the window's own.
//   QT_QPA_PLATFORM=offscreen build/src/app/layout_dump > web/layout.json

#include "app/tf_main.h"
#include "form/inventory.h"
#include "form/panel.h"
#include "form/weighing.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <utility>

#include <cstdio>

namespace {

class NoReporter : public talvenor::ErrorReporter {
public:
    void showError(const QString&) override {}
};

QString kindOf(const QWidget* w)
{
    if (qobject_cast<const QLineEdit*>(w))
        return QStringLiteral("field");
    if (qobject_cast<const QPushButton*>(w))
        return QStringLiteral("button");
    if (qobject_cast<const QCheckBox*>(w))
        return QStringLiteral("check");
    if (qobject_cast<const QGroupBox*>(w))
        return QStringLiteral("group");
    if (qobject_cast<const QLabel*>(w))
        return QStringLiteral("label");
    return QStringLiteral("box");
}

QString bevelOf(const QWidget* w)
{
    const auto* frame = qobject_cast<const QFrame*>(w);
    if (!frame || frame->frameShape() == QFrame::NoFrame)
        return {};
    return frame->frameShadow() == QFrame::Sunken ? QStringLiteral("sunken") : QStringLiteral("raised");
}

QString alignOf(const QWidget* w)
{
    const auto* label = qobject_cast<const QLabel*>(w);
    if (!label)
        return {};
    if (label->alignment() & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (label->alignment() & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

// The standard glyph a bitmap button shows (OK, Cancel, Close), told by
// comparing its icon with the style's own.
QString glyphOf(const QPushButton* button)
{
    if (button->icon().isNull())
        return {};
    const QImage shown = button->icon().pixmap(16).toImage();
    const std::pair<QStyle::StandardPixmap, const char*> glyphs[] = {{QStyle::SP_DialogOkButton, "ok"},
                                                                     {QStyle::SP_DialogCancelButton, "cancel"},
                                                                     {QStyle::SP_DialogCloseButton, "close"}};
    for (const auto& [pixmap, name] : glyphs)
        if (button->style()->standardIcon(pixmap).pixmap(16).toImage() == shown)
            return QString::fromLatin1(name);
    return {};
}

QJsonObject describe(const QWidget* w)
{
    QJsonObject node{{"kind", kindOf(w)}, {"x", w->x()},      {"y", w->y()},
                     {"w", w->width()},   {"h", w->height()}, {"px", w->font().pixelSize()}};
    if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
        node["name"] = w->objectName();
    // From the control table: the page reads a control's plant and entry
    // rule here instead of parsing its name.
    if (const talvenor::ControlSpec* control = talvenor::findControl(w->objectName().toStdString())) {
        if (control->plant > 0)
            node["plant"] = control->plant;
        if (control->kind == talvenor::ControlKind::Field) {
            static const char* const rules[] = {"integer", "decimal", "none"};
            node["rule"] = rules[static_cast<int>(control->rule)];
        }
        // A plant's field: its caption on the phone's card.
        if (const talvenor::WeighingColumn* column = talvenor::weighingColumnOf(control->name))
            node["caption"] = QString::fromUtf8(column->caption);
        // The page places and styles its buttons by role before the core is there.
        if (control->role == talvenor::ButtonRole::Calculate)
            node["role"] = QStringLiteral("calculate");
        else if (control->role == talvenor::ButtonRole::Clear)
            node["role"] = QStringLiteral("clear");
        // A result: screen readers hear its new caption.
        if (control->kind == talvenor::ControlKind::Result)
            node["result"] = true;
        if (control->opens)
            node["opens"] = QString::fromLatin1(talvenor::panelName(*control->opens));
    }
    if (w->font().bold())
        node["bold"] = true;
    if (w->autoFillBackground())
        node["bg"] = w->palette().color(w->backgroundRole()).name();
    if (!w->isVisibleTo(w->parentWidget()))
        node["hidden"] = true;
    if (!w->isEnabled())
        node["disabled"] = true;
    if (!w->accessibleName().isEmpty())
        node["label"] = w->accessibleName();
    if (const QString bevel = bevelOf(w); !bevel.isEmpty())
        node["bevel"] = bevel;
    if (const QString align = alignOf(w); !align.isEmpty())
        node["align"] = align;
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        node["text"] = label->text();
        if (label->wordWrap())
            node["wrap"] = true;
        // A plant's row label: the phone layout keeps it with the plant's fields.
        for (int plant = 1; plant <= 20; ++plant)
            if (label->text() == talvenor::ui::plantLabel(plant))
                node["plant"] = plant;
        const QColor fg = label->palette().color(label->foregroundRole());
        if (fg != Qt::black)
            node["fg"] = fg.name();
    } else if (const auto* button = qobject_cast<const QPushButton*>(w)) {
        node["text"] = button->text();
        if (const QString glyph = glyphOf(button); !glyph.isEmpty())
            node["glyph"] = glyph;
    } else if (const auto* field = qobject_cast<const QLineEdit*>(w)) {
        // What a new session shows: the page is drawn with it before the core loads.
        node["text"] = field->text();
    } else if (const auto* box = qobject_cast<const QCheckBox*>(w)) {
        if (box->isChecked())
            node["checked"] = true;
    } else if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
        node["text"] = group->title();
    }
    QJsonArray children;
    // The window's notice strips: the page shows its hints and warnings in its own way.
    const QStringList ownStrips{QStringLiteral("P_Hinweis"), QStringLiteral("P_Sicherung")};
    for (const QObject* child : w->children())
        if (const auto* cw = qobject_cast<const QWidget*>(child); cw && !cw->isWindow() &&
                                                                  !cw->objectName().startsWith(QLatin1String("qt_")) &&
                                                                  !ownStrips.contains(cw->objectName()))
            children.append(describe(cw));
    if (!children.isEmpty())
        node["children"] = children;
    return node;
}

// One control to a line, indented by its depth, so that a change to the
// window shows in a diff as the lines of the controls it touched. A box's
// children follow its own line; its fields come before them.
void write(const QJsonObject& node, int depth, QByteArray& out)
{
    QJsonObject own = node;
    own.remove(QStringLiteral("children"));
    QByteArray line = QJsonDocument(own).toJson(QJsonDocument::Compact);
    out.append(QByteArray(2 * depth, ' '));
    if (!node.contains(QStringLiteral("children"))) {
        out.append(line);
        return;
    }
    line.chop(1);  // the closing brace: the children go in before it
    out.append(line);
    out.append(own.isEmpty() ? "\"children\":[\n" : ",\"children\":[\n");
    const QJsonArray children = node.value(QStringLiteral("children")).toArray();
    for (qsizetype i = 0; i < children.size(); ++i) {
        write(children.at(i).toObject(), depth + 1, out);
        out.append(i + 1 < children.size() ? ",\n" : "\n");
    }
    out.append(QByteArray(2 * depth, ' '));
    out.append("]}");
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    NoReporter reporter;
    talvenor::TF_Main window({talvenor::RegionalSettings::german(), &reporter, nullptr, {}, {}});
    window.controls();  // builds every panel
    window.resize(1024, 768);
    QJsonObject root = describe(&window);
    root["bg"] = window.palette().color(QPalette::Window).name();
    QByteArray out;
    write(root, 0, out);
    out.append('\n');
    std::fputs(out.constData(), stdout);
    return 0;
}
