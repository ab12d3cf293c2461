// Playback commands of the editor model. Seeking is in output time; stepping is in source time,
// converted through the plan, so one frame is one frame of the recording.
#include "RecordCore/Editor/EditorModel.h"

#include <algorithm>

namespace vi {

void EditorModel::togglePlay() {
    if (player_->rate() == 0) {
        // A press at the end (where the player paused by itself) plays from the start.
        if (time_ >= plan_.outputDuration() - endMargin) seek(0);
        player_->play();
    } else {
        player_->pause();
    }
    setPlaying(player_->rate() != 0);
}

void EditorModel::seek(double output) {
    double t = output >= 0 ? output : 0; // a NaN fails the test too
    t = std::min(t, plan_.outputDuration());
    setTime(t);
    player_->seek(itemTime(t));
}

void EditorModel::step(int frames, double seconds) {
    player_->pause();
    setPlaying(false);
    const double moment = plan_.sourceTime(time_);
    const double fps = info_.fps >= 1 ? info_.fps : 1; // below 1 (or unknown): whole seconds a frame
    double target = moment + frames / fps + seconds;
    target = target >= 0 ? target : 0;
    target = std::min(target, info_.duration);
    seek(plan_.outputTime(target));
}

} // namespace vi
