#include "Platform/Desktop/GuiThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

#include <deque>
#include <mutex>

namespace vi::platform {
namespace {

struct Waiting {
    std::function<void()> call;
    QPointer<QObject> context;
    bool hasContext = false;
};

std::mutex queueMutex;
std::deque<Waiting> queue;

void runWaiting() {
    std::deque<Waiting> calls;
    {
        std::lock_guard lock(queueMutex);
        calls.swap(queue);
    }
    for (auto& waiting : calls)
        if (!waiting.hasContext || waiting.context) waiting.call();
}

// Lives on the GUI thread; each wake-up event runs the waiting calls.
class Receiver final : public QObject {
protected:
    void customEvent(QEvent*) override { runWaiting(); }
};

QEvent::Type wakeType() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

QObject* receiver(QCoreApplication* application) {
    static QObject* const made = [application] {
        auto* r = new Receiver();
        r->moveToThread(application->thread());
        QObject::connect(application, &QObject::destroyed, [r] { delete r; });
        return r;
    }();
    return made;
}

} // namespace

void runOnGuiThread(std::function<void()> call, QObject* context) {
    auto* application = QCoreApplication::instance();
    if (!application) {
        call();
        return;
    }
    {
        std::lock_guard lock(queueMutex);
        queue.push_back({std::move(call), QPointer<QObject>(context), context != nullptr});
    }
    QCoreApplication::postEvent(receiver(application), new QEvent(wakeType()));
}

} // namespace vi::platform
