#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace vi {

// The one thread that writes the editor's documents, so the GUI thread never waits for a disk.
// Jobs run in the order they were handed over; a job is skipped when a newer one for the same
// file is already waiting, so an older snapshot never lands over a newer one. Everything handed
// over is written before the process ends.
class SerialWriter {
public:
    static SerialWriter& shared();

    SerialWriter();
    ~SerialWriter(); // writes what is waiting, then stops
    SerialWriter(const SerialWriter&) = delete;
    SerialWriter& operator=(const SerialWriter&) = delete;

    // From any thread. `file` names what the job writes.
    void submit(std::string file, std::function<void()> write);
    // Returns once every job handed over so far has run or been skipped.
    void waitUntilIdle();

private:
    struct Job {
        std::string file;
        std::function<void()> write;
    };
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> waiting_;
    bool busy_ = false;
    bool quit_ = false;
    std::thread thread_; // last: starts once the rest exists
};

} // namespace vi
