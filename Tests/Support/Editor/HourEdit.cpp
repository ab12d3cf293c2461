/*
 * Builds the benchmarks' hour: a project that spreads cuts, speed and zoom blocks and caption
 * words evenly over it, and a still 1080p recording that is made once and then reused.
 */
#include "Support/Editor/HourEdit.h"

#include "Support/SyntheticRecording.h"

#include <cstdio>

namespace vi::test {

Project hourProject() {
    Project project;
    project.wallpaperPreset = std::nullopt;
    project.solidColor = "#1E2A44";
    // One cut every 12 s, each 1 s long: cut 2 spans 25 to 26 s, and the last ends at 3589 s.
    for (int i = 0; i < hourCuts; ++i) project.cuts.edit().push_back({i * 12.0 + 1, i * 12.0 + 2});
    std::vector<SpeedBlock> speed;
    std::vector<ZoomBlock> zoom;
    // Each of the 100 steps of 36 s gets 4x speed from 3 to 9 s and a 1.5x zoom from 20 to 26 s
    // within it.
    for (int i = 0; i < hourBlocks / 2; ++i) {
        speed.emplace_back(i * 36.0 + 3, i * 36.0 + 9, 4, SpeedSegment::Reason::manual);
        zoom.emplace_back(i * 36.0 + 20, i * 36.0 + 26, 0.4, 0.4, 1.5);
    }
    project.speedBlocks = speed;
    project.zoomBlocks = zoom;
    project.captions = std::vector<CaptionWord>();
    // A word every 0.36 s, each lasting 0.3 s: word 9999 ends at 3599.94 s, inside the hour.
    for (int i = 0; i < hourCaptionWords; ++i) project.captions->edit().push_back({"word", i * 0.36, i * 0.36 + 0.3});
    project.showCaptions = true;
    return project;
}

void makeHourRecording(const std::filesystem::path& path) {
    // A file already at the path is kept as it is, even one that was not made here.
    if (std::filesystem::exists(path)) return;
    std::filesystem::create_directories(path.parent_path());
    std::printf("making a one-hour 1080p recording of a mostly still screen...\n");
    RecordingSpec spec;
    spec.width = 1920;
    spec.height = 1080;
    spec.fps = 60;
    spec.duration = hourSeconds;
    spec.motionStart = hourSeconds; // the screen holds still
    spec.keyFrameInterval = 1;
    for (double t = 0; t < hourSeconds; t += 1) spec.frameTimes.push_back(t); // one frame a second
    makeRecording(path, spec);
}

} // namespace vi::test
