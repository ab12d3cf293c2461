#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace vi {

// A named thread that runs jobs one after another in the order they were posted: the session's
// blocking work (starting and finishing recorders, opening and closing the camera) stays off the
// GUI thread and can never overlap itself.
class SerialWorker {
public:
    explicit SerialWorker(std::string name);
    // Runs what is still queued, then ends the thread.
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    void post(std::function<void()> job);
    // Blocks until every job posted before the call has run. Not to be called from a job.
    void waitIdle();

private:
    void run();

    std::string name_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_; // last: starts once the rest exists
};

} // namespace vi
