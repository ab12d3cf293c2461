// Playback commands of the editor model. Seeking is in output time; stepping is in source time,
// converted through the plan, so one frame is one frame of the recording.
#include "RecordCore/Editor/EditorModel.h"

#include "RecordCore/Preview/Preview.h"

#include <algorithm>
#include <cmath>

namespace vi {

namespace {

// An output time this close past a frame's start still counts as on it (rounding of the sums).
constexpr double frameSlack = 1e-6;
// A target this close before a cut is on it: a frame back and a frame on again land on the cut's
// start only up to rounding.
constexpr double cutSlack = 1e-9;

// The removed stretch of `plan` that holds source time `t`, if any.
const SpeedSegment* cutHolding(const Plan& plan, double t) {
    for (const SpeedSegment& segment : plan.segments) {
        if (segment.reason == SpeedSegment::Reason::cut && segment.start - cutSlack <= t && t < segment.end)
            return &segment;
    }
    return nullptr;
}

} // namespace

void EditorModel::togglePlay() {
    if (player_->rate() == 0) {
        // A press at the end (where the player paused by itself) plays from the start.
        if (time_ >= plan_.outputDuration() - endMargin) seek(0);
        player_->play();
    } else {
        pausePlayback();
    }
    setPlaying(player_->rate() != 0);
}

void EditorModel::pausePlayback() {
    ++pauses_;
    player_->pause();
}

void EditorModel::seek(double output) {
    double t = output >= 0 ? output : 0; // a NaN fails the test too
    t = std::min(t, plan_.outputDuration());
    setTime(t);
    player_->seek(itemTime(t));
}

void EditorModel::step(int frames, double seconds) {
    pausePlayback();
    setPlaying(false);
    const double moment = plan_.sourceTime(time_);
    const double fps = info_.fps >= 1 ? info_.fps : 1; // below 1 (or unknown): whole seconds a frame
    const double frame = 1 / fps;
    const double by = frames * frame + seconds;
    double target = moment + by;
    target = target >= 0 ? target : 0;
    target = std::min(target, info_.duration);
    // A cut never holds the playhead: a step that ends inside one goes on to its far side.
    if (by < 0) {
        // The last frame before it; a cut at the very start has none, and the clip's first shows.
        while (const SpeedSegment* cut = cutHolding(plan_, target)) {
            if (cut->start - frame < 0) break;
            target = cut->start - frame;
        }
    } else if (cutHolding(plan_, target) != nullptr) {
        // The cut sits between two output frames; the one at or before its place still shows the
        // kept time before it, so the playhead goes to the next one, the first after the cut.
        const double place = plan_.outputTime(target);
        seek(std::ceil(place * Preview::frameRate - frameSlack) / Preview::frameRate);
        return;
    }
    seek(plan_.outputTime(target));
}

} // namespace vi
