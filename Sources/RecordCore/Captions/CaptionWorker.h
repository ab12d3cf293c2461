#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vi {

// The one thread captions are made on ("vi.captions"): runs jobs one after another, so two
// recordings' captions never compete for the processor, and stops them when the application quits.
class CaptionWorker {
public:
    // A job asks `shouldStop` between blocks of sound and ends early when it says true.
    using Job = std::function<void(const std::function<bool()>& shouldStop)>;

    static CaptionWorker& shared();

    void post(Job job);
    // The application's quit: the running job is told to stop, waiting ones are dropped, and
    // the thread is joined. Later posts are dropped too.
    void stop();

    CaptionWorker() = default;
    ~CaptionWorker();
    CaptionWorker(const CaptionWorker&) = delete;
    CaptionWorker& operator=(const CaptionWorker&) = delete;

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace vi
