#pragma once

// Ends the program right after a window has painted its first frame, before
// any work queued behind that frame. With --settle it ends gracefully half a
// second later instead, so that peak memory includes that queued work.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <cstdlib>
#include <cstring>

class EndAfterFirstFrame : public QObject {
public:
    EndAfterFirstFrame(int argc, char* argv[])
    {
        for (int i = 1; i < argc; ++i)
            settle_ = settle_ || std::strcmp(argv[i], "--settle") == 0;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            if (settle_)
                QTimer::singleShot(500, qApp, &QCoreApplication::quit);
            else
                QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::HighEventPriority);
        }
        return QObject::eventFilter(watched, event);
    }
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            std::_Exit(0);  // the frame is out; measure nothing after it
        return QObject::event(event);
    }

private:
    bool settle_ = false;
    bool done_ = false;
};
