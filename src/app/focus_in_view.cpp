#include "app/focus_in_view.h"

#include <QApplication>
#include <QFocusEvent>
#include <QScrollArea>

namespace talvenor {

namespace {
// Watches the focus arriving (focusChanged does not say by what means).
class FocusInView : public QObject {
public:
    explicit FocusInView(QScrollArea* scroller) : QObject(scroller), scroller_(scroller)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
            if (auto* now = qobject_cast<QWidget*>(watched);
                now && scroller_->widget() && scroller_->widget()->isAncestorOf(now))
                scroller_->ensureWidgetVisible(now, 8, 8);
        return QObject::eventFilter(watched, event);
    }

private:
    QScrollArea* scroller_;
};
}  // namespace

void keepFocusInView(QScrollArea* scroller)
{
    new FocusInView(scroller);
}

}  // namespace talvenor
