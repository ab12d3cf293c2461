#pragma once

#include "RecordCore/Planning/CameraPath.h"
#include "RecordCore/Composing/CaptionLayout.h"
#include "RecordCore/Composing/FrameState.h"
#include "RecordCore/Documents/InputLog.h"
#include "RecordCore/Planning/Plan.h"
#include "RecordCore/Composing/PointerTrack.h"
#include "RecordCore/Documents/Project.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vi {

// The source of everything that changes from one output frame to the next apart from the
// source picture, for one render. Construction does the heavy work once (camera path, pointer
// track, caption lines); `state` then answers any output time with constant work plus short
// scans. Never changed after construction, so any number of threads may ask at once.
//
// The three parts are made side by side. A scene made after an edit can take them from the
// scene before it: each part whose inputs the edit left alone is shared, not made again, so a
// change of colour costs none of them.
class Scene final {
public:
    using Lines = std::vector<CaptionLayout::Line>;

    // `previous`: a scene of the same recording and input log (or none), whose parts are taken
    // where their inputs are the same.
    Scene(Plan plan, Project project, const std::optional<InputLog>& log, double fps, const Scene* previous = nullptr);

    const Plan& plan() const { return plan_; }
    const Project& project() const { return project_; }
    const CameraPath& camera() const { return *camera_; }
    const std::optional<PointerTrack>& pointer() const { return *pointer_; }
    // Empty when captions are off.
    const Lines& captions() const { return *captions_; }
    // The same lines, for a compositor's caption look to share.
    const std::shared_ptr<const Lines>& captionLines() const { return captions_; }
    bool drawsPointer() const { return pointer_->has_value(); }
    // Whether this scene holds the very parts of `other` (for tests of the reuse).
    bool sharesCameraWith(const Scene& other) const { return camera_ == other.camera_; }
    bool sharesPointerWith(const Scene& other) const { return pointer_ == other.pointer_; }
    bool sharesCaptionsWith(const Scene& other) const { return captions_ == other.captions_; }

    // The state of the frame at an output time; the same time always gives the same state.
    FrameState state(double outputTime) const;

    // The clock badge's text and the wait length of the pill's label: "m:ss", "h:mm:ss" from one
    // hour on; rounded to whole seconds, never negative.
    static std::string clock(double seconds);

    // Title card: fully shown until `titleHold`, gone `titleFade` seconds later.
    static constexpr double titleHold = 1.7;
    static constexpr double titleFade = 0.5;
    // End card: fades in over `endFade` seconds from `endLead` seconds before the end.
    static constexpr double endLead = 2.8;
    static constexpr double endFade = 0.4;
    // Pill and caption lines fade in and out over this much output time.
    static constexpr double edgeFade = 0.12;
    // Waits at least this long (source seconds) say how much is skipped.
    static constexpr double namedWait = 10;

private:
    Plan plan_;
    Project project_;
    double fps_;
    double stiffness_;
    std::shared_ptr<const CameraPath> camera_;
    std::shared_ptr<const std::optional<PointerTrack>> pointer_;
    std::shared_ptr<const Lines> captions_;
    double outputDuration_ = 0;
};

} // namespace vi
