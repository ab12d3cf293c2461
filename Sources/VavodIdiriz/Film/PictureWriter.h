#pragma once

#include "Platform/Raster/Image.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

namespace vi::app::Film {

// Writes drawn pictures on a thread of its own, one after another in the order they came, so a
// picture is encoded while the next one is grabbed and drawn. Each goes under its temporary
// name and is renamed when whole, as write() does.
class PictureWriter {
public:
    using Written = std::function<void(std::chrono::nanoseconds)>;

    // `written`, when given, hears how long each picture took, on the writer's thread.
    explicit PictureWriter(Written written = {});
    // Writes what is still queued before it ends.
    ~PictureWriter();
    PictureWriter(const PictureWriter&) = delete;
    PictureWriter& operator=(const PictureWriter&) = delete;

    // Queues `picture` for `file` (see write()); waits while a picture already waits its turn,
    // so no more than three pictures of 20 MB are held at once (one drawn, one waiting, one
    // being written).
    void add(raster::Image picture, std::filesystem::path file, bool opaque);
    // Waits until every picture queued so far is written; returns how many failed since the start.
    int finish();
    // Returns once the writer is between pictures: a picture it let go of before is wholly
    // behind this thread, its memory free to draw into.
    void synchronise();

private:
    struct Job {
        raster::Image picture;
        std::filesystem::path file;
        bool opaque = true;
    };

    void work();

    Written written_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queued_;
    bool busy_ = false; // a job taken from the queue is being written
    bool ending_ = false;
    int failures_ = 0;
    std::thread thread_; // last: it starts once the rest is ready
};

} // namespace vi::app::Film
