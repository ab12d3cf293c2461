/*
 * Renders snapshot pictures of the timeline editor over three models: one planned only from a
 * synthetic activity list, one opened with the shared edited project (a cut and a manual speed
 * block), and one empty model with no video. Models loads all three once for the test, and each
 * snapshot case builds a fresh editor over one of them through timelineOver. The models are shared
 * between cases, so their zoom, selection and playhead carry over unless a case resets them.
 */
#include "TimelineFixture.h"

#include "RecordCore/Documents/ActivitySample.h"
#include "Support/Ui/SnapshotCases.h"


#include <gtest/gtest.h>

namespace vi {
namespace {

// Busy work with a still wait over [20, 40] s, which the planner speeds up on its own.
std::vector<ActivitySample> workWithAWait(double duration) {
    std::vector<ActivitySample> samples;
    // Fifteen samples per second, so a 60 s duration gives 900 samples.
    for (int i = 0; i < static_cast<int>(duration * 15); ++i) {
        const double t = i / 15.0;
        const bool waiting = t >= 20 && t < 40;
        // The activity box sweeps right from x 0.1 to just under 0.7, restarting every 150 samples
        // (10 s).
        const double x = 0.1 + 0.6 * (i % 150) / 150.0;
        samples.push_back({t, waiting ? 0.0 : 0.3, waiting ? std::nullopt : std::optional(NRect(x, 0.2, 0.15, 0.15))});
    }
    return samples;
}

// The models behind the pictures, loaded once: each picture makes a timeline over one.
struct Models {
    test::TempDir autoSource, autoFolder, editedFolder, emptyFolder;
    std::shared_ptr<EditorModel> automatic, edited, empty;

    Models() {
        // The activity list is written beside this copy, not beside the shared minute that the
        // edited model opens.
        std::filesystem::copy_file(test::minuteRecording(), autoSource / "Minute.mp4");
        ActivitySample::saveList(autoSource / "activity.json", workWithAWait(60));
        automatic = test::loadWithFilmstrip(autoSource / "Minute.mp4", Project{}, autoFolder.path());
        edited = test::loadWithFilmstrip(test::minuteRecording(), test::editedProject(), editedFolder.path());
        EditorModel::Contents contents;
        contents.source = emptyFolder / "none.mp4";
        contents.folder = emptyFolder.path();
        contents.info = {320, 180, 0, 30, false};
        EditorModel::Environment environment;
        environment.player.sound = false;
        // Made directly rather than through the loader, since no file exists at none.mp4.
        empty = EditorModel::make(std::move(contents), environment);
    }
    ~Models() {
        for (auto* model : {&automatic, &edited, &empty}) test::release(std::move(*model));
    }
};

std::unique_ptr<ui::TimelineEditor> timelineOver(const std::shared_ptr<EditorModel>& model,
                                                 EditorSelection selection = EditorSelection::none(), double time = 12,
                                                 double zoom = 1) {
    // Every call sets zoom, selection and time, so no case inherits them from the previous case on
    // the same model.
    model->setTimelineZoom(zoom);
    model->setSelection(selection);
    model->seek(time);
    return std::make_unique<ui::TimelineEditor>(model);
}

TEST(TimelineSnapshots, AutomaticEditCutsSelectionsZoomAndEmptyPlan) {
    Models models;
    ASSERT_FALSE(models.automatic->speedBlocks().empty()) << "the wait is sped up";
    const QSize size(1000, 214);
    const Uuid speedId = test::manualSpeedId();
    std::vector<test::SnapshotCase> cases{
        {"auto", size, [&] { return timelineOver(models.automatic); }},
        {"cuts-hovered-seam", size,
         [&] {
             auto view = timelineOver(models.edited, EditorSelection::none(), 30);
             view->laneStack()->setHoveredSeam(0);
             return view;
         }},
        {"piece-selected", size, [&] { return timelineOver(models.edited, EditorSelection::range(TimeRange(0, 20))); }},
        {"range-dragged", size, [&] { return timelineOver(models.edited, EditorSelection::range(TimeRange(26, 45))); }},
        {"block-selected", size, [&] { return timelineOver(models.edited, EditorSelection::speed(speedId)); }},
        {"zoom-24", size, [&] { return timelineOver(models.edited, EditorSelection::none(), 0.8, 24); }},
        {"empty-plan", size, [&] { return timelineOver(models.empty, EditorSelection::none(), 0); }},
    };
    test::renderSnapshotCases("Timeline", cases);
}

} // namespace
} // namespace vi
