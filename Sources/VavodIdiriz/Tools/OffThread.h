#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <type_traits>
#include <utility>

namespace vi::app {

// Runs `work` on a thread of its own while the GUI thread waits in a nested event loop, so that
// timers and queued calls keep running meanwhile; returns once the work has ended.
void runOffThread(const std::function<void()>& work);

// The same for work with a result: returns it, or throws on the GUI thread what the work threw.
template <typename Work>
auto offThread(Work&& work) -> std::invoke_result_t<Work&> {
    std::packaged_task<std::invoke_result_t<Work&>()> task(std::forward<Work>(work));
    auto result = task.get_future();
    runOffThread([&task] { task(); });
    return result.get();
}

// Lets the event loop turn for `time` without sleeping the GUI thread.
void waitFor(std::chrono::milliseconds time);

} // namespace vi::app
