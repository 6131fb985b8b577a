#include "app/select_on_focus.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

class SelectAllOnFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            // The focus comes with a mouse press, which then places the
            // caret and drops any selection: select after it.
            auto* field = static_cast<QLineEdit*>(watched);
            QTimer::singleShot(0, field, &QLineEdit::selectAll);
        }
        return false;
    }
};

}  // namespace

void selectAllOnFocus(QLineEdit* field)
{
    field->installEventFilter(new SelectAllOnFocus(field));
}
