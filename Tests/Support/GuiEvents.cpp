#include "Support/GuiEvents.h"

#include <QCoreApplication>
#include <QTimer>

#include <thread>

namespace vi::test {

void spin(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // However late this thread got its turns, what fell due within the time runs before the end.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool spinUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void deliverPosted() {
    // A zero-time single shot travels as a posted event of its own, behind the others.
    bool reached = false;
    QTimer::singleShot(0, QCoreApplication::instance(), [&reached] { reached = true; });
    while (!reached) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace vi::test
