#include "app/widget_factory.h"

#include "form/inventory.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>

#include <limits>

namespace talvenor::ui {

// The size is in pixels, not points, so that text keeps its proportion to the fixed rectangles
// whatever the screen's resolution. Qt tries the families in order and uses the style hint when
// neither is installed.
QFont uiFont(int pixels, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QString shellQText(ShellText text)
{
    const std::string_view german = shellText(text);
    // The length is passed along because a string_view need not end in a zero byte.
    return QString::fromUtf8(german.data(), static_cast<qsizetype>(german.size()));
}

QString fieldQText(FieldText text)
{
    const std::string_view german = fieldText(text);
    return QString::fromUtf8(german.data(), static_cast<qsizetype>(german.size()));
}

QString plainToolTip(const QString& text)
{
    // Qt tells markup by this same guess; a text that does not look like it is shown as it is.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpacePre) : text;
}

// The box sorts its buttons by role and turns a click into accepted or rejected, which then ends
// the dialog with that result. `confirmButton` is written unconditionally, so it must not be null.
// The caller still has to place the box in the dialog.
QDialogButtonBox* dialogButtons(QDialog* dialog, FieldText confirm, const QString& confirmName,
                                QPushButton** confirmButton)
{
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(fieldQText(confirm), QDialogButtonBox::AcceptRole);
    ok->setObjectName(confirmName);
    // The default button is the one Enter presses in the dialog.
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(fieldQText(FieldText::Cancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("SD_Abbrechen"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    *confirmButton = ok;
    return buttons;
}

namespace {
// A font change makes a control lay out its text again: give a control its
// font only where it differs from the one it inherits.
void setFont(QWidget* widget, const QFont& font)
{
    // font() already includes what the widget inherits, so the parent must have its font before
    // its children are made; area() sets its own before returning for this reason.
    if (widget->font() != font)
        widget->setFont(font);
}

// A button's or group box's caption: the control table's, for both shells.
QString captionOf(const QString& name)
{
    const ControlSpec* control = findControl(name.toStdString());
    // A name the control table does not know gives an empty caption, not an error.
    return control ? QString::fromStdString(control->initialText) : QString();
}

// Read by Qt's own PNG reader alone. Told the format, an image reader still
// asks every image plugin whether it reads it first, and so loads them all
// (the SVG one brings Qt SVG with it): a thirtieth of the window's start.
QPixmap pngFile(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    // A file that cannot be read gives a null pixmap, which QIcon::addPixmap() ignores.
    return QPixmap::fromImage(reader.read());
}

// Colours the widget's whole background. The palette alone is not enough: a child widget lets its
// parent show through until it is told to fill itself.
void fill(QWidget* widget, const QColor& background)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
}  // namespace

void WidgetFactory::record(QWidget* widget, const QString& name)
{
    // Object name and registry key are the same string, so findChild() and a lookup in the
    // registry lead to the same control.
    widget->setObjectName(name);
    controls_.all.insert(name, widget);
}

QFrame* WidgetFactory::panel(QWidget* parent, const QString& name, const QRect& rect, const QColor& background)
{
    auto* panel = new QFrame(parent);
    record(panel, name);
    panel->setGeometry(rect);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(3);
    fill(panel, background);
    return panel;
}

// Has no name and is therefore not in the registry; only the caller's pointer or the parent's
// child list leads to it.
QFrame* WidgetFactory::frame(QWidget* parent, const QRect& rect, const QColor& background)
{
    auto* frame = new QFrame(parent);
    frame->setGeometry(rect);
    fill(frame, background);
    return frame;
}

QFrame* WidgetFactory::resultBox(QWidget* parent, const QRect& rect)
{
    QFrame* box = frame(parent, rect, colour::yellow);
    box->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return box;
}

QGroupBox* WidgetFactory::groupBox(QWidget* parent, const QString& name, const QRect& rect)
{
    auto* box = new QGroupBox(captionOf(name), parent);
    record(box, name);
    box->setGeometry(rect);
    setFont(box, uiFont(13, true));
    QPalette palette = box->palette();
    // The title is drawn in the WindowText role. Children inherit this colour too, so a label
    // inside the box is white unless it gets a foreground of its own.
    palette.setColor(QPalette::WindowText, colour::white);
    box->setPalette(palette);
    return box;
}

QWidget* WidgetFactory::area(QWidget* parent, const QFont& font)
{
    auto* area = new QWidget(parent);
    // The size is taken once, so the parent must have its geometry by now; a later resize of the
    // parent is not followed.
    area->setGeometry(parent->rect());
    setFont(area, font);
    return area;
}

QLabel* WidgetFactory::plate(QWidget* parent, const QString& text, const QRect& rect, const QFont& font,
                             const QColor& background)
{
    auto* plate = new QLabel(text, parent);
    plate->setTextFormat(Qt::PlainText);
    plate->setGeometry(rect);
    setFont(plate, font);
    plate->setFrameStyle(QFrame::Panel | QFrame::Raised);
    plate->setAlignment(Qt::AlignCenter);
    if (background.isValid()) {
        fill(plate, background);
    } else {
        plate->setBackgroundRole(QPalette::Button);
        plate->setAutoFillBackground(true);
    }
    return plate;
}

QLabel* WidgetFactory::text(QWidget* parent, const QString& text, const QRect& rect, const QFont& font,
                            const QColor& foreground)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(rect);
    setFont(label, font);
    if (foreground.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, foreground);
        label->setPalette(palette);
    }
    return label;
}

QLabel* WidgetFactory::line(QWidget* parent, const QString& name, const QRect& rect, const QFont& font,
                            const QColor& foreground)
{
    // Starts empty and is recorded among all controls but not among the results, since the shell
    // sets its text.
    QLabel* label = text(parent, QString(), rect, font, foreground);
    record(label, name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QString plantLabel(int plant)
{
    return QString::fromStdString(talvenor::plantLabel(plant));
}

QLabel* WidgetFactory::rowLabel(QWidget* parent, int plant, const QRect& rect, const QFont& font)
{
    QLabel* label = text(parent, plantLabel(plant), rect, font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The text hangs from the top edge, so these 8 pixels alone set its height in the row, however
    // tall the rectangle is.
    label->setContentsMargins(0, 8, 0, 0);
    return label;
}

QLabel* WidgetFactory::result(QWidget* parent, const QString& name, const QRect& rect, const QFont& font,
                              const QColor& background, const QString& accessibleName)
{
    // The plate starts without text. The accessible name tells a screen reader which value this
    // is, as the plate itself shows no caption.
    auto* result = plate(parent, QString(), rect, font, background);
    record(result, name);
    controls_.results.insert(name, result);
    result->setAccessibleName(accessibleName);
    return result;
}

QLineEdit* WidgetFactory::field(QWidget* parent, const QString& name, const QRect& rect, const QFont& font,
                                const QString& accessibleName)
{
    auto* field = new QLineEdit(parent);
    record(field, name);
    controls_.fields.insert(name, field);
    field->setGeometry(rect);
    setFont(field, font);
    // QLineEdit would otherwise cut a text at its default of 32767 characters.
    field->setMaxLength(std::numeric_limits<int>::max());  // texts have no length limit
    field->setAccessibleName(accessibleName);
    field->setAcceptDrops(false);  // a file dropped on a field goes to the window, which loads it
    return field;
}

QCheckBox* WidgetFactory::checkBox(QWidget* parent, const QString& name, const QRect& rect,
                                   const QString& accessibleName)
{
    auto* box = new QCheckBox(parent);
    record(box, name);
    controls_.checks.insert(name, box);
    box->setGeometry(rect);
    box->setAccessibleName(accessibleName);
    return box;
}

QPushButton* WidgetFactory::button(QWidget* parent, const QString& name, const QRect& rect, const QFont& font,
                                   ButtonKind kind)
{
    auto* button = new QPushButton(captionOf(name), parent);
    record(button, name);
    controls_.buttons.insert(name, button);
    button->setGeometry(rect);
    setFont(button, font);
    // Plain must not reach icon(), whose last branch would give it the Close glyph.
    if (kind != ButtonKind::Plain)
        button->setIcon(icon(kind, button->style()));
    return button;
}

const QIcon& WidgetFactory::icon(ButtonKind kind, QStyle* style)
{
    const int key = static_cast<int>(kind);
    if (!icons_.contains(key)) {
        // The style's own glyph files at the two sizes a button shows: its
        // standardIcon() decodes a 128-pixel picture of each as well, about
        // a tenth of what the window does before its first frame.
        const QString name = kind == ButtonKind::Ok       ? QStringLiteral("ok")
                             : kind == ButtonKind::Cancel ? QStringLiteral("cancel")
                                                          : QStringLiteral("close");
        const QString file = QStringLiteral(":/qt-project.org/styles/commonstyle/images/standardbutton-%1-%2.png");
        QIcon glyph;
        // The 32-pixel one only where a screen draws more than one pixel per
        // pixel: elsewhere a button shows the 16-pixel glyph alone. (Named
        // with addFile instead, it would be decoded only when drawn, but its
        // size is read through every image plugin: more than both decodings.)
        if (QFile::exists(file.arg(name, QStringLiteral("16")))) {
            glyph.addPixmap(pngFile(file.arg(name, QStringLiteral("16"))));
            if (qApp->devicePixelRatio() > 1)
                glyph.addPixmap(pngFile(file.arg(name, QStringLiteral("32"))));
        } else {
            glyph = style->standardIcon(kind == ButtonKind::Ok       ? QStyle::SP_DialogOkButton
                                        : kind == ButtonKind::Cancel ? QStyle::SP_DialogCancelButton
                                                                     : QStyle::SP_DialogCloseButton);
        }
        icons_.insert(key, glyph);
    }
    return icons_[key];
}

}  // namespace talvenor::ui
