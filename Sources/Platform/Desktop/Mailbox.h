#pragma once

#include <functional>
#include <memory>

namespace vi::platform {

// Runs calls posted from any thread on the thread that made the mailbox (with a Qt event loop
// there), in the order they were posted, each on a turn of that loop after post() returned.
// The calls travel through the mailbox's own lock, and a bare Qt event only wakes the thread,
// so the hand-over is ordered where race checkers see it. Calls still waiting when the mailbox
// is destroyed are dropped; posting must have ended by then. Without a QCoreApplication, post()
// runs the call at once.
class Mailbox {
public:
    Mailbox();
    ~Mailbox();
    Mailbox(const Mailbox&) = delete;
    Mailbox& operator=(const Mailbox&) = delete;

    void post(std::function<void()> call);

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    class Receiver;
    Receiver* receiver_ = nullptr;
};

} // namespace vi::platform
