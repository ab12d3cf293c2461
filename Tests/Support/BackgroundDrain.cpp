#include "Support/BackgroundDrain.h"

#include "Platform/Desktop/BackgroundWork.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace vi::test {

namespace {

// Shared with the jobs, which may outlive a call that gave up on them.
struct Meeting {
    std::mutex mutex;
    std::condition_variable changed;
    unsigned arrived = 0;
    bool over = false;
};

} // namespace

bool backgroundWorkDone(std::chrono::milliseconds timeout) {
    auto meeting = std::make_shared<Meeting>();
    for (unsigned worker = 0; worker < platform::backgroundWorkers; ++worker) {
        platform::runInBackground([meeting] {
            std::unique_lock lock(meeting->mutex);
            ++meeting->arrived;
            meeting->changed.notify_all();
            // Holds its worker until every worker holds one of these.
            meeting->changed.wait(lock, [&] { return meeting->over || meeting->arrived == platform::backgroundWorkers; });
        });
    }
    std::unique_lock lock(meeting->mutex);
    const bool met = meeting->changed.wait_for(lock, timeout, [&] { return meeting->arrived == platform::backgroundWorkers; });
    meeting->over = true;
    meeting->changed.notify_all();
    return met;
}

} // namespace vi::test
