/*
 * Carries calls from any thread to the GUI thread. post() queues a call under the lock and posts a
 * wake event, and customEvent() takes the whole queue and runs it in order.
 */
#include "RecordCore/Session/GuiCalls.h"

#include <QCoreApplication>
#include <QEvent>

namespace vi {

namespace {
const QEvent::Type wakeType = static_cast<QEvent::Type>(QEvent::registerEventType());
} // namespace

GuiCalls::GuiCalls() = default;

GuiCalls::~GuiCalls() {
    // Declared before the lock, so the dropped calls are destroyed after the mutex is released.
    std::deque<std::function<void()>> dropped; // let go of outside the lock
    std::lock_guard lock(mutex_);
    dropped.swap(waiting_);
}

void GuiCalls::post(std::function<void()> call) {
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(std::move(call));
    }
    QCoreApplication::postEvent(this, new QEvent(wakeType));
}

void GuiCalls::customEvent(QEvent*) {
    std::deque<std::function<void()>> calls;
    {
        std::lock_guard lock(mutex_);
        // Calls posted while this batch runs wait for their own wake event.
        calls.swap(waiting_);
    }
    for (auto& call : calls) call();
}

} // namespace vi
