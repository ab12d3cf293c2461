/*
 * Runs the per-frame measuring on its own thread behind a small bounded queue. add hands decoded
 * pictures in, run takes them out in order, and measure turns each into a brightness grid and a
 * change mask against the grid before it. finish closes the queue, joins the thread, and returns
 * the masks or rethrows the error. One mutex and condition variable serve both sides: producers
 * wait for room, and the thread waits for work.
 */
#include "RecordCore/Analysis/ActivityFrameMeasurer.h"

#include "RecordCore/Analysis/ActivityAnalyzer.h"

namespace vi::ActivityAnalyzer::detail {

namespace {
// Frames waiting to be measured before the reader waits: enough to ride out an uneven decode,
// few enough that the decoder's picture pool stays small.
constexpr std::size_t queueDepth = 3;
} // namespace

// thread_ is declared last, so it starts only after grid_ and masks_ exist.
FrameMeasurer::FrameMeasurer(int cols, int rows)
    : cols_(cols), rows_(rows),
      grid_(static_cast<std::size_t>(cols) * points * static_cast<std::size_t>(rows) * points, 0),
      masks_(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows)), thread_([this] { run(); })
{
}

FrameMeasurer::~FrameMeasurer()
{
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
        // Dropping the queue lets run return at once instead of measuring the backlog.
        queue_.clear();
    }
    changed_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void FrameMeasurer::add(media::PixelBuffer picture)
{
    std::unique_lock lock(mutex_);
    // After an error the picture is dropped rather than queued, so the reader runs on until finish
    // rethrows.
    changed_.wait(lock, [this] { return queue_.size() < queueDepth || error_; });
    if (error_) {
        return; // finish() reports it
    }
    queue_.push_back(std::move(picture));
    lock.unlock();
    changed_.notify_all();
}

ChangeMaskList FrameMeasurer::finish()
{
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
    if (error_) {
        std::rethrow_exception(error_);
    }
    return std::move(masks_);
}

void FrameMeasurer::run()
{
    for (;;) {
        media::PixelBuffer picture;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !queue_.empty() || closing_; });
            // Closing alone does not stop the thread; it returns only once the queue is empty, so
            // finish measures every queued frame.
            if (queue_.empty()) {
                return;
            }
            picture = std::move(queue_.front());
            queue_.pop_front();
        }
        changed_.notify_all();
        try {
            measure(picture);
        } catch (...) {
            const std::lock_guard lock(mutex_);
            error_ = std::current_exception();
            // Clearing and notifying wakes an add waiting for room, which then sees error_.
            queue_.clear();
            changed_.notify_all();
            return;
        }
    }
}

void FrameMeasurer::measure(const media::PixelBuffer& picture)
{
    lumaGrid(picture.view(), cols_ * points, rows_ * points, grid_);
    // The first frame gets an all-unchanged mask, so masks stay one per frame and line up with the
    // caller's times.
    const auto mask = masks_.appendUnchanged();
    if (!previous_.empty()) {
        changedCells(previous_, grid_, cols_, rows_, mask);
    }
    previous_.assign(grid_.begin(), grid_.end());
}

} // namespace vi::ActivityAnalyzer::detail
