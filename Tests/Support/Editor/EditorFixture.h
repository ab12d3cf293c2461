#pragma once

#include "Support/Editor/EditorLoading.h"
#include "Support/Editor/ManualClock.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/History/Autosave.h"
#include "Support/GuiEvents.h"
#include "Support/TestOutput.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vi::test {

// Steady activity over the whole source: the planner finds no waits to speed up, so output time
// equals source time until the project says otherwise.
inline std::vector<ActivitySample> steadyActivity(double duration, double rate = 15) {
    std::vector<ActivitySample> samples;
    for (int i = 0; i < int(duration * rate); ++i) samples.push_back({i / rate, 0.2, NRect(0.3, 0.3, 0.2, 0.2)});
    return samples;
}

// A model of a one-minute 1080p recording held in memory, on a clock the test moves. Its video
// file does not exist, so its preview builds fail (and say so): the history, autosave and
// transport are tested without the media layer.
struct EditorFixture {
    TempDir folder;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<std::vector<std::string>> diagnostics = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<EditorModel> model;

    explicit EditorFixture(Project project = {}, double duration = 60)
        : EditorFixture(std::move(project), duration, steadyActivity(duration)) {}
    EditorFixture(Project project, double duration, std::vector<ActivitySample> samples,
                  std::optional<InputLog> log = std::nullopt) {
        EditorModel::Contents contents;
        contents.source = folder / "recording.mp4";
        contents.folder = folder.path();
        contents.info = {1920, 1080, duration, 60, false};
        contents.samples = std::move(samples);
        contents.project = std::move(project);
        contents.log = std::move(log);
        model = EditorModel::make(std::move(contents), environment());
    }
    ~EditorFixture() { release(); }

    EditorModel::Environment environment() {
        EditorModel::Environment environment;
        environment.clock = clock;
        environment.player.sound = false;
        environment.diagnostics = [lines = diagnostics](const std::string& line) { lines->push_back(line); };
        return environment;
    }

    // Lets the model's background work come back and the model go; its saves are written.
    void release() {
        std::weak_ptr<EditorModel> weak = model;
        model.reset();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!weak.expired() && std::chrono::steady_clock::now() < deadline) spin(std::chrono::milliseconds(5));
        Autosave::waitForWrites();
    }

    // Runs the GUI thread's events until no background work holds the model any more (its
    // preview builds have come back) and its saves are written and reported.
    void settle() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        do {
            spin(std::chrono::milliseconds(2));
        } while (model.use_count() > 1 && std::chrono::steady_clock::now() < deadline);
        Autosave::waitForWrites();
        // Each write posts its report before the writer counts it done: it is on its way here.
        deliverPosted();
    }

    void planned() { waitForPlan(*model); }

    std::filesystem::path projectFile() const { return folder / Autosave::fileName; }
};

} // namespace vi::test
