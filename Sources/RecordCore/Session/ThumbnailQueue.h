#pragma once

#include "Platform/Desktop/Mailbox.h"

#include <QImage>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vi {

// Makes the thumbnails and durations of a list of recordings on a few threads of its own, so
// the GUI thread never decodes and a long list never starts more decoders than there are
// threads. A row that goes away cancels its request: a waiting one is dropped, a running one
// stops decoding early, and neither answers.
class ThumbnailQueue {
public:
    struct Preview {
        std::optional<QImage> thumbnail;
        double duration = 0;
    };
    using Ticket = std::uint64_t;
    using Done = std::function<void(const Preview&)>;

    // Two decoders at once: enough to fill a screen of rows quickly, few enough that a
    // recording or an export going on meanwhile keeps its cores.
    static constexpr int defaultThreads = 2;

    explicit ThumbnailQueue(int threads = defaultThreads);
    // Drops what waits, cancels what runs and waits for the threads.
    ~ThumbnailQueue();
    ThumbnailQueue(const ThumbnailQueue&) = delete;
    ThumbnailQueue& operator=(const ThumbnailQueue&) = delete;

    // Asks for one video's preview; `done` runs on the thread that made the queue (with its
    // event loop) unless the request was cancelled first, and never after the queue is gone.
    // Requests start in the order they were made.
    Ticket request(std::filesystem::path video, Done done);

    // Withdraws a request; its `done` will not run. Unknown or finished tickets are ignored.
    void cancel(Ticket ticket);

private:
    struct Job {
        Ticket ticket = 0;
        std::filesystem::path video;
        Done done;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };

    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> waiting_;
    std::map<Ticket, std::shared_ptr<std::atomic<bool>>> running_;
    Ticket nextTicket_ = 1;
    bool stopping_ = false;
    platform::Mailbox answers_;
    std::vector<std::thread> threads_;
};

} // namespace vi
