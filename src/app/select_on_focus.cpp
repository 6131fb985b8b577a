/*
 * Watches a line edit's focus and mouse events and queues selectAll for when the field's own
 * handling can no longer undo it. The way the focus arrives sets one of two flags, a press can
 * turn the second into the first, and the release acts on the first. Losing the focus clears both.
 */
#include "app/select_on_focus.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

class SelectAllOnFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Holds because the filter is installed only by selectAllOnFocus, on a QLineEdit.
        auto* field = static_cast<QLineEdit*>(watched);
        switch (event->type()) {
        case QEvent::FocusIn:
            // A mouse press places the caret after this: select on its release.
            // The window or a context menu given back keeps the caret as it was.
            if (const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                reason == Qt::MouseFocusReason) {
                selectOnRelease_ = true;
            } else if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                // The filter sees the event before the field does; the zero timer selects after
                // the field has handled it.
                QTimer::singleShot(0, field, &QLineEdit::selectAll);
                firstClickSelects_ = true;
            }
            break;
        case QEvent::MouseButtonPress:
            if (firstClickSelects_)
                selectOnRelease_ = true;
            // Used up by one press, so the next click just places the caret.
            firstClickSelects_ = false;
            break;
        case QEvent::MouseButtonRelease:
            if (selectOnRelease_)
                QTimer::singleShot(0, field, &QLineEdit::selectAll);
            selectOnRelease_ = false;
            break;
        case QEvent::FocusOut:
            selectOnRelease_ = firstClickSelects_ = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool selectOnRelease_ = false;
    bool firstClickSelects_ = false;
};

}  // namespace

void selectAllOnFocus(QLineEdit* field)
{
    // The field is the filter's parent and deletes it.
    field->installEventFilter(new SelectAllOnFocus(field));
}
