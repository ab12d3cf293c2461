#pragma once

#include "Platform/Capture/ScreenFrame.h"
#include "Platform/Capture/ScreenSource.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace vi::capture {

class FramePacer;
class FramePool;
class ScreenGrabber;
class XConnection;

// The capture thread ("vi.capture") of one recording: it sleeps until the X server reports that the
// source changed and then grabs a frame, at once or as soon as the frame rate allows, and hands it to
// `onFrame`. A still screen delivers nothing, unless the stream is asked to take its picture again
// now and then (repeatStillPicture). The thread also runs work posted to it (the sound of the
// same recording), so a consumer sees every kind of sample on one thread, in order, without locks.
class ScreenStream {
public:
    struct Delegate {
        // A complete, changed frame; on the capture thread.
        std::function<void(ScreenFramePtr)> onFrame;
        // The stream stopped by itself (window closed or resized, X server gone); on the capture thread,
        // at most once. Frames stop; posted work still runs until stop().
        std::function<void(const std::string& reason)> onStop;
    };

    struct Statistics {
        std::int64_t frames = 0;        // delivered frames, not counting a still picture taken again
        // Pictures the source showed and the stream never grabbed: a change that was replaced by a
        // later one, more than half a frame period after it, before a frame could be taken.
        std::int64_t lostPictures = 0;
        std::int64_t poolExhausted = 0; // looks at a waiting change that found every buffer held by the consumer
    };

    // Frames in flight for a source of this size: a fifth of a second at 60 fps where the shared
    // buffers stay within about 100 MB (1080p), never fewer than six. An encoder that starts up, or
    // loses its core for a moment, falls that far behind before a picture is lost.
    static int queueDepthFor(int width, int height);

    // Opens its own X connection (nullptr: $DISPLAY) and prepares the source. Throws CaptureError.
    // A queue depth of 0 takes queueDepthFor() the source's size.
    ScreenStream(const ScreenSource& source, int fps, Delegate delegate, int queueDepth = 0,
                 const char* display = nullptr);
    ~ScreenStream();
    ScreenStream(const ScreenStream&) = delete;
    ScreenStream& operator=(const ScreenStream&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int queueDepth() const { return queueDepth_; }

    // Takes the picture again whenever the source has not changed for `interval` since the last
    // frame, and delivers it marked `repeated` (unless the source changed before the take, which
    // then holds a new picture): a consumer that writes a file as it goes (a
    // recording that a crash must not lose) then gets a frame at least that often while nothing
    // moves. Before start(); without it a still source delivers nothing.
    void repeatStillPicture(std::chrono::nanoseconds interval);

    void start();
    // Stops capture, runs the work already posted, and joins the thread. After it returns no
    // callback runs. Idempotent.
    void stop();
    // Runs `work` on the capture thread after what was posted before (dropped after stop()).
    void post(std::function<void()> work);

    // Read after stop().
    Statistics statistics() const { return statistics_; }

private:
    void warmPool();
    void run();
    // Passes the events waiting in the connection's queue to the grabber.
    void handleQueuedEvents();
    // Reads what the X server reported; true when the source changed since the last look.
    bool readEvents();
    void noteChange(std::int64_t now);
    void noteChangeBeforeGrab(std::int64_t grabbedChange);
    // Grabs and delivers a frame when one is wanted and allowed; returns when to look again
    // without news from the server (0: not before there is some).
    std::int64_t capture(FramePacer& pacer, bool first);
    // Sleeps until the X server sends something, work is posted, or the host time `until` (ns;
    // 0: no limit).
    void waitForNews(std::int64_t until);
    void wake();
    void end(const std::string& reason);
    bool runPosted(std::unique_lock<std::mutex>& lock);

    std::shared_ptr<XConnection> connection_;
    std::unique_ptr<ScreenGrabber> grabber_;
    std::shared_ptr<FramePool> pool_;
    int fps_;
    // Changes closer together than this (ns) are one picture drawn in several steps.
    std::int64_t sameChangeWithin_ = 0;
    // After this long (ns) without a change the picture is taken again; 0: never.
    std::int64_t repeatAfter_ = 0;
    int width_ = 0;
    int height_ = 0;
    int queueDepth_ = 0;
    Delegate delegate_;

    std::mutex mutex_;
    // Written to wake the capture thread from its wait on the X connection.
    int wakeFd_ = -1;
    std::deque<std::function<void()>> posted_;
    bool stopping_ = false;
    bool accepting_ = true;
    std::thread thread_;

    // Capture thread only.
    bool ended_ = false;
    // The host time (ns) at which the change not yet grabbed was first seen, and at which the last
    // later change was seen.
    std::optional<std::int64_t> pendingSince_;
    std::int64_t lastChangeSeen_ = 0;
    // When the last grab was asked for.
    std::int64_t lastGrab_ = 0;
    Statistics statistics_;
};

} // namespace vi::capture
