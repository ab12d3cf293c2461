#pragma once

#include "Platform/Media/Asset.h"
#include "Platform/Media/Composition.h"
#include "Platform/Media/MediaTime.h"
#include "Platform/Media/VideoComposition.h"
#include "RecordCore/Composing/Compositor.h"
#include "RecordCore/Composing/Scene.h"
#include "RecordCore/Documents/InputLog.h"
#include "RecordCore/Look/OutputFormat.h"
#include "RecordCore/Planning/Plan.h"
#include "RecordCore/Preview/PreviewRenderer.h"
#include "RecordCore/Documents/Project.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace vi {

// The preview the editor plays: the recording laid out on output time with every frame composed
// at play time by the export's own pipeline (scene and compositor) through a shared renderer.
namespace Preview {

// What the player is given: the composition with the way its frames are composed.
struct Built {
    std::shared_ptr<const media::Composition> composition;
    media::VideoComposition videoComposition;
    std::shared_ptr<PreviewRenderer> renderer;
    int videoTrackID = 0;
    std::optional<int> cameraTrackID;
    media::MediaTime duration;
};

// The preview's frame rate.
inline constexpr double frameRate = 60;

// Lays out the recording (and the camera recording, placed by the log's camera offset) and makes
// the scene and compositor. With a renderer given (one of this recording and log), that renderer
// is updated and returned (a callback waiting on it stays), and the parts of its scene and
// compositor that the edit left alone are taken over. Runs on the caller's thread: long work,
// for a worker thread. Throws the media layer's errors of the layout, and
// RecordError::noVideoTrack when the recording has no video.
Built build(const std::filesystem::path& source, const Plan& plan, const Project& project,
            const std::optional<InputLog>& log, const std::optional<std::filesystem::path>& camera,
            std::shared_ptr<PreviewRenderer> renderer = nullptr);
// The same from the recording already opened; without a renderer, `prepared` (a compositor of
// the project made before its plan, see below) lends all it prepared.
Built build(const media::Asset& asset, const Plan& plan, const Project& project, const std::optional<InputLog>& log,
            const std::optional<std::filesystem::path>& camera, std::shared_ptr<PreviewRenderer> renderer = nullptr,
            std::shared_ptr<const Compositor> prepared = nullptr);

// The compositor of a preview at scale 1.
std::shared_ptr<const Compositor> compositor(const Plan& plan, const Project& project, bool hasCamera);
// The same for a scene's plan and project, with the caption lines the scene laid out; `previous`
// (the compositor before an edit, or none) lends what it prepared from the same inputs.
std::shared_ptr<const Compositor> compositor(const Scene& scene, bool hasCamera, const Compositor* previous = nullptr);
// The compositor of a project made before its plan, from the recording's facts alone and without
// captions (which need the plan): the long part of a first preview, made while the rest is read.
std::shared_ptr<const Compositor> compositor(const Project& project, const SourceInfo& info, bool hasCamera);

// A size in whole pixels.
struct RenderSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const RenderSize&, const RenderSize&) = default;
};

// The size frames are composed at: the format's canvas, scaled down (its aspect kept) to fit
// inside `bound` when one is given, never up: a view smaller than the canvas is sent no more
// pixels than it shows, and a larger one no more than the canvas holds. Never below 1 x 1.
RenderSize renderSize(OutputFormat format, std::optional<RenderSize> bound = std::nullopt);

// How the player composes the preview: at `renderSize(format, bound)`, 60 frames a second, with
// the recording's track and the camera's (when there is one) required; every frame is drawn
// through the renderer. A frame without the recording's frame fails with
// RecordError::readFailed; one without a camera frame is drawn without the bubble.
media::VideoComposition videoComposition(int trackID, std::optional<int> cameraTrackID, OutputFormat format,
                                         std::shared_ptr<PreviewRenderer> renderer,
                                         std::optional<RenderSize> bound = std::nullopt);

} // namespace Preview

} // namespace vi
