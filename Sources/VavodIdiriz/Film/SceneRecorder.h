#pragma once

#include "VavodIdiriz/Inspector/InspectorSection.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace vi::app::Film {

// A scripted stretch of the film: the playhead steps through the edited recording a frame of
// 1/30 s at a time while actions edit the project at chosen frames.
struct Scene {
    std::string name; // its folder, the name FILM_ONLY picks it by, and its summary line's word
    ui::InspectorSection section = ui::InspectorSection::background;
    int frames = 0;
    std::optional<double> start; // output seconds; none: where the scene before ended
    std::map<int, std::function<void()>> actions; // by frame index, run before that frame
    std::function<void(int index)> everyFrame;    // after the frame's action, when given
};

// What a scene drives: the edited recording's timing (read afresh, as every edit replans) and
// the editor's pictures. The film's stage is the editor with its previewer; tests bring a fake.
class SceneStage {
public:
    virtual ~SceneStage() = default;
    virtual double outputDuration() const = 0;
    virtual double sourceTime(double output) const = 0;
    virtual double outputTime(double source) const = 0;
    virtual void showSection(ui::InspectorSection section) = 0;
    // Runs an action and returns once the plan follows the edit it made.
    virtual void act(const std::function<void()>& action) = 0;
    // The pictures follow the project as the actions left it (rendered scenes only).
    virtual void rebuildPreview() = 0;
    // The playhead at `shown`, without a picture.
    virtual void showTime(double shown) = 0;
    // The playhead at `shown` with the composed frame there, pictured into `file`.
    virtual void picture(double shown, const std::filesystem::path& file) = 0;
};

// One step of output time per picture: the film plays at 30 frames a second.
inline constexpr double frameStep = 1.0 / 30.0;
// The playhead is held this far before the end of the output, where a frame still shows.
inline constexpr double endMargin = 0.02;

// Records `scene` from output time `start` into `folder`/name (made when missing): every frame
// moves the playhead and runs its actions; only a rendered scene rebuilds the preview after an
// action and writes pictures ("0000.jpg" on). Returns the scene's end: its last shown time plus
// one step, where a following scene continues.
double recordScene(SceneStage& stage, const Scene& scene, double start, const std::filesystem::path& folder,
                   bool rendered);

// "film: <name> <frames> frames, ends at <end> s of <output duration>".
std::string summaryLine(const Scene& scene, double end, double outputDuration);

} // namespace vi::app::Film
