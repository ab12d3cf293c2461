#include "Support/Ui/Drag.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace vi::test {

namespace {

// Far enough apart that no two events of a drag read as a double-click.
constexpr int millisecondsBetweenEvents = 20;

} // namespace

void drag(QWidget* widget, QPoint from, QPoint to, int steps, Qt::KeyboardModifiers modifiers) {
    steps = std::max(1, steps);
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    const auto inWindow = [&](QPoint p) { return widget->mapTo(top, p); };
    if (!window) {
        // Not shown in a window of its own: straight to the widget.
        QTest::mousePress(widget, Qt::LeftButton, modifiers, from, millisecondsBetweenEvents);
        for (int i = 1; i <= steps; ++i) {
            const QPoint p = from + (to - from) * i / steps;
            QMouseEvent move(QEvent::MouseMove, p, widget->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, modifiers);
            QCoreApplication::sendEvent(widget, &move);
            QCoreApplication::processEvents();
        }
        QTest::mouseRelease(widget, Qt::LeftButton, modifiers, to, millisecondsBetweenEvents);
        return;
    }
    QTest::mousePress(window, Qt::LeftButton, modifiers, inWindow(from), millisecondsBetweenEvents);
    QCoreApplication::processEvents();
    for (int i = 1; i <= steps; ++i) {
        // The button pressed above is held in the moves (QTest keeps it until the release).
        QTest::mouseMove(window, inWindow(from + (to - from) * i / steps), millisecondsBetweenEvents);
        QCoreApplication::processEvents();
    }
    QTest::mouseRelease(window, Qt::LeftButton, modifiers, inWindow(to), millisecondsBetweenEvents);
    QCoreApplication::processEvents();
}

} // namespace vi::test
