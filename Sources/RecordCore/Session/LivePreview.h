#pragma once

#include "Platform/Capture/ScreenSource.h"

#include <QImage>

#include <functional>
#include <memory>

namespace vi {

class Compositor;
class SerialWorker;
namespace capture {
class XConnection;
}

// The home screen's live picture of the chosen target: one still of the display or window, framed
// on the 1920 x 1080 canvas as a recording of it would be, made on a thread of its own
// ("vi.preview") so that grabbing, scaling and composing never hold up the interface.
class LivePreview {
public:
    LivePreview();
    ~LivePreview();
    LivePreview(const LivePreview&) = delete;
    LivePreview& operator=(const LivePreview&) = delete;

    // Takes one picture of `source` and hands it to `done` on the preview's thread: null when the
    // source cannot be grabbed (gone, empty, no display). A request made while one runs waits.
    void capture(const capture::ScreenSource& source, std::function<void(QImage)> done);

    // The composed picture of one grabbed frame (BGRX or BGRA rows), for the preview and its tests.
    QImage compose(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t stride);

    // The canvas: the 16:9 format a recording is most often shared in.
    static constexpr int canvasWidth = 1920;
    static constexpr int canvasHeight = 1080;
    // A compositor serves every source whose aspect is within this of the one it was made for.
    static constexpr double aspectTolerance = 0.01;

private:
    std::shared_ptr<capture::XConnection> connection_; // the preview thread's
    std::unique_ptr<Compositor> compositor_;             // the preview thread's
    double compositorAspect_ = 0;
    std::unique_ptr<SerialWorker> worker_; // last: its jobs end before what they use goes
};

} // namespace vi
