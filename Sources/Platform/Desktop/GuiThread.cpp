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

struct Queue {
    std::mutex mutex;
    std::deque<Waiting> waiting;
};

// Never destroyed: any thread may post until the process ends, and a call still waiting then
// is neither run nor let go while the exit handlers tear down what it would use.
Queue& queue() {
    static auto* const made = new Queue;
    return *made;
}

std::deque<Waiting> takeWaiting() {
    std::deque<Waiting> calls;
    std::lock_guard lock(queue().mutex);
    calls.swap(queue().waiting);
    return calls;
}

void runWaiting() {
    for (auto& waiting : takeWaiting())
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
        std::lock_guard lock(queue().mutex);
        queue().waiting.push_back({std::move(call), QPointer<QObject>(context), context != nullptr});
    }
    QCoreApplication::postEvent(receiver(application), new QEvent(wakeType()));
}

void dropWaitingGuiCalls() {
    // Letting go of one call may post another (a model's last save reports back): each round
    // takes what came meanwhile, and models let go are the end of every such chain.
    for (auto calls = takeWaiting(); !calls.empty(); calls = takeWaiting()) calls.clear();
}

} // namespace vi::platform
