// The window on a laptop's screen (the offscreen platform's screen is set
// by the test's configuration): the whole frame within the screen's free
// part, and every control reached by Tab and then in view. Where the
// window's 1024 x 768 fit, it is only moved; where they do not, its
// content scrolls.

#include "fields_fixture.h"

#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWindow>

using namespace talvenor;
using namespace talvenor::testing;

namespace {
QRect freeArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The part of a control that shows in its window and on the screen's
// free part, in the screen's terms.
QRect shownPart(QWidget* control)
{
    QWidget* window = control->window();
    const QRect part(control->mapTo(window, QPoint(0, 0)), control->size());
    return part.intersected(window->rect()).translated(window->mapToGlobal(QPoint(0, 0))).intersected(freeArea());
}
}  // namespace

class SmallScreenTest : public QObject {
    Q_OBJECT

private slots:
    void theWindowFitsTheScreen()
    {
        Window w;
        const QRect frame = w.main->frameGeometry();
        QVERIFY2(freeArea().contains(frame), qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                                                            .arg(frame.x())
                                                            .arg(frame.y())
                                                            .arg(frame.width())
                                                            .arg(frame.height())));
        const QMargins margins = w.main->windowHandle()->frameMargins();
        if (freeArea().height() >= 768) {
            // Only moved: the window is as it is on a larger screen.
            QCOMPARE(frame, QRect(203, freeArea().y(), 1024, 768));
            QCOMPARE(w.main->size(), QSize(1024, 768).shrunkBy(margins));
            QVERIFY(!w.main->scroller());
        } else {
            QVERIFY(w.main->scroller());
            QCOMPARE(frame.height(), freeArea().height());
            // Room for the vertical scroll bar: nothing scrolls sideways.
            QCOMPARE(w.main->scroller()->horizontalScrollBar()->maximum(), 0);
            QVERIFY(w.main->scroller()->verticalScrollBar()->maximum() > 0);
            QCOMPARE(w.main->scroller()->widget()->size(), QSize(1024, 768).shrunkBy(margins));
            // Every part of the window went into what scrolls.
            for (QWidget* part : w.main->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                QVERIFY2(part == w.main->scroller() || part->isWindow(), qPrintable(part->objectName()));
        }
    }

    // From the first field, Tab reaches every control of the panel and the
    // strip below it, and each one it reaches is in view whole.
    void tabReachesEveryControlInView()
    {
        Window w;
        for (const QString& button : {QStringLiteral("BitBtn1"), QStringLiteral("BBErnte")}) {
            w.click(button);  // each panel, the tallest first
            QWidget* first = w.main->focusWidget();
            QVERIFY(first);
            QSet<QString> reached;
            QWidget* now = first;
            for (int step = 0; step < 400; ++step) {
                QTest::keyClick(now, Qt::Key_Tab);
                now = QApplication::focusWidget();
                QVERIFY(now);
                reached << now->objectName();
                const QRect shown = shownPart(now);
                QVERIFY2(shown.size() == now->size(), qPrintable(now->objectName()));
                if (now == first)
                    break;
            }
            for (const char* name : {"BB_Probe", "BB_Felder"})
                QVERIFY2(reached.contains(QLatin1String(name)), name);
        }
    }

    // Where the window scrolls: the focus put on a control out of view by
    // the keyboard brings it into view, put there by the mouse it does not
    // (the content would move under the pointer).
    void onlyTheKeyboardsFocusScrolls()
    {
        Window w;
        if (!w.main->scroller())
            QSKIP("the window fits this screen and does not scroll");
        QScrollBar* bar = w.main->scroller()->verticalScrollBar();
        QWidget* fields = w.main->controls().button(QStringLiteral("BB_Felder"));
        QWidget* first = w.main->controls().button(QStringLiteral("BitBtn1"));
        first->setFocus(Qt::TabFocusReason);
        bar->setValue(0);
        QVERIFY(shownPart(fields).size() != fields->size());
        fields->setFocus(Qt::MouseFocusReason);
        QCOMPARE(bar->value(), 0);
        first->setFocus(Qt::TabFocusReason);
        bar->setValue(0);
        fields->setFocus(Qt::TabFocusReason);
        QCOMPARE(shownPart(fields).size(), fields->size());
    }

    void theFieldsWindowFitsTheScreen()
    {
        QTemporaryDir data;
        FieldsFixture w(data.filePath("felder.sqlite"));
        w.calculateDryMatter("700", "350");
        w.saveAs(QStringLiteral("Nord"));
        FieldsWindow* fields = w.openFields();
        QVERIFY(fields);
        QVERIFY(freeArea().contains(fields->frameGeometry()));
        // It scrolls only where its least size does not fit.
        auto* scroller = fields->findChild<QScrollArea*>("FL_Rollbereich");
        const QSize least = scroller ? scroller->widget()->minimumSizeHint() : fields->layout()->totalMinimumSize();
        QCOMPARE(scroller != nullptr, least.height() > freeArea().height() || least.width() > freeArea().width());
        if (scroller)
            QVERIFY(scroller->verticalScrollBar()->maximum() > 0);
        // Its last button, reached by Tab from the list, is in view.
        QWidget* close = fields->findChild<QWidget*>("FL_Schliessen");
        QWidget* now = fields->findChild<QWidget*>("FL_Felder");
        now->setFocus();
        for (int step = 0; step < 40 && now != close; ++step) {
            QTest::keyClick(now, Qt::Key_Tab);
            now = QApplication::focusWidget();
        }
        QCOMPARE(now, close);
        QCOMPARE(shownPart(close).size(), close->size());
    }
};

QTEST_MAIN(SmallScreenTest)
#include "small_screen_test.moc"
