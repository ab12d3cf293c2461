#include "RecordCore/Session/LivePreview.h"

#include "Platform/Capture/CaptureError.h"
#include "Platform/Capture/ScreenGrabber.h"
#include "Platform/Capture/ShmImage.h"
#include "Platform/Capture/XConnection.h"
#include "Platform/Raster/Image.h"
#include "RecordCore/Composing/Compositor.h"
#include "RecordCore/Session/SerialWorker.h"

#include <cmath>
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

} // namespace

// The preview runs at the interface's own priority: below it, a machine busy with other programs
// (a build) could keep the live picture from ever arriving.
LivePreview::LivePreview() : worker_(std::make_unique<SerialWorker>("vi.preview")) {}

LivePreview::~LivePreview() { worker_.reset(); }

void LivePreview::capture(const capture::ScreenSource& source, std::function<void(QImage)> done) {
    worker_->post([this, source, done = std::move(done)] {
        QImage picture;
        try {
            if (!connection_ || connection_->hasError()) connection_ = std::make_shared<capture::XConnection>();
            capture::ScreenGrabber grabber(connection_, source);
            capture::ShmImage image(connection_, grabber.width(), grabber.height());
            if (grabber.grab(image)) {
                picture = compose(image.data(), grabber.width(), grabber.height(),
                                  static_cast<std::ptrdiff_t>(grabber.width()) * 4);
            }
        } catch (const capture::CaptureError&) {
            // Gone or not recordable: no picture this time.
        }
        done(std::move(picture));
    });
}

QImage LivePreview::compose(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t stride) {
    if (width <= 0 || height <= 0) return {};
    const double aspect = static_cast<double>(width) / height;
    if (!compositor_ || std::abs(compositorAspect_ - aspect) > aspectTolerance) {
        compositor_ = std::make_unique<Compositor>(OutputFormat(), aspect, previewLook(), Cards{}, 1.0, std::nullopt,
                                                   std::nullopt, PointerStyle{}, std::nullopt);
        compositorAspect_ = aspect;
    }
    const raster::Image frame =
        compositor_->frame(opaqueImage(pixels, width, height, stride), FrameState(NRect::full()), nullptr);
    QImage result(frame.width(), frame.height(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < frame.height(); ++y) {
        std::memcpy(result.scanLine(y), frame.row(y), static_cast<std::size_t>(frame.width()) * 4);
    }
    return result;
}

} // namespace vi
