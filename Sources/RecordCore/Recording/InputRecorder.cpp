/*
 * Records pointer positions and presses into an InputLog. The constructor opens an X connection
 * and two pointer trackers, one for the sampler thread and one for the monitor's thread, then
 * reads the region's pixel area. Without an X server connection_ stays null, start() does nothing
 * and the log stays empty. start() launches the input monitor, whose onEvent stores raw presses,
 * and a sampler thread that appends normalised positions samplesPerSecond times a second. stop()
 * joins the sampler, takes a last sample and stops the monitor. It then places the presses against
 * the samples and shifts every time to be relative to origin.
 */
#include "RecordCore/Recording/InputRecorder.h"

#include "Platform/Capture/CaptureError.h"
#include "Platform/Capture/Displays.h"
#include "Platform/Capture/FrameSchedule.h"
#include "Platform/Capture/HostClock.h"
#include "Platform/Capture/InputMonitor.h"
#include "Platform/Capture/PointerTracker.h"
#include "Platform/Capture/Windows.h"
#include "Platform/Capture/XConnection.h"
#include "Platform/Desktop/GlobalHotKey.h"
#include "RecordCore/Recording/EventPlacement.h"

#include <pthread.h>
#include <unistd.h>

namespace vi {

namespace {
using Kind = capture::InputEvent::Kind;
}

InputRecorder::Point InputRecorder::normalized(double x, double y, const capture::PixelRect& area) {
    // Unknown bounds put every point outside the region.
    if (area.empty()) return {-1, -1};
    // Example: for an area at x=100, y=0 of 1000x500, the point (600,250) gives (0.5,0.5) and
    // (50,250) gives (-0.05,0.5), which is outside.
    return {(x - area.x) / area.width, (y - area.y) / area.height};
}

InputRecorder::InputRecorder(Region region) : region_(region) {
    try {
        connection_ = std::make_unique<capture::XConnection>();
        samplerPointer_ = std::make_unique<capture::PointerTracker>();
        eventPointer_ = std::make_unique<capture::PointerTracker>();
    } catch (const capture::CaptureError&) {
        // No X server: the log stays empty, as without any input.
        connection_.reset();
        return;
    }
    if (region.kind == Region::Kind::display) {
        const auto displays = capture::listDisplays(*connection_);
        // The first listed display is the fallback, replaced by whichever display's id matches.
        area_ = displays.front().frame; // the main display when the id is unknown
        for (const auto& display : displays) {
            if (display.id == region.id) area_ = display.frame;
        }
    } else {
        // Unreadable window bounds give an empty rect, so every point counts as outside until
        // sample() reads non-empty bounds.
        area_ = capture::windowBounds(*connection_, region.id).value_or(capture::PixelRect{});
    }
}

InputRecorder::~InputRecorder() {
    stopping_ = true;
    if (sampler_.joinable()) sampler_.join();
}

bool InputRecorder::seesKeys() {
    try {
        // A throwaway monitor with no callbacks answers the question, and a capture error counts
        // as no keys.
        capture::InputMonitor probe({}, {});
        return probe.seesKeys();
    } catch (const capture::CaptureError&) {
        return false;
    }
}

capture::PixelRect InputRecorder::area() {
    std::lock_guard lock(mutex_);
    return area_;
}

InputRecorder::Point InputRecorder::pointerNow(capture::PointerTracker& pointer) {
    const auto position = pointer.position();
    if (!position) return {-1, -1};
    return normalized(position->x, position->y, area());
}

void InputRecorder::start() {
    // Without a connection, or when a sampler already runs, start does nothing, so a second call
    // starts no second thread.
    if (!connection_ || sampler_.joinable()) return;
    // The global key that stops the recording is the application's control, not the user's typing.
    monitor_ = std::make_unique<capture::InputMonitor>(
        [this](const capture::InputEvent& event) { onEvent(static_cast<int>(event.kind), event.time); },
        std::vector<std::uint32_t>{static_cast<std::uint32_t>(getpid())}, nullptr,
        capture::KeyChord{platform::GlobalHotKey::keysym, platform::GlobalHotKey::modifiers});
    {
        std::lock_guard lock(mutex_);
        // Kept so that stop() need not probe again.
        seesKeys_ = monitor_->seesKeys();
    }
    monitor_->start();
    sampler_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "vi.input.ptr");
        capture::FrameSchedule schedule(capture::HostClock::nowNanoseconds(), samplesPerSecond);
        while (!stopping_) {
            capture::HostClock::sleepUntil(schedule.due());
            // Checking again after the sleep keeps a sampler woken by the deadline from sampling
            // once more after stop() set the flag.
            if (stopping_) break;
            sample();
            schedule.advance(capture::HostClock::nowNanoseconds());
        }
    });
}

void InputRecorder::sample() {
    ++ticks_;
    // At 60 samples a second and every sixth tick, window bounds are read ten times a second. A
    // display's frame stays as the constructor found it.
    if (region_.kind == Region::Kind::window && ticks_ % boundsRefreshTicks == 0) {
        // A window that closed keeps its last bounds.
        if (auto bounds = capture::windowBounds(*connection_, region_.id); bounds && !bounds->empty()) {
            std::lock_guard lock(mutex_);
            area_ = *bounds;
        }
    }
    const double time = capture::HostClock::now();
    const auto point = pointerNow(*samplerPointer_);
    // pointerNow locks mutex_ itself through area(), so this non-recursive lock is taken only
    // after it returns.
    std::lock_guard lock(mutex_);
    cursor_.push_back({time, point.x, point.y});
}

void InputRecorder::onEvent(int kind, double time) {
    ReportedPress press;
    press.time = time;
    switch (static_cast<Kind>(kind)) {
    case Kind::keyDown: press.kind = ReportedPress::Kind::key; break;
    case Kind::leftDown: press.kind = ReportedPress::Kind::click; break;
    case Kind::rightDown: press.kind = ReportedPress::Kind::rightClick; break;
    case Kind::scroll: press.kind = ReportedPress::Kind::scroll; break;
    }
    // Only button and scroll presses ask the pointer and note when they asked, so closestInTime
    // can weigh this late place against the samples.
    if (press.kind != ReportedPress::Kind::key) {
        press.observedAt = capture::HostClock::now();
        const auto point = pointerNow(*eventPointer_);
        press.x = point.x;
        press.y = point.y;
    }
    std::lock_guard lock(mutex_);
    presses_.push_back(press);
}

InputRecorder::Progress InputRecorder::progress() const {
    std::lock_guard lock(mutex_);
    return {cursor_.size(), presses_.size()};
}

InputLog InputRecorder::stop(double origin) {
    stopping_ = true;
    if (sampler_.joinable()) {
        // Joining first lets the last sample run on this thread without racing the sampler over
        // ticks_ and the pointer tracker.
        sampler_.join();
        // One last sample at the stop itself: a sampler that woke late would otherwise end the log
        // up to a period and its delay before the stop, leaving the recording's last moments
        // without a pointer.
        sample();
    }
    if (monitor_) monitor_->stop();
    std::lock_guard lock(mutex_);
    std::vector<InputLog::CursorSample> cursor;
    for (const auto& sample : cursor_) {
        // Example: with origin 10.0 a sample at 10.25 becomes 0.25, and one at 9.9 is dropped.
        if (sample.t >= origin) cursor.push_back({sample.t - origin, sample.x, sample.y});
    }
    std::vector<InputLog::Event> events;
    // Placement uses the unshifted cursor_, including samples before origin, so a press just after
    // origin can still take a sample just before it; only then are events shifted and filtered.
    for (const auto& event : placedEvents(presses_, cursor_, scrollInterval)) {
        if (event.t >= origin) events.push_back({event.t - origin, event.kind, event.x, event.y});
    }
    // Without a monitor (no X server), a fresh probe gives the answer.
    const bool keys = monitor_ ? seesKeys_ : seesKeys();
    // The log's second flag is always false here, and its last field is always empty.
    return InputLog(std::move(cursor), std::move(events), std::optional<bool>(keys), std::optional<bool>(false),
                    std::nullopt);
}

} // namespace vi
