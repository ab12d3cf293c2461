/*
 * Supplies the process-wide editor clock: now reads std::chrono::steady_clock as seconds, and
 * after wraps each call in a single-shot Qt timer that lives as long as the returned QtTimer.
 */
#include "RecordCore/History/EditorClock.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vi {
namespace {

class QtTimer final : public EditorClock::Timer {
public:
    QtTimer(double seconds, std::function<void()> call) : timer_(new QTimer()) {
        timer_->setSingleShot(true);
        timer_->setTimerType(Qt::PreciseTimer);
        // With the timer as the connection's context, the call runs from the event loop of the
        // thread that made the timer, and the destructor's disconnect keeps a cancelled call from
        // firing.
        QObject::connect(timer_, &QTimer::timeout, timer_, std::move(call));
        // Seconds are held to 0…1e6 and rounded up to whole milliseconds, so 0.0011 waits 2 ms and
        // a negative delay fires on the next pass of the event loop.
        timer_->start(int(std::ceil(std::clamp(seconds, 0.0, 1e6) * 1000.0)));
    }
    // Safe from inside the call itself: the timer goes once control is back in the event loop.
    ~QtTimer() override {
        QObject::disconnect(timer_, nullptr, nullptr, nullptr);
        timer_->stop();
        timer_->deleteLater();
    }
    QtTimer(const QtTimer&) = delete;
    QtTimer& operator=(const QtTimer&) = delete;

private:
    QTimer* timer_;
};

class SteadyEditorClock final : public EditorClock {
public:
    double now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    std::unique_ptr<Timer> after(double seconds, std::function<void()> call) override {
        return std::make_unique<QtTimer>(seconds, std::move(call));
    }
};

} // namespace

std::shared_ptr<EditorClock> EditorClock::system() {
    // Built once on first call as a function-local static and shared by every caller.
    static const auto clock = std::make_shared<SteadyEditorClock>();
    return clock;
}

} // namespace vi
