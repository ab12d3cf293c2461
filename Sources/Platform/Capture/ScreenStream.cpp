#include "Platform/Capture/ScreenStream.h"

#include "Platform/Capture/CaptureError.h"
#include "Platform/Capture/FramePacer.h"
#include "Platform/Capture/FramePool.h"
#include "Platform/Capture/HostClock.h"
#include "Platform/Capture/ScreenGrabber.h"
#include "Platform/Capture/ShmImage.h"
#include "Platform/Capture/XConnection.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace vi::capture {

namespace {
constexpr int fewestFramesInFlight = 6;
constexpr int mostFramesInFlight = 12;
constexpr std::int64_t framesInFlightBytes = 100'000'000;
constexpr int bytesPerPixel = 4;
// How often, per frame period, a change that found no free buffer looks for one again.
constexpr int bufferRetriesPerPeriod = 4;
} // namespace

ScreenStream::ScreenStream(const ScreenSource& source, int fps, Delegate delegate, int queueDepth,
                           const char* display)
    : connection_(std::make_shared<XConnection>(display)), fps_(fps), delegate_(std::move(delegate)) {
    grabber_ = std::make_unique<ScreenGrabber>(connection_, source);
    width_ = grabber_->width();
    height_ = grabber_->height();
    queueDepth_ = queueDepth > 0 ? queueDepth : queueDepthFor(width_, height_);
    pool_ = FramePool::make(connection_, width_, height_, queueDepth_);
    // Validates the rate before any thread exists.
    sameChangeWithin_ = FramePacer(fps).period() / 2;
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) throw CaptureError("cannot make the capture thread's wake-up signal");
    warmPool();
}

int ScreenStream::queueDepthFor(int width, int height) {
    const std::int64_t frameBytes = std::max<std::int64_t>(1, std::int64_t{width} * height * bytesPerPixel);
    return static_cast<int>(std::clamp<std::int64_t>(framesInFlightBytes / frameBytes, fewestFramesInFlight, mostFramesInFlight));
}

void ScreenStream::warmPool() {
    // The first read into a fresh shared buffer maps its pages on both sides of the connection, which
    // at 1080p takes most of a 60 fps frame's time. Paid here, before the schedule starts, so that no
    // tick comes late because a buffer is used for the first time.
    std::vector<ShmImage*> images;
    while (auto* image = pool_->acquire()) {
        grabber_->grab(*image);
        images.push_back(image);
    }
    for (auto* image : images) pool_->giveBack(image);
}

ScreenStream::~ScreenStream() {
    stop();
    // The grabber's cleanup requests go out on the connection before it closes; the pool may live on
    // in frames a consumer still holds.
    grabber_.reset();
    if (wakeFd_ >= 0) close(wakeFd_);
}

void ScreenStream::repeatStillPicture(std::chrono::nanoseconds interval) {
    repeatAfter_ = std::max<std::int64_t>(0, interval.count());
}

void ScreenStream::start() {
    if (thread_.joinable()) return;
    thread_ = std::thread([this] { run(); });
}

void ScreenStream::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake();
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    accepting_ = false;
    posted_.clear();
}

void ScreenStream::post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        if (!accepting_) return;
        posted_.push_back(std::move(work));
    }
    wake();
}

bool ScreenStream::runPosted(std::unique_lock<std::mutex>& lock) {
    bool ran = false;
    while (!posted_.empty()) {
        auto work = std::move(posted_.front());
        posted_.pop_front();
        lock.unlock();
        work();
        ran = true;
        lock.lock();
    }
    return ran;
}

void ScreenStream::run() {
    pthread_setname_np(pthread_self(), "vi.capture");
    FramePacer pacer(fps_);
    bool first = true;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        runPosted(lock);
        if (stopping_) break;
        lock.unlock();
        std::int64_t lookAgain = 0;
        if (!ended_) {
            if (readEvents()) noteChange(HostClock::nowNanoseconds());
            if (!ended_) lookAgain = capture(pacer, first);
            first = false;
            if (!ended_ && pendingSince_ && lookAgain == 0) lookAgain = pacer.earliest();
            if (!ended_ && !pendingSince_ && lookAgain == 0 && repeatAfter_ > 0) lookAgain = lastGrab_ + repeatAfter_;
        }
        waitForNews(lookAgain);
        lock.lock();
    }
    // Work posted before stop() still runs: no sample is left behind.
    runPosted(lock);
    accepting_ = false;
}

void ScreenStream::handleQueuedEvents() {
    auto* c = connection_->get();
    while (auto* event = xcb_poll_for_event(c)) {
        grabber_->handle(event);
        std::free(event);
    }
}

bool ScreenStream::readEvents() {
    handleQueuedEvents();
    if (connection_->hasError()) {
        end("the connection to the X server was lost");
        return false;
    }
    if (grabber_->ended()) {
        end(*grabber_->ended());
        return false;
    }
    return grabber_->takeChange();
}

void ScreenStream::noteChange(std::int64_t now) {
    if (!pendingSince_) {
        pendingSince_ = now;
        lastChangeSeen_ = now;
        return;
    }
    // A change that comes while an earlier one is still waiting to be grabbed has painted over it.
    // Changes closer together than half a period are taken for one picture drawn in several steps.
    if (now - lastChangeSeen_ >= sameChangeWithin_) {
        ++statistics_.lostPictures;
        lastChangeSeen_ = now;
    }
}

void ScreenStream::noteChangeBeforeGrab(std::int64_t grabbedChange) {
    // The screen changed between our last look and the grab, which therefore holds a later picture
    // than the change it was meant for; that one was painted over unless both were one picture.
    if (lastGrab_ - grabbedChange >= sameChangeWithin_) ++statistics_.lostPictures;
}

std::int64_t ScreenStream::capture(FramePacer& pacer, bool first) {
    // Without a change, only a still picture that is due to be taken again.
    const bool repeat = !first && !pendingSince_;
    const std::int64_t now = HostClock::nowNanoseconds();
    if (repeat && (repeatAfter_ == 0 || now < lastGrab_ + repeatAfter_)) return 0;
    if (now < pacer.earliest()) return pacer.earliest();
    ShmImage* image = pool_->acquire();
    if (!image) {
        // The consumer still holds every buffer: the change waits, and is looked at again soon, since
        // a buffer coming back does not wake this thread.
        if (!repeat) ++statistics_.poolExhausted;
        return now + pacer.period() / bufferRetriesPerPeriod;
    }
    const double time = HostClock::now();
    if (!grabber_->grab(*image)) {
        pool_->giveBack(image);
        end(grabber_->ended().value_or("the screen can no longer be read"));
        return 0;
    }
    pacer.taken(now);
    lastGrab_ = now;
    // Whether the grab was meant for a change, and when that change was last seen.
    const bool grabbedForAChange = pendingSince_.has_value();
    const std::int64_t grabbedChange = lastChangeSeen_;
    pendingSince_.reset();
    // Events that came in with the grab's reply wait in the connection's queue, where a wait on its
    // socket would not see them. They say whether the grab holds a newer picture than the one it was
    // taken for, which must be known before the frame is handed on.
    handleQueuedEvents();
    const bool caughtAChange = grabber_->takeSeenInGrab();
    // A still picture taken again that caught the screen changing holds a new picture, not the last
    // one again: a consumer that let it stand in for a dropped last picture would lose that one
    // without a word, and one that dropped it unasked would lose this one.
    const bool sameAsLastGrab = repeat && !caughtAChange;
    if (caughtAChange && grabbedForAChange) noteChangeBeforeGrab(grabbedChange);
    if (!sameAsLastGrab) ++statistics_.frames;
    if (delegate_.onFrame) delegate_.onFrame(pool_->publish(image, time, sameAsLastGrab));
    // Drawing after the grab is a change still to grab, and an end the events told is told after
    // the frame, so that no frame follows it.
    if (readEvents()) noteChange(HostClock::nowNanoseconds());
    return 0;
}

void ScreenStream::waitForNews(std::int64_t until) {
    // After the end only posted work can come; a dead connection would wake the wait at once.
    pollfd waits[2] = {{ended_ ? -1 : xcb_get_file_descriptor(connection_->get()), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    timespec timeout{};
    timespec* limit = nullptr;
    if (until > 0) {
        const std::int64_t left = std::max<std::int64_t>(0, until - HostClock::nowNanoseconds());
        timeout = {static_cast<time_t>(left / HostClock::nanosecondsPerSecond),
                   static_cast<long>(left % HostClock::nanosecondsPerSecond)};
        limit = &timeout;
    }
    if (ppoll(waits, 2, limit, nullptr) > 0 && (waits[1].revents & POLLIN)) {
        std::uint64_t count = 0;
        [[maybe_unused]] const auto read = ::read(wakeFd_, &count, sizeof count);
    }
}

void ScreenStream::wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wakeFd_, &one, sizeof one);
}

void ScreenStream::end(const std::string& reason) {
    if (ended_) return;
    ended_ = true;
    if (delegate_.onStop) delegate_.onStop(reason);
}

} // namespace vi::capture
