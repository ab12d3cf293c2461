/*
 * Builds what the editor's player plays: the plan laid out through `Timeline`, a scene and
 * compositor, and a video composition whose callback draws every frame through a
 * `PreviewRenderer`. The three `compositor` overloads all end in `compositorWith`, differing only
 * in where source facts, crop and captions come from. `build` makes the composition first, finds
 * the recording's and camera's video track IDs, then makes the scene and compositor, lending them
 * the previous ones so work from the same inputs is taken over. A given renderer is updated in
 * place; otherwise a new one is made, and the video composition captures whichever renderer
 * results.
 */
#include "RecordCore/Preview/Preview.h"

#include "Platform/Media/Asset.h"
#include "RecordCore/Look/CameraStyle.h"
#include "RecordCore/Composing/CaptionLook.h"
#include "RecordCore/Composing/Cards.h"
#include "RecordCore/Look/Look.h"
#include "RecordCore/Look/PointerStyle.h"
#include "RecordCore/Documents/RecordError.h"
#include "RecordCore/Composing/Scene.h"
#include "RecordCore/Planning/Timeline.h"

#include <algorithm>
#include <cmath>

namespace vi {

namespace {

// `source` and `crop`: the recording's facts inside the crop and the crop, as a plan holds them.
std::shared_ptr<const Compositor> compositorWith(const SourceInfo& source, std::optional<NRect> crop,
                                                 const Project& project, bool hasCamera,
                                                 std::optional<CaptionLook> captions, const Compositor* previous) {
    // Aspect of the source inside the crop; a zero height gives a non-finite value, which is
    // passed on as it is.
    const double sourceAspect = double(source.width) / double(source.height);
    // The camera style is asked for only when a camera frame will be given.
    return std::make_shared<const Compositor>(outputFormat(project), sourceAspect, Look(project), Cards::of(project),
                                              1.0, crop, hasCamera ? CameraStyle::of(project) : std::nullopt,
                                              PointerStyle::of(project), std::move(captions),
                                              raster::WorkerPool::shared(), previous);
}

} // namespace

std::shared_ptr<const Compositor> Preview::compositor(const Plan& plan, const Project& project, bool hasCamera) {
    // Captions are laid out from the plan here, and nothing is lent.
    return compositorWith(plan.source, plan.crop, project, hasCamera, CaptionLook::of(project, plan), nullptr);
}

std::shared_ptr<const Compositor> Preview::compositor(const Scene& scene, bool hasCamera, const Compositor* previous) {
    return compositorWith(scene.plan().source, scene.plan().crop, scene.project(), hasCamera,
                          CaptionLook::of(scene.project(), scene.captions()), previous);
}

std::shared_ptr<const Compositor> Preview::compositor(const Project& project, const SourceInfo& info, bool hasCamera) {
    // The planner sees the source through the crop in the same way.
    return compositorWith(project.cropped(info, {}, std::nullopt).info, project.crop, project, hasCamera, std::nullopt,
                          nullptr);
}

Preview::RenderSize Preview::renderSize(OutputFormat format, std::optional<RenderSize> bound) {
    const CanvasSize canvas = format.canvas();
    double scale = 1;
    if (bound && bound->width > 0 && bound->height > 0)
        scale = std::min({1.0, bound->width / canvas.width, bound->height / canvas.height});
    return {std::max(1, int(std::lround(canvas.width * scale))), std::max(1, int(std::lround(canvas.height * scale)))};
}

media::VideoComposition Preview::videoComposition(int trackID, std::optional<int> cameraTrackID, OutputFormat format,
                                                  std::shared_ptr<PreviewRenderer> renderer,
                                                  std::optional<RenderSize> bound) {
    media::VideoComposition video;
    const RenderSize size = renderSize(format, bound);
    video.renderWidth = size.width;
    video.renderHeight = size.height;
    video.frameRate = frameRate;
    video.requiredTrackIDs = {trackID};
    if (cameraTrackID) video.requiredTrackIDs.push_back(*cameraTrackID);
    // The lambda holds its own reference to the renderer, keeping it alive as long as the video
    // composition is.
    video.compose = [trackID, cameraTrackID, renderer](media::VideoCompositionRequest& request) -> media::PixelBuffer {
        const media::PixelBuffer* source = request.frame(trackID);
        // A missing recording frame or missing destination buffer fails the whole frame.
        if (!source || !request.destination) throw RecordError::readFailed();
        // An empty camera track at this time is no failure: the frame goes without the bubble.
        const media::PixelBuffer* camera = cameraTrackID ? request.frame(*cameraTrackID) : nullptr;
        // The frame is drawn straight into the player's destination buffer, which is what the
        // callback returns.
        renderer->render(*source, camera, request.seconds, request.destination);
        return request.destination;
    };
    return video;
}

Preview::Built Preview::build(const std::filesystem::path& source, const Plan& plan, const Project& project,
                              const std::optional<InputLog>& log, const std::optional<std::filesystem::path>& camera,
                              std::shared_ptr<PreviewRenderer> renderer) {
    // Opens the recording and passes on, with no prepared compositor.
    return build(media::Asset::open(source), plan, project, log, camera, std::move(renderer));
}

Preview::Built Preview::build(const media::Asset& asset, const Plan& plan, const Project& project,
                              const std::optional<InputLog>& log, const std::optional<std::filesystem::path>& camera,
                              std::shared_ptr<PreviewRenderer> renderer, std::shared_ptr<const Compositor> prepared) {
    std::optional<Timeline::CameraInput> cameraInput;
    if (camera) {
        // Without a log, or a log without a camera offset, the camera starts at source time 0.
        const double offset = log && log->cameraOffset ? *log->cameraOffset : 0.0;
        cameraInput = Timeline::CameraInput{media::Asset::open(*camera), offset};
    }
    // The recording's video is always laid, whatever the project says.
    auto composition = std::make_shared<const media::Composition>(Timeline::composition(asset, plan, true, cameraInput));
    const auto videoTracks = composition->tracks(media::TrackKind::video);
    if (videoTracks.empty()) throw RecordError::noVideoTrack();
    const int videoTrackID = videoTracks.front()->trackID();
    std::optional<int> cameraTrackID;
    // The camera's track is the second video track because `Timeline` adds the recording's first;
    // a camera without video adds no track, so no ID is given.
    if (cameraInput && videoTracks.size() > 1) cameraTrackID = videoTracks[1]->trackID();

    // The compositor takes the scene's caption lines rather than laying them out again.
    const std::shared_ptr<const Scene> previousScene = renderer ? renderer->scene() : nullptr;
    // With a renderer, its compositor is the one lent and `prepared` is ignored.
    const std::shared_ptr<const Compositor> previousCompositor = renderer ? renderer->compositor() : std::move(prepared);
    auto madeScene = std::make_shared<const Scene>(plan, project, log, frameRate, previousScene.get());
    auto madeCompositor = compositor(*madeScene, cameraTrackID.has_value(), previousCompositor.get());
    if (renderer) {
        // The same renderer object is kept, so anything already holding it draws the new scene and
        // compositor.
        renderer->update(std::move(madeScene), std::move(madeCompositor));
    } else {
        renderer = std::make_shared<PreviewRenderer>(std::move(madeScene), std::move(madeCompositor));
    }
    Built built;
    // Read before the composition pointer is moved into the result.
    built.duration = composition->duration();
    built.videoComposition = videoComposition(videoTrackID, cameraTrackID, outputFormat(project), renderer);
    built.composition = std::move(composition);
    built.renderer = std::move(renderer);
    built.videoTrackID = videoTrackID;
    built.cameraTrackID = cameraTrackID;
    return built;
}

} // namespace vi
