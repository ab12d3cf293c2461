#include "RecordCore/Preview/PreviewRenderer.h"

#include "Platform/Desktop/GuiThread.h"
#include "Platform/Raster/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vi {

namespace {

// The pixels of a frame as an image, sharing them: the image keeps the frame alive.
raster::Image imageOf(const media::PixelBuffer& frame) {
    auto owner = std::make_shared<media::PixelBuffer>(frame);
    return raster::Image(owner, owner->data(0), owner->width(), owner->height(), owner->stride(0));
}

// Puts the canvas into the destination: as is when the sizes match, otherwise scaled by the
// smaller of the two ratios and centred, with clear pixels around it.
void place(const raster::Bitmap& canvas, const media::PixelBuffer& destination) {
    const int w = destination.width();
    const int h = destination.height();
    uint8_t* out = destination.data(0);
    const int stride = destination.stride(0);
    if (canvas.width() == w && canvas.height() == h) {
        for (int y = 0; y < h; ++y) std::memcpy(out + y * stride, canvas.row(y), size_t(w) * 4);
        return;
    }
    const double scale = std::min(double(w) / canvas.width(), double(h) / canvas.height());
    const int fittedW = std::clamp(int(std::lround(canvas.width() * scale)), 1, w);
    const int fittedH = std::clamp(int(std::lround(canvas.height() * scale)), 1, h);
    const int left = (w - fittedW) / 2;
    const int top = (h - fittedH) / 2;
    for (int y = 0; y < h; ++y) std::memset(out + y * stride, 0, size_t(w) * 4);
    // The raster's own resampler (Lanczos when shrinking, as the export scales), not a
    // conversion through the media layer's scaler: that one made a frame smaller than the canvas
    // cost more than the whole canvas, so a view asking for fewer pixels got fewer frames.
    thread_local raster::Resampler resampler;
    thread_local raster::Bitmap scaled;
    if (scaled.width() != fittedW || scaled.height() != fittedH) scaled = raster::Bitmap(fittedW, fittedH);
    const raster::Image whole(nullptr, canvas.row(0), canvas.width(), canvas.height(), canvas.stride());
    resampler.render(whole, {0, 0, double(canvas.width()), double(canvas.height())},
                     {0, 0, double(fittedW), double(fittedH)}, scaled);
    for (int y = 0; y < fittedH; ++y)
        std::memcpy(out + (top + y) * stride + left * 4, scaled.row(y), size_t(fittedW) * 4);
}

} // namespace

PreviewRenderer::PreviewRenderer(std::shared_ptr<const Scene> scene, std::shared_ptr<const Compositor> compositor)
    : scene_(std::move(scene)), compositor_(std::move(compositor)) {}

void PreviewRenderer::update(std::shared_ptr<const Scene> scene, std::shared_ptr<const Compositor> compositor) {
    std::lock_guard guard(lock_);
    scene_ = std::move(scene);
    compositor_ = std::move(compositor);
}

PreviewRenderer::Pair PreviewRenderer::exchange(std::shared_ptr<const Scene> scene,
                                                std::shared_ptr<const Compositor> compositor) {
    std::lock_guard guard(lock_);
    Pair previous{std::exchange(scene_, std::move(scene)), std::exchange(compositor_, std::move(compositor))};
    return previous;
}

void PreviewRenderer::onNextFrame(std::function<void()> callback) {
    std::lock_guard guard(lock_);
    nextFrame_ = std::move(callback);
}

std::shared_ptr<const Scene> PreviewRenderer::scene() const {
    std::lock_guard guard(lock_);
    return scene_;
}

std::shared_ptr<const Compositor> PreviewRenderer::compositor() const {
    std::lock_guard guard(lock_);
    return compositor_;
}

void PreviewRenderer::render(const media::PixelBuffer& source, const media::PixelBuffer* camera, double seconds,
                             const media::PixelBuffer& destination) const {
    std::shared_ptr<const Scene> scene;
    std::shared_ptr<const Compositor> compositor;
    std::function<void()> callback;
    {
        std::lock_guard guard(lock_);
        scene = scene_;
        compositor = compositor_;
        callback = std::move(nextFrame_);
        nextFrame_ = {};
    }
    const raster::Image sourceImage = imageOf(source);
    const raster::Image cameraImage = camera ? imageOf(*camera) : raster::Image();
    thread_local raster::Bitmap canvas;
    compositor->frame(sourceImage, scene->state(seconds), camera ? &cameraImage : nullptr, canvas);
    place(canvas, destination);
    if (callback) platform::runOnGuiThread(std::move(callback));
}

} // namespace vi
