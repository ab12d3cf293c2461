#include "VavodIdiriz/Film/SceneRecorder.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace vi::app::Film {

namespace {

std::string pictureName(int index) {
    char name[16];
    std::snprintf(name, sizeof name, "%04d.jpg", index);
    return name;
}

} // namespace

double recordScene(SceneStage& stage, const Scene& scene, double start, const std::filesystem::path& folder,
                   bool rendered) {
    stage.showSection(scene.section);
    const std::filesystem::path pictures = folder / scene.name;
    std::error_code ignored; // a folder that cannot be made shows as pictures that cannot be written
    std::filesystem::create_directories(pictures, ignored);
    double t = start;
    double shown = start;
    for (int index = 0; index < scene.frames; ++index) {
        if (const auto action = scene.actions.find(index); action != scene.actions.end()) {
            // The playhead stays on the same moment of the recording across an edit that moves it
            // on the output's timeline.
            const double moment = stage.sourceTime(t);
            stage.act(action->second);
            t = stage.outputTime(moment);
            if (rendered) stage.rebuildPreview();
        }
        if (scene.everyFrame) scene.everyFrame(index);
        shown = std::min(t, stage.outputDuration() - endMargin);
        if (rendered) {
            stage.picture(shown, pictures / pictureName(index));
        } else {
            stage.showTime(shown);
        }
        t = shown + frameStep;
    }
    return scene.frames > 0 ? t : start;
}

std::string summaryLine(const Scene& scene, double end, double outputDuration) {
    char line[256];
    std::snprintf(line, sizeof line, " %d frames, ends at %.2f s of %.2f", scene.frames, end, outputDuration);
    return "film: " + scene.name + line;
}

} // namespace vi::app::Film
