#pragma once

#include "app/controls.h"
#include "fields/field_texts.h"
#include "session/shell_texts.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QRect>
#include <QString>

class QDialog;
class QDialogButtonBox;
class QPushButton;

class QStyle;

namespace talvenor::ui {

namespace colour {
inline const QColor skyBlue{0xA6, 0xCA, 0xF0};
inline const QColor green{0x00, 0x80, 0x00};
inline const QColor olive{0x80, 0x80, 0x00};
inline const QColor teal{0x00, 0x80, 0x80};
inline const QColor grey{0x80, 0x80, 0x80};
inline const QColor red{0xFF, 0x00, 0x00};
inline const QColor yellow{0xFF, 0xFF, 0x00};
inline const QColor white{0xFF, 0xFF, 0xFF};
}  // namespace colour

// The window's fonts are given in pixels for MS Sans Serif; Liberation Sans
// stands in for it (same metrics as Arial), DejaVu Sans where it is missing.
QFont uiFont(int pixels, bool bold = false);
// A German word of the shells (the core's table) for a widget.
QString shellQText(ShellText text);
// A German word of the field's view (the core's table).
QString fieldQText(FieldText text);

// A tooltip that shows text as written: Qt takes a tooltip that looks like
// markup for markup, and field and file names come from other devices.
QString plainToolTip(const QString& text);

// "3. Pflanze (g)"
QString plantLabel(int plant);

// A field-view dialog's two buttons: `confirm` (the default, named
// `confirmName`) accepts it, "Abbrechen" (SD_Abbrechen) rejects it.
// Returns the box, with the confirming button at `*confirmButton`.
QDialogButtonBox* dialogButtons(QDialog* dialog, FieldText confirm, const QString& confirmName,
                                QPushButton** confirmButton);

enum class ButtonKind { Plain, Ok, Cancel, Close };

// Creates the window's controls with their names, places and looks, and
// records each named one in the registry.
class WidgetFactory {
public:
    explicit WidgetFactory(Controls& controls) : controls_(controls) {}

    QFrame* panel(QWidget* parent, const QString& name, const QRect& rect, const QColor& background);
    QFrame* frame(QWidget* parent, const QRect& rect, const QColor& background);
    // The raised yellow box that holds a panel's results.
    QFrame* resultBox(QWidget* parent, const QRect& rect);
    QGroupBox* groupBox(QWidget* parent, const QString& name, const QRect& rect);
    // A see-through area over the whole parent whose font its children
    // inherit, so that each of them need not be given the font.
    QWidget* area(QWidget* parent, const QFont& font);
    // A raised plate with a fixed caption; background the button face unless given.
    QLabel* plate(QWidget* parent, const QString& text, const QRect& rect, const QFont& font,
                  const QColor& background = QColor());
    // Plain text on the parent's background.
    QLabel* text(QWidget* parent, const QString& text, const QRect& rect, const QFont& font,
                 const QColor& foreground = QColor());
    // A plant's label in a 40-pixel grid row, its text level with the fields.
    QLabel* rowLabel(QWidget* parent, int plant, const QRect& rect, const QFont& font);
    // Texts and captions are set from the inventory once all controls exist.
    QLabel* result(QWidget* parent, const QString& name, const QRect& rect, const QFont& font, const QColor& background,
                   const QString& accessibleName);
    QLineEdit* field(QWidget* parent, const QString& name, const QRect& rect, const QFont& font,
                     const QString& accessibleName);
    QCheckBox* checkBox(QWidget* parent, const QString& name, const QRect& rect, const QString& accessibleName);
    QPushButton* button(QWidget* parent, const QString& name, const QRect& rect, const QFont& font, ButtonKind kind);
    // A named line of text the shell fills, such as the yield's margin below
    // a result box; a screen reader reads its text.
    QLabel* line(QWidget* parent, const QString& name, const QRect& rect, const QFont& font, const QColor& foreground);

private:
    void record(QWidget* widget, const QString& name);
    const QIcon& icon(ButtonKind kind, QStyle* style);
    Controls& controls_;
    QHash<int, QIcon> icons_;  // each glyph loaded once
};

}  // namespace talvenor::ui
