#pragma once

#include "Platform/Capture/ScreenSource.h"

#include <QImage>
#include <QSize>

#include <functional>
#include <memory>

namespace vi {

class Compositor;
class SerialWorker;
namespace raster {
class WorkerPool;
}
namespace capture {
class ScreenGrabber;
class ShmImage;
class XConnection;
}

// The home screen's live picture of the chosen target: one still of the display or window, framed
// on the 1920 x 1080 canvas as a recording of it would be, made on a thread of its own
// ("vi.preview") so that grabbing, scaling and composing never hold up the interface.
//
// The grabber of the source (for a display: every top-level window redirected so that ours can be
// left out, the damage watch and the shared-memory images) is kept from one picture to the next
// while the source stays the same: setting it up and taking it down costs the X server more than
// the grab itself, and the X server is what the interface waits on. A screen that did not change
// is not grabbed again.
class LivePreview {
public:
    LivePreview();
    ~LivePreview();
    LivePreview(const LivePreview&) = delete;
    LivePreview& operator=(const LivePreview&) = delete;

    // Hands a picture of `source`, `size` pixels large (empty: the whole canvas), to `done` on the
    // preview's thread: null when the source cannot be grabbed (gone, empty, no display). When
    // nothing of the source changed since the last picture and the size is the same, that picture
    // is handed again (the same QImage: its cacheKey tells). A request made while one runs waits.
    void capture(const capture::ScreenSource& source, QSize size, std::function<void(QImage)> done);
    // Lets go of the grabber, its images, the windows it redirected and its connection (the home
    // screen is hidden or a recording starts); the next capture sets them up again.
    void release();

    // The composed picture of one grabbed frame (BGRX or BGRA rows), `size` pixels large (empty:
    // the whole canvas), for the preview and its tests.
    QImage compose(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t stride, QSize size = {});

    // The canvas: the 16:9 format a recording is most often shared in.
    static constexpr int canvasWidth = 1920;
    static constexpr int canvasHeight = 1080;
    // A compositor serves every source whose aspect is within this of the one it was made for.
    static constexpr double aspectTolerance = 0.01;

private:
    QImage take(const capture::ScreenSource& source, QSize size);
    // Takes the grabber's events: what changed on screen, and whether the source is gone.
    void readEvents();
    void letGo();

    // All of these belong to the preview thread.
    std::shared_ptr<capture::XConnection> connection_;
    std::unique_ptr<capture::ScreenGrabber> grabber_;
    std::unique_ptr<capture::ShmImage> frame_; // the last grab, composed again for a new size
    capture::ScreenSource grabbed_;           // the source grabber_ reads
    QImage picture_;                          // the last picture handed out
    // The picture is small and never urgent: composed on the preview's thread alone, it does not
    // wake the shared pool's threads beside the interface's on a machine with few cores.
    std::unique_ptr<raster::WorkerPool> pool_;
    std::unique_ptr<Compositor> compositor_;
    double compositorAspect_ = 0;
    QSize compositorCanvas_;
    std::unique_ptr<SerialWorker> worker_; // last: its jobs end before what they use goes
};

} // namespace vi
