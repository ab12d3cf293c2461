#pragma once

#include "Platform/Raster/Image.h"
#include "Platform/Raster/WorkerPool.h"
#include "RecordCore/Look/CameraStyle.h"
#include "RecordCore/Composing/CanvasStage.h"
#include "RecordCore/Composing/CaptionLook.h"
#include "RecordCore/Composing/Cards.h"
#include "RecordCore/Composing/CompositorGeometry.h"
#include "RecordCore/Composing/FrameState.h"
#include "RecordCore/Look/Look.h"
#include "RecordCore/Documents/NRect.h"
#include "RecordCore/Look/OutputFormat.h"
#include "RecordCore/Look/PointerStyle.h"
#include "RecordCore/Composing/WindowComposite.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vi {

// Turns one source frame of a recording and the state of its output frame into the finished
// picture of an output format: the view of the source in a rounded window over the backdrop,
// with click effects, the redrawn pointer, title card, speed pill, clock, camera bubble,
// caption and end card.
//
// Everything that does not change from frame to frame is prepared once here: the backdrop
// with the window's shadow, rim and header title baked into one bitmap, the window mask, the
// pointer and click-effect images, the cards and the bubble's shadow and ring. A frame then
// only crops, scales the source once, places and fades overlays and composites.
//
// Immutable after construction except for the cache of text overlays (pill, clock, caption
// lines) and that of camera pictures scaled to the bubble, each guarded by its own lock;
// `frame` may be called from any number of threads at once. Made per render; a change of look,
// cards, styles, crop, format or scale needs a new one.
class Compositor final {
public:
    // The camera bubble as prepared for every frame.
    struct Bubble {
        CompositorGeometry::Bubble place; // canvas geometry, bottom-left origin
        raster::Image mask;               // the bubble's shape, white
        raster::Image under;              // its shadow and ring, baked
        bool mirror = true;
    };

    // `sourceAspect` (width over height of the cropped source) places the 16:9 window; `crop`
    // is the part of the recorded frame the render shows. The worker pool splits the rows of a
    // frame's larger steps; a pool of concurrency 1 keeps each frame on its caller's thread.
    // `previous` (a compositor made before a look edit, or none) lends the pictures prepared from
    // the same inputs: a change of the backdrop's colour remakes only the backdrop.
    Compositor(OutputFormat format, double sourceAspect, const Look& look, const Cards& cards, double scale,
               std::optional<NRect> crop, std::optional<CameraStyle> camera, PointerStyle pointer,
               std::optional<CaptionLook> captions, raster::WorkerPool& pool = raster::WorkerPool::shared(),
               const Compositor* previous = nullptr);

    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // The picture of one output frame, exactly the canvas's size. `source` is the recorded
    // frame at its full size; `camera` the matching camera frame, if any.
    raster::Image frame(const raster::Image& source, const FrameState& state, const raster::Image* camera) const;
    // The same into `into`, which is made canvas-sized when it is not (reuse it between frames
    // to spare the allocation).
    void frame(const raster::Image& source, const FrameState& state, const raster::Image* camera,
               raster::Bitmap& into) const;

    // What a canvas kept between frames was last painted with. Starts empty: the first frame
    // on a canvas paints all of it.
    struct Painted {
        // The identity of the compositor that painted it (0: none). Not its address: a
        // compositor made for a new look can take the memory of the one it replaced, and the
        // canvas would pass for painted with the new look.
        std::uint64_t by = 0;
        NRect view;
        bool title = false;
        bool endCard = false;
        // An overlay as it was laid: its canvas area, its pictures (kept, so that the same pixel
        // memory always means the same picture) and its opacity. One laid again exactly so
        // over an unchanged canvas needs no repaint.
        struct Overlay {
            raster::IntRect area;
            std::vector<raster::Image> pictures;
            double opacity = 1;
            bool sameAs(const Overlay& other) const;
        };
        std::vector<Overlay> overlays; // those laid last time
        // The window's picture as the source draws it in the view, kept beside the canvas where
        // known: while the view holds, parts of the window repainted only for the overlays over
        // them (a camera bubble, the pointer) are copied from here instead of drawn again.
        using WindowPicture = KeptWindowPicture;
        WindowPicture window;
    };
    // The same for a caller that keeps `canvas` between frames (an export's composing thread):
    // a screen recording mostly holds still, so only what can differ from the frame the canvas
    // holds (`painted`, updated here) is painted again. `sourceChanges` lists the areas of
    // `source` (its pixels) that differ from the source that frame was painted from; none
    // when any may. Returns the areas repainted (even corners, inside the canvas): everywhere
    // else the canvas already held this frame. When given, `finished` is called with each
    // repainted area as soon as it is done, in bands of rows (even corners) while their pixels
    // are still in the processor's cache, so that a caller converting them reads them there;
    // together the bands cover the areas returned.
    using FinishedArea = std::function<void(const raster::IntRect&)>;
    std::vector<raster::IntRect> frameUpdate(const raster::Image& source,
                                             const std::optional<std::vector<raster::IntRect>>& sourceChanges,
                                             const FrameState& state, const raster::Image* camera,
                                             raster::Bitmap& canvas, Painted& painted,
                                             const FinishedArea& finished = {}) const;

    // Whether a frame in `state` is drawn with the view the canvas `painted` describes was
    // painted with: only then can what changed in the source spare the rest of the window.
    static bool showsPaintedView(const Painted& painted, const FrameState& state);

    // The same on a canvas of the caller's own kind (the export's 4:2:0 planes): `stage` holds
    // the source and the canvas, which the caller keeps between frames with `painted`.
    std::vector<raster::IntRect> frameUpdate(CanvasStage& stage,
                                             const std::optional<std::vector<raster::IntRect>>& sourceChanges,
                                             const FrameState& state, const raster::Image* camera, Painted& painted,
                                             const FinishedArea& finished = {}) const;

    // The window's rounded shape as laid on the canvas.
    const WindowComposite& windowComposite() const { return windowMask_; }

    int width() const { return width_; }
    int height() const { return height_; }
    OutputFormat format() const { return format_; }
    double scale() const { return scale_; }
    // The video window, canvas pixels with the origin at the bottom-left.
    const CompositorGeometry::Rect& window() const { return window_; }
    double cornerRadius() const { return radius_; }
    // Whether the backdrop counts as light (a softer shadow and a dark rim).
    bool light() const { return light_; }
    const raster::Image& backdrop() const { return backdrop_; }
    const std::optional<Bubble>& bubble() const { return bubble_; }
    bool hasTitleCard() const { return !titleCard_.isNull(); }
    bool hasEndCard() const { return !endCard_.isNull(); }
    // How many text overlays the cache holds.
    std::size_t cachedOverlays() const;

    // The cache is emptied wholesale when an insertion finds more entries than this, which
    // bounds its memory without tracking use.
    static constexpr std::size_t overlayCacheLimit = 4000;
    // Camera pictures scaled to the bubble, kept for the output frames that show the same camera
    // frame (two or more at once: a camera films at 30 fps or less, exports run at up to 60,
    // and several frames are composed at once).
    static constexpr std::size_t bubblePictureLimit = 8;

    // Unique among every compositor this process makes, never 0.
    std::uint64_t identity() const { return identity_; }

private:
    class FramePainter;
    friend class FramePainter;

    // Makes the backdrop with the window's shadow, rim and header title baked in; `previous`
    // (a compositor of the same canvas, or none) lends its ground when that matches, and its
    // shadow and rim when `sameWindow` and they match.
    void makeBackdrop(const Look& look, const Cards& cards, const Compositor* previous, bool sameWindow,
                      raster::WorkerPool& pool);
    // The backdrop's ground: the wallpaper filled, the solid colour or the gradient, unblurred
    // and blurred. Taken from `previous` when its inputs match, since decoding a wallpaper costs
    // far more than the rest of a look and a drag of padding, corners or shadow keeps it.
    void makeGround(const Look& look, const Compositor* previous, bool sameWindow, raster::WorkerPool& pool);

    // The cached overlay for `key`, made by `make` (under the lock) when missing.
    template <typename Make>
    raster::Image cachedOverlay(const std::string& key, Make&& make) const;

    // The camera picture scaled into `onCanvas` (canvas pixels), made by `make` when the cache
    // does not hold it. A camera picture is known by its pixel memory, which the cache keeps
    // alive, so that memory cannot come back as another frame while it is known.
    struct ScaledCamera {
        raster::Image camera;
        raster::RectF onCanvas;
        raster::Image picture;
    };
    template <typename Make>
    raster::Image cachedBubblePicture(const raster::Image& camera, const raster::RectF& onCanvas, Make&& make) const;

    std::uint64_t identity_;

    raster::WorkerPool* pool_;
    OutputFormat format_;
    double scale_;
    int width_;
    int height_;
    CompositorGeometry::Rect window_;
    double radius_;
    bool light_ = false;
    raster::Image backdrop_;
    WindowComposite windowMask_; // the window's rounded shape and how it lays the picture on
    // The backdrop's inputs and the parts baked into it, which a later compositor may take (see
    // the constructor).
    Look look_;
    std::optional<std::filesystem::file_time_type> wallpaperWritten_;
    raster::Image unblurredGround_;
    raster::Image ground_;             // blurred, what the shadow, rim and header go on
    bool groundFollowsWindow_ = false; // a gradient's glow sits under the window
    double shadowAlpha_ = 0; // 0: no shadow
    raster::Image shadow_;
    raster::Image rim_;
    Cards cards_;
    std::optional<CameraStyle> camera_;
    raster::Image pointerImage_;
    raster::Image rippleImage_;
    raster::Image titleCard_;
    raster::Image endCard_;
    PointerStyle pointerStyle_;
    std::optional<CaptionLook> captions_;
    std::optional<NRect> crop_;
    std::optional<Bubble> bubble_;

    mutable std::mutex cacheLock_;
    mutable std::unordered_map<std::string, raster::Image> cache_;
    mutable std::mutex bubbleLock_;
    mutable std::deque<ScaledCamera> bubblePictures_; // newest last
};

template <typename Make>
raster::Image Compositor::cachedOverlay(const std::string& key, Make&& make) const {
    // Made while holding the lock, so that frames needing the same new overlay make it once.
    std::lock_guard lock(cacheLock_);
    if (const auto found = cache_.find(key); found != cache_.end()) return found->second;
    raster::Image image = make();
    if (cache_.size() > overlayCacheLimit) cache_.clear();
    cache_.emplace(key, image);
    return image;
}

template <typename Make>
raster::Image Compositor::cachedBubblePicture(const raster::Image& camera, const raster::RectF& onCanvas,
                                              Make&& make) const {
    const auto same = [&](const ScaledCamera& entry) {
        return entry.camera.sharesPixelsWith(camera) && entry.camera.extent() == camera.extent() &&
               entry.camera.stride() == camera.stride() && entry.onCanvas.x == onCanvas.x &&
               entry.onCanvas.y == onCanvas.y && entry.onCanvas.width == onCanvas.width &&
               entry.onCanvas.height == onCanvas.height;
    };
    {
        std::lock_guard lock(bubbleLock_);
        for (const ScaledCamera& entry : bubblePictures_) {
            if (same(entry)) return entry.picture;
        }
    }
    // Made outside the lock: threads scaling different camera frames do not wait for each other
    // (two making the same one at once is rare and harmless).
    raster::Image picture = make();
    std::lock_guard lock(bubbleLock_);
    if (bubblePictures_.size() >= bubblePictureLimit) bubblePictures_.pop_front();
    bubblePictures_.push_back({camera, onCanvas, picture});
    return picture;
}

} // namespace vi
