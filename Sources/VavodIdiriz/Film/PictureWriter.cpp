#include "VavodIdiriz/Film/PictureWriter.h"

#include "VavodIdiriz/Film/FilmSave.h"

#include <pthread.h>

namespace vi::app::Film {

namespace {

// One picture waits while another is written: the drawing thread never waits for an encode
// unless encoding is the slower of the two, and memory stays bounded.
constexpr std::size_t maxWaiting = 1;

} // namespace

PictureWriter::PictureWriter(Written written) : written_(std::move(written)), thread_([this] { work(); }) {}

PictureWriter::~PictureWriter() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void PictureWriter::add(raster::Image picture, std::filesystem::path file, bool opaque) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queued_.size() < maxWaiting; });
    queued_.push_back({std::move(picture), std::move(file), opaque});
    lock.unlock();
    changed_.notify_all();
}

int PictureWriter::finish() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queued_.empty() && !busy_; });
    return failures_;
}

void PictureWriter::synchronise() { std::lock_guard lock(mutex_); }

void PictureWriter::work() {
    pthread_setname_np(pthread_self(), "vi.film.write");
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !queued_.empty() || ending_; });
        if (queued_.empty()) return; // ending, with nothing left to write
        Job job = std::move(queued_.front());
        queued_.pop_front();
        busy_ = true;
        lock.unlock();
        changed_.notify_all(); // room for the next picture
        const auto start = std::chrono::steady_clock::now();
        const bool written = write(job.picture, job.file, job.opaque);
        const auto took = std::chrono::steady_clock::now() - start;
        if (written_) written_(took);
        lock.lock();
        // The picture goes under the lock, so a thread that finds its canvas free and then takes
        // the lock (synchronise) comes after the writer's last read of it.
        job = {};
        busy_ = false;
        if (!written) ++failures_;
        changed_.notify_all();
    }
}

} // namespace vi::app::Film
