#pragma once

#include <functional>
#include <memory>

namespace vi {

// The clock and the timers the editor's history, autosave and preview run on. The editor never
// reads the wall clock: a clock step must not merge or split undo steps. Tests drive their own.
class EditorClock {
public:
    // A pending call; destroying it before it runs cancels it.
    class Timer {
    public:
        virtual ~Timer() = default;
    };

    virtual ~EditorClock() = default;
    // Monotonic seconds from an arbitrary origin.
    virtual double now() const = 0;
    // Runs `call` on the GUI thread `seconds` from now (at once when 0 or less, but never
    // inside this call), unless the returned timer is destroyed first. GUI thread only.
    virtual std::unique_ptr<Timer> after(double seconds, std::function<void()> call) = 0;

    // The steady clock with Qt timers on the GUI thread.
    static std::shared_ptr<EditorClock> system();
};

} // namespace vi
