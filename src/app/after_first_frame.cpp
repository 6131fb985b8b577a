/*
 * An event filter on the window waits for its first paint event, queues the work and then disposes
 * of itself.
 */
#include "app/after_first_frame.h"

#include <QEvent>
#include <QTimer>

namespace talvenor {

namespace {

class FirstFrameWatch : public QObject {
public:
    FirstFrameWatch(QWidget* window, std::function<void()> work) : QObject(window), work_(std::move(work))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == parent()) {
            watched->removeEventFilter(this);
            // Queued, it runs after the painting and the flush to the screen.
            QTimer::singleShot(0, parent(), std::move(work_));
            // Not deleted on the spot, since this object's own eventFilter() is still running. As
            // the window's child it also goes with a window that never paints.
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> work_;
};

}  // namespace

void afterFirstFrame(QWidget* window, std::function<void()> work)
{
    new FirstFrameWatch(window, std::move(work));
}

}  // namespace talvenor
