#include "RecordCore/Session/LivePreview.h"

#include "Platform/Capture/CaptureError.h"
#include "Platform/Capture/ScreenGrabber.h"
#include "Platform/Capture/ShmImage.h"
#include "Platform/Capture/XConnection.h"
#include "Platform/Raster/Image.h"
#include "RecordCore/Composing/Compositor.h"
#include "RecordCore/Session/SerialWorker.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vi {

namespace {

// The preview's look: the standard backdrop, a narrow margin, slightly rounded corners and a
// clear shadow, so the picture reads as "this is what the recording will look like".
Look previewLook() { return Look(Backdrop::standard(), std::nullopt, std::nullopt, 0, 0.055, 0.011, 0.62); }

// The grabbed rows as an opaque raster: the fourth byte of a screen grab is not alpha.
raster::Image opaqueImage(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t stride) {
    raster::Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.row(y);
        std::memcpy(row, pixels + y * stride, static_cast<std::size_t>(width) * 4);
        for (int x = 0; x < width; ++x) row[x * 4 + 3] = 0xff;
    }
    return std::move(bitmap).freeze();
}

QSize canvasOf(QSize size) {
    return size.isEmpty() ? QSize(LivePreview::canvasWidth, LivePreview::canvasHeight) : size;
}

} // namespace

// The preview runs at the interface's own priority: below it, a machine busy with other programs
// (a build) could keep the live picture from ever arriving.
LivePreview::LivePreview()
    : pool_(std::make_unique<raster::WorkerPool>(1)), worker_(std::make_unique<SerialWorker>("vi.preview")) {}

LivePreview::~LivePreview() { worker_.reset(); }

void LivePreview::capture(const capture::ScreenSource& source, QSize size, std::function<void(QImage)> done) {
    worker_->post([this, source, size, done = std::move(done)] { done(take(source, size)); });
}

void LivePreview::release() {
    worker_->post([this] {
        letGo();
        // Its selections of the screen's events go with it: none pile up while nothing reads them.
        connection_.reset();
    });
}

QImage LivePreview::take(const capture::ScreenSource& source, QSize size) {
    try {
        if (!connection_ || connection_->hasError()) {
            letGo();
            connection_ = std::make_shared<capture::XConnection>();
        }
        readEvents();
        bool fresh = false;
        if (!grabber_ || !(grabbed_ == source) || grabber_->ended()) {
            letGo();
            grabber_ = std::make_unique<capture::ScreenGrabber>(connection_, source);
            frame_ = std::make_unique<capture::ShmImage>(connection_, grabber_->width(), grabber_->height());
            grabbed_ = source;
            fresh = true;
        }
        // Cleared on every pass, so that the next one sees only what was drawn after this one.
        const bool changed = grabber_->takeChange();
        grabber_->takeSeenInGrab(); // drawing the last grab already holds is no change
        if (fresh || changed || picture_.isNull()) {
            if (!grabber_->grab(*frame_)) {
                letGo();
                // A kept grabber may have outlived what it was made for (a display moved): once
                // more with a new one.
                return fresh ? QImage() : take(source, size);
            }
        } else if (picture_.size() == canvasOf(size)) {
            return picture_;
        }
        picture_ = compose(frame_->data(), grabber_->width(), grabber_->height(),
                           static_cast<std::ptrdiff_t>(grabber_->width()) * 4, size);
        return picture_;
    } catch (const capture::CaptureError&) {
        // Gone or not recordable: no picture this time.
        letGo();
        return {};
    }
}

void LivePreview::readEvents() {
    auto* c = connection_->get();
    while (auto* event = xcb_poll_for_event(c)) {
        // Without a grabber they belong to one let go of (a display's watch of the windows).
        if (grabber_) grabber_->handle(event);
        std::free(event);
    }
}

void LivePreview::letGo() {
    frame_.reset();
    grabber_.reset();
    picture_ = {};
}

QImage LivePreview::compose(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t stride, QSize size) {
    if (width <= 0 || height <= 0) return {};
    const QSize canvas = canvasOf(size);
    const double aspect = static_cast<double>(width) / height;
    if (!compositor_ || std::abs(compositorAspect_ - aspect) > aspectTolerance || compositorCanvas_ != canvas) {
        // Composed at the size the picture is shown at: the source is scaled once, in the
        // composing, and the canvas is a fraction of the full one.
        const double scale = static_cast<double>(canvas.width()) / canvasWidth;
        compositor_ = std::make_unique<Compositor>(OutputFormat(), aspect, previewLook(), Cards{}, scale, std::nullopt,
                                                   std::nullopt, PointerStyle{}, std::nullopt, *pool_);
        compositorAspect_ = aspect;
        compositorCanvas_ = canvas;
    }
    const raster::Image frame =
        compositor_->frame(opaqueImage(pixels, width, height, stride), FrameState(NRect::full()), nullptr);
    QImage result(frame.width(), frame.height(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < frame.height(); ++y) {
        std::memcpy(result.scanLine(y), frame.row(y), static_cast<std::size_t>(frame.width()) * 4);
    }
    // A size that is not 16:9 to the pixel rounds differently from the canvas: off by a pixel.
    if (result.size() != canvas) result = result.scaled(canvas, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return result;
}

} // namespace vi
