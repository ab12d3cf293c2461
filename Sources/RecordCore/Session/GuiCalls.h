#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

namespace vi {

// Calls from worker threads to be run on the GUI thread, in the order posted. The calls travel
// through a queue under our own lock, and a Qt event only wakes the GUI thread to run them, so
// their hand-over is ordered where race checkers can see it. Calls still waiting when this object
// goes are dropped; it must outlive every thread that posts to it.
class GuiCalls final : public QObject {
public:
    GuiCalls();
    ~GuiCalls() override;

    // Any thread.
    void post(std::function<void()> call);

protected:
    // Only our wake-ups are custom events; Qt sorts them here without our code reading the event,
    // whose hand-over between threads race checkers cannot follow.
    void customEvent(QEvent* event) override;

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> waiting_;
};

} // namespace vi
