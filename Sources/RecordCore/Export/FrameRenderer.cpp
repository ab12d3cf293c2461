#include "RecordCore/Export/FrameRenderer.h"

#include "Platform/Desktop/ThreadTimes.h"
#include "Platform/Media/ColorConverter.h"
#include "Platform/Media/MediaError.h"
#include "RecordCore/Export/ExportOptions.h"
#include "RecordCore/Export/KeptPictures.h"
#include "Platform/Media/PixelBufferPool.h"
#include "RecordCore/Composing/PlanarCanvasStage.h"
#include "RecordCore/Composing/SourceChanges.h"

#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace vi {

namespace {

// Frames picked ahead of the writer, per composing thread: enough to keep every composer busy
// while the writer takes its turn, few enough to bound the pictures held.
constexpr int kFramesAheadPerComposer = 2;
constexpr int kFramesAheadSlack = 2;
// Pictures a composing thread keeps to write into again: with frames picked ahead of the
// writer, one of them is usually free by the time the thread needs it.
constexpr std::size_t kPicturesKept = kFramesAheadPerComposer + 2;

void nameThread(const char* name) { pthread_setname_np(pthread_self(), name); }

// Adds the calling thread's processor time from its construction to its end to `into`.
class StageClock {
public:
    explicit StageClock(double& into) : into_(into), begin_(platform::threadCpuSeconds()) {}
    ~StageClock() { into_ += platform::threadCpuSeconds() - begin_; }
    StageClock(const StageClock&) = delete;
    StageClock& operator=(const StageClock&) = delete;

private:
    double& into_;
    double begin_;
};

raster::Image imageOf(const media::PixelBuffer& bgra)
{
    auto owner = std::make_shared<media::PixelBuffer>(bgra);
    return raster::Image(owner, owner->data(0), owner->width(), owner->height(), owner->stride(0));
}

// The part of a picture inside `area` (even corners for 4:2:0), as a picture of its own.
media::ImageView partOf(const media::PixelBuffer& picture, const raster::IntRect& area)
{
    media::ImageView part = picture.view();
    part.width = area.width;
    part.height = area.height;
    if (picture.format() == media::PixelFormat::bgra) {
        part.data[0] += static_cast<std::ptrdiff_t>(area.y) * part.stride[0] + std::ptrdiff_t(area.x) * 4;
        return part;
    }
    part.data[0] += static_cast<std::ptrdiff_t>(area.y) * part.stride[0] + area.x;
    for (int plane = 1; plane < 3; ++plane)
        part.data[size_t(plane)] += static_cast<std::ptrdiff_t>(area.y / 2) * part.stride[size_t(plane)] + area.x / 2;
    return part;
}

} // namespace

// What one composing thread keeps between frames. Each thread brings its own canvas from the
// frame it composed last to the next one, repainting and converting only what differs, so it
// keeps that frame's source (decoded and in BGRA), canvas and 4:2:0 picture.
struct FrameRenderer::ComposerScratch {
    media::ColorConverter converter{false}; // several frames convert at once already
    std::unique_ptr<media::PixelBufferPool> sourcePictures; // for the source in BGRA
    std::unique_ptr<media::PixelBufferPool> cameraPictures; // for camera frames in BGRA
    FrameRenderer::PicturePtr heldSource;   // the source frame the canvas was painted from
    media::PixelBuffer sourceBgra;          // it in BGRA (when decoded in another layout)
    raster::Image sourceImage;              // the BGRA source as the compositor reads it
    raster::Bitmap canvas;
    Compositor::Painted painted;
    // The canvas in 4:2:0: the pictures this thread handed to the writer, shared with the
    // encoder, which only reads them.
    KeptPictures pictures{kPicturesKept};
    // Composing in 4:2:0: the canvas itself, the source as the canvas's matrix and range want
    // it (when decoded otherwise), and the stage's resamplers.
    media::PixelBuffer planarCanvas;
    std::unique_ptr<media::PixelBufferPool> planarSources;
    media::PixelBuffer planarSource;
    raster::WorkerPool inlinePool{1}; // the frame stays on this thread
    PlanarScratch planar{inlinePool};
};

class FrameRenderer::Picture {
public:
    explicit Picture(media::PixelBuffer native) : native_(std::move(native)) {}

    // The picture as decoded; a source frame keeps it for the threads that compare frames.
    const media::PixelBuffer& native() const { return native_; }

    // The picture as a BGRA image, converted on the first call (by whichever thread asks first).
    const raster::Image& image(ComposerScratch& scratch)
    {
        std::call_once(converted_, [&] {
            media::PixelBuffer bgra = native_;
            if (native_.format() != media::PixelFormat::bgra) {
                auto& pool = scratch.cameraPictures;
                if (!pool || pool->width() != native_.width() || pool->height() != native_.height())
                    pool = std::make_unique<media::PixelBufferPool>(media::PixelFormat::bgra, native_.width(),
                                                                    native_.height());
                bgra = pool->acquire();
                scratch.converter.convert(native_.view(), bgra);
            }
            image_ = imageOf(bgra);
            native_ = {}; // the decoder's memory goes back as soon as possible
        });
        return image_;
    }

private:
    media::PixelBuffer native_;
    std::once_flag converted_;
    raster::Image image_;
};

namespace {

// Makes `scratch` hold `picture` as its source. Returns the areas that differ from the source
// it held (none when it cannot tell).
std::optional<std::vector<raster::IntRect>> holdSource(const FrameRenderer::PicturePtr& picture,
                                                       FrameRenderer::ComposerScratch& scratch)
{
    std::optional<std::vector<raster::IntRect>> changes;
    if (scratch.heldSource == picture)
        changes = std::vector<raster::IntRect>{};
    else if (scratch.heldSource)
        changes = sourceChanges(scratch.heldSource->native(), picture->native());
    scratch.heldSource = picture;
    return changes;
}

// Makes `scratch` hold `picture` as its source, converting to BGRA only what differs from the
// source it held. Returns the areas that differ (none when it cannot tell).
std::optional<std::vector<raster::IntRect>> takeSource(const FrameRenderer::PicturePtr& picture,
                                                       FrameRenderer::ComposerScratch& scratch)
{
    const media::PixelBuffer& native = picture->native();
    std::optional<std::vector<raster::IntRect>> changes = holdSource(picture, scratch);
    if (native.format() == media::PixelFormat::bgra) {
        scratch.sourceImage = imageOf(native);
        return changes;
    }
    auto& pool = scratch.sourcePictures;
    if (!pool || pool->width() != native.width() || pool->height() != native.height()) {
        pool = std::make_unique<media::PixelBufferPool>(media::PixelFormat::bgra, native.width(), native.height());
        scratch.sourceBgra = pool->acquire();
        scratch.sourceImage = imageOf(scratch.sourceBgra);
        changes.reset();
    }
    // Parts convert to exactly the pixels the whole would only where each 2 x 2 block of a
    // limited-range 4:2:0 frame becomes its four pixels on its own.
    if (native.format() != media::PixelFormat::yuv420p || native.range() != media::ColorRange::limited)
        changes.reset();
    if (!changes) {
        scratch.converter.convert(native.view(), scratch.sourceBgra);
        return changes;
    }
    for (const raster::IntRect& area : *changes)
        scratch.converter.convert(partOf(native, area), partOf(scratch.sourceBgra, area), scratch.sourceBgra.matrix(),
                                  scratch.sourceBgra.range());
    return changes;
}

// Brings `yuv` to the thread's canvas inside `rect` (even corners).
void convertArea(const raster::IntRect& rect, FrameRenderer::ComposerScratch& scratch, const media::PixelBuffer& yuv)
{
    const raster::IntRect area = rect.intersected({0, 0, yuv.width(), yuv.height()});
    if (area.isEmpty())
        return;
    const raster::Bitmap& canvas = scratch.canvas;
    const auto bgra = media::ImageView::bgra(reinterpret_cast<const uint8_t*>(canvas.pixels(area.y) + area.x),
                                             area.width, area.height, static_cast<int>(canvas.stride()));
    scratch.converter.convert(bgra, partOf(yuv, area), yuv.matrix(), yuv.range());
}

// The source as 4:2:0 planes in the canvas's matrix and range: the decoded planes themselves
// when they are so, else converted whole (`changes` then cannot be trusted for parts).
media::ImageView planarSource(const FrameRenderer::PicturePtr& picture, FrameRenderer::ComposerScratch& scratch,
                              std::optional<std::vector<raster::IntRect>>& changes)
{
    const media::PixelBuffer& native = picture->native();
    const media::PixelBuffer& canvas = scratch.planarCanvas;
    if (native.format() == media::PixelFormat::yuv420p && native.matrix() == canvas.matrix() &&
        native.range() == canvas.range())
        return native.view();
    auto& pool = scratch.planarSources;
    if (!pool || pool->width() != native.width() || pool->height() != native.height())
        pool = std::make_unique<media::PixelBufferPool>(media::PixelFormat::yuv420p, native.width(), native.height(),
                                                        canvas.matrix(), canvas.range());
    scratch.planarSource = pool->acquire();
    scratch.converter.convert(native.view(), scratch.planarSource);
    changes.reset();
    return scratch.planarSource.view();
}

// Copies the thread's 4:2:0 canvas inside `rect` (even corners) into `yuv`.
void copyArea(const raster::IntRect& rect, const media::PixelBuffer& canvas, const media::PixelBuffer& yuv)
{
    const raster::IntRect area = rect.intersected({0, 0, yuv.width(), yuv.height()});
    for (int plane = 0; plane < 3 && !area.isEmpty(); ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        const int width = area.width >> shift;
        for (int y = area.y >> shift; y < area.bottom() >> shift; ++y)
            std::memcpy(yuv.data(plane) + std::ptrdiff_t(y) * yuv.stride(plane) + (area.x >> shift),
                        canvas.data(plane) + std::ptrdiff_t(y) * canvas.stride(plane) + (area.x >> shift),
                        std::size_t(width));
    }
}

} // namespace

FrameRenderer::FrameRenderer(Inputs inputs) : in_(std::move(inputs)), sourceTimes_(in_.plan)
{
    in_.composeThreads = std::max(1, in_.composeThreads);
    in_.total = std::max(1, in_.total);
    window_ = in_.composeThreads * kFramesAheadPerComposer + kFramesAheadSlack;
    // 4:2:0 needs even sides; a canvas of odd size loses its last row or column.
    yuvPool_ = std::make_unique<media::PixelBufferPool>(media::PixelFormat::yuv420p, in_.compositor.width() & ~1,
                                                        in_.compositor.height() & ~1);
    if (in_.canvas == ExportCanvas::planes) {
        const media::PixelBuffer sample = yuvPool_->acquire();
        planarBackdrop_ = std::make_unique<PlanarBackdrop>(in_.compositor, sample.matrix(), sample.range());
    }
}

FrameRenderer::~FrameRenderer() = default;

int FrameRenderer::frames() const
{
    std::lock_guard lock(mutex_);
    return appended_;
}

std::exception_ptr FrameRenderer::failure() const
{
    std::lock_guard lock(mutex_);
    return failure_;
}

ExportStageSeconds FrameRenderer::stageSeconds() const
{
    std::lock_guard lock(mutex_);
    ExportStageSeconds stages = stages_;
    stages.decode += readingSeconds_;
    return stages;
}

void FrameRenderer::fail(std::exception_ptr error)
{
    {
        std::lock_guard lock(mutex_);
        if (!failure_)
            failure_ = std::move(error);
        stop_ = true;
    }
    changed_.notify_all();
}

bool FrameRenderer::stopped() const
{
    std::lock_guard lock(mutex_);
    return stop_;
}

std::optional<FrameRenderer::Timed> FrameRenderer::readSource()
{
    const StageClock clock(readingSeconds_);
    std::optional<media::VideoFrame> frame = in_.source.next();
    if (!frame)
        return std::nullopt;
    const double outputTime = in_.plan.outputTime(frame->seconds());
    return Timed{std::make_shared<Picture>(std::move(frame->picture)), outputTime};
}

std::optional<FrameRenderer::Timed> FrameRenderer::readCamera()
{
    if (!in_.camera)
        return std::nullopt;
    const StageClock clock(readingSeconds_);
    try {
        std::optional<media::VideoFrame> frame = in_.camera->next();
        if (frame)
            return Timed{std::make_shared<Picture>(std::move(frame->picture)), frame->seconds()};
    } catch (const media::MediaError&) {
        // A camera file that cannot be read on ends there: the bubble is extra, the video is not.
    }
    in_.camera = nullptr;
    return std::nullopt;
}

FrameRenderer::PicturePtr FrameRenderer::cameraAt(double sourceTime)
{
    if (!in_.camera && !cameraStarted_)
        return nullptr;
    if (!cameraStarted_) {
        cameraStarted_ = true;
        cameraNow_ = readCamera();
        cameraNext_ = readCamera();
    }
    const double c = sourceTime - in_.cameraOffset;
    while (cameraNext_ && cameraNext_->time <= c + timeTolerance) {
        cameraNow_ = std::move(cameraNext_);
        cameraNext_ = readCamera();
    }
    if (!cameraNow_ || c < cameraNow_->time - cameraLead)
        return nullptr;
    if (cameraNext_ || c - cameraNow_->time < cameraHold)
        return cameraNow_->picture;
    return nullptr;
}

bool FrameRenderer::pickNext(Job& job)
{
    if (picked_ >= in_.total)
        return false;
    const double t = static_cast<double>(picked_) / in_.fps;
    if (!current_) {
        current_ = readSource();
        if (current_)
            upcoming_ = readSource();
    }
    while (upcoming_ && upcoming_->time <= t + timeTolerance) {
        current_ = std::move(upcoming_);
        upcoming_ = readSource();
    }
    if (!current_)
        return false;
    job = Job{picked_, t, current_->picture, cameraAt(sourceTimes_.sourceTime(t))};
    return true;
}

void FrameRenderer::run()
{
    std::vector<std::thread> threads;
    for (int k = 0; k < in_.composeThreads; ++k)
        threads.emplace_back([this] { composeLoop(); });
    threads.emplace_back([this] { appendLoop(); });
    try {
        Job job;
        while (!stopped() && pickNext(job)) {
            if (in_.stop.stop_requested())
                throw ExportStopped();
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stop_ || picked_ - appended_ < window_; });
            if (stop_)
                break;
            queue_.push_back(std::move(job));
            ++picked_;
            lock.unlock();
            changed_.notify_all();
        }
    } catch (...) {
        fail(std::current_exception());
    }
    {
        std::lock_guard lock(mutex_);
        pickingDone_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads)
        thread.join();
}

void FrameRenderer::composeLoop()
{
    nameThread("vi.export.comp");
    ComposerScratch scratch;
    ExportStageSeconds spent;
    const auto addSpent = [&] {
        std::lock_guard lock(mutex_);
        stages_.scene += spent.scene;
        stages_.toBgra += spent.toBgra;
        stages_.compose += spent.compose;
        stages_.toYuv += spent.toYuv;
    };
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stop_ || !queue_.empty() || pickingDone_; });
            if (stop_ || queue_.empty())
                break;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            media::PixelBuffer yuv = in_.canvas == ExportCanvas::planes ? composeInPlanes(job, scratch, spent)
                                                                        : composeInBgra(job, scratch, spent);
            const int index = job.index;
            job = {}; // lets the source and camera pictures go while the frame waits
            {
                std::lock_guard lock(mutex_);
                composed_.emplace(index, std::move(yuv));
            }
            changed_.notify_all();
        } catch (...) {
            fail(std::current_exception());
            break;
        }
    }
    addSpent();
}

FrameState FrameRenderer::sceneAt(double time, ExportStageSeconds& spent) const
{
    const StageClock clock(spent.scene);
    return in_.scene.state(time);
}

media::PixelBuffer FrameRenderer::composeInBgra(const Job& job, ComposerScratch& scratch, ExportStageSeconds& spent)
{
    std::optional<std::vector<raster::IntRect>> sourceChanged;
    const raster::Image* camera = nullptr;
    {
        const StageClock clock(spent.toBgra);
        sourceChanged = takeSource(job.source, scratch);
        camera = job.camera ? &job.camera->image(scratch) : nullptr;
    }
    const FrameState state = sceneAt(job.time, spent);
    // What is repainted is converted into the frame's picture band by band; the rest
    // is brought up to date when the canvas is done.
    media::PixelBuffer yuv = scratch.pictures.next(*yuvPool_);
    const bool newPicture = scratch.pictures.startsAfresh();
    double converting = 0, composing = 0;
    const Compositor::FinishedArea convertBand = [&](const raster::IntRect& band) {
        const StageClock clock(converting);
        convertArea(band, scratch, yuv);
    };
    std::vector<raster::IntRect> repainted;
    {
        const StageClock clock(composing);
        repainted = in_.compositor.frameUpdate(scratch.sourceImage, sourceChanged, state, camera,
                                               scratch.canvas, scratch.painted,
                                               newPicture ? Compositor::FinishedArea{} : convertBand);
    }
    spent.compose += composing - converting;
    spent.toYuv += converting;
    {
        const StageClock clock(spent.toYuv);
        yuv = scratch.pictures.finish(std::move(yuv), repainted,
                                      [&](const raster::IntRect& area, const media::PixelBuffer& into) {
                                          convertArea(area, scratch, into);
                                      });
    }
    return yuv;
}

media::PixelBuffer FrameRenderer::composeInPlanes(const Job& job, ComposerScratch& scratch, ExportStageSeconds& spent)
{
    if (!scratch.planarCanvas)
        scratch.planarCanvas = yuvPool_->acquire(); // painted whole first: `painted` starts empty
    const FrameState state = sceneAt(job.time, spent);
    std::optional<std::vector<raster::IntRect>> sourceChanged;
    media::ImageView source;
    const raster::Image* camera = nullptr;
    {
        const StageClock clock(spent.toBgra);
        // The planes are read as decoded, so what changed in the source matters only to a view
        // that holds: a view that moved repaints its window whole, and comparing the frames
        // would be wasted (in a zooming export, every frame).
        if (Compositor::showsPaintedView(scratch.painted, state)) {
            sourceChanged = holdSource(job.source, scratch);
        } else {
            scratch.heldSource = job.source;
            sourceChanged.reset();
        }
        source = planarSource(job.source, scratch, sourceChanged);
        camera = job.camera ? &job.camera->image(scratch) : nullptr;
    }
    media::PixelBuffer yuv = scratch.pictures.next(*yuvPool_);
    const bool newPicture = scratch.pictures.startsAfresh();
    const media::PixelBuffer& canvas = scratch.planarCanvas;
    const Compositor::FinishedArea copyBand = [&](const raster::IntRect& band) { copyArea(band, canvas, yuv); };
    std::vector<raster::IntRect> repainted;
    {
        const StageClock clock(spent.compose);
        PlanarCanvasStage stage(source, canvas, *planarBackdrop_, scratch.planar);
        repainted = in_.compositor.frameUpdate(stage, sourceChanged, state, camera, scratch.painted,
                                               newPicture ? Compositor::FinishedArea{} : copyBand);
    }
    const StageClock clock(spent.toYuv);
    return scratch.pictures.finish(std::move(yuv), repainted,
                                   [&](const raster::IntRect& area, const media::PixelBuffer& into) {
                                       copyArea(area, canvas, into);
                                   });
}

void FrameRenderer::appendLoop()
{
    nameThread("vi.export.video");
    double spent = 0;
    {
        const StageClock clock(spent);
        appendFrames();
    }
    std::lock_guard lock(mutex_);
    stages_.encode += spent;
}

void FrameRenderer::appendFrames()
{
    for (;;) {
        media::PixelBuffer frame;
        int index = 0;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] {
                return stop_ || composed_.contains(appended_) || (pickingDone_ && appended_ >= picked_);
            });
            if (stop_ || !composed_.contains(appended_))
                return;
            const auto found = composed_.find(appended_);
            frame = std::move(found->second);
            composed_.erase(found);
            index = appended_;
        }
        try {
            const double t = static_cast<double>(index) / in_.fps;
            if (in_.composed)
                in_.composed(index, frame);
            in_.writer.appendVideo(in_.videoTrack, frame, media::MediaTime::fromSeconds(t));
        } catch (...) {
            fail(std::current_exception());
            return;
        }
        frame = {};
        int appended = 0;
        {
            std::lock_guard lock(mutex_);
            appended = ++appended_;
        }
        changed_.notify_all();
        if (appended % progressEvery == 0 && in_.progress)
            in_.progress(static_cast<double>(appended) / static_cast<double>(in_.total));
    }
}

} // namespace vi
