#pragma once

#include "Platform/Desktop/BackgroundWork.h"

#include <future>

namespace vi::test {

// Holds every shared worker thread until it goes: work handed to them later (a preview build)
// waits behind it, in order, however fast the machine is.
class HeldWorkers {
public:
    HeldWorkers() {
        for (int i = 0; i < kJobs; ++i) platform::runInBackground([released = released_] { released.wait(); });
    }
    ~HeldWorkers() { release_.set_value(); }
    HeldWorkers(const HeldWorkers&) = delete;
    HeldWorkers& operator=(const HeldWorkers&) = delete;

private:
    static constexpr int kJobs = 64; // more than there are workers (a few)
    std::promise<void> release_;
    std::shared_future<void> released_ = release_.get_future().share();
};

} // namespace vi::test
