// The film's scene recorder over a made-up timing: which moments its frames show, where the end
// holds the playhead, how an edit keeps the playhead on its moment, and what each scene prints.
#include "VavodIdiriz/Film/SceneRecorder.h"

#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vi::app::Film {
namespace {

namespace fs = std::filesystem;

// A timing where output = source - offset, over `duration` output seconds; an action may move
// the offset (a cut before the playhead) as an edit moves the output's timeline.
class FakeStage final : public SceneStage {
public:
    explicit FakeStage(double duration) : duration_(duration) {}

    double outputDuration() const override { return duration_; }
    double sourceTime(double output) const override { return output + offset_; }
    double outputTime(double source) const override { return source - offset_; }
    void showSection(ui::InspectorSection section) override { sections.push_back(section); }
    void act(const std::function<void()>& action) override { action(); }
    void rebuildPreview() override { ++rebuilds; }
    void showTime(double shown) override { shownTimes.push_back(shown); }
    void picture(double shown, const fs::path& file) override {
        shownTimes.push_back(shown);
        files.push_back(file.filename().string());
    }

    double offset_ = 0;
    double duration_;
    std::vector<ui::InspectorSection> sections;
    std::vector<double> shownTimes;
    std::vector<std::string> files;
    int rebuilds = 0;
};

TEST(SceneRecorder, FramesStepAThirtiethHoldBeforeTheEndAndPrintTheirEnd) {
    struct Case {
        const char* what;
        double duration;
        double start;
        int frames;
        double lastShown;
        std::string line;
    };
    const Case cases[] = {
        {"away from the end", 60.0, 34.0, 150, 34.0 + 149.0 / 30.0,
         "film: 1-skip 150 frames, ends at 39.00 s of 60.00"},
        {"running into the end", 12.34, 11.0, 84, 12.32, "film: 1-skip 84 frames, ends at 12.35 s of 12.34"},
        {"starting past the end", 12.34, 13.0, 3, 12.32, "film: 1-skip 3 frames, ends at 12.35 s of 12.34"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir folder;
        FakeStage stage(c.duration);
        Scene scene{"1-skip", ui::InspectorSection::background, c.frames, std::nullopt, {}, {}};
        const double end = recordScene(stage, scene, c.start, folder.path(), false);
        ASSERT_EQ(stage.shownTimes.size(), std::size_t(c.frames));
        EXPECT_DOUBLE_EQ(stage.shownTimes.front(), std::min(c.start, c.duration - endMargin));
        EXPECT_NEAR(stage.shownTimes.back(), c.lastShown, 1e-9);
        EXPECT_DOUBLE_EQ(end, stage.shownTimes.back() + frameStep);
        EXPECT_EQ(summaryLine(scene, end, stage.outputDuration()), c.line);
        EXPECT_TRUE(fs::is_directory(folder / "1-skip")) << "an unrendered scene makes its folder too";
        EXPECT_TRUE(stage.files.empty());
    }
}

TEST(SceneRecorder, AnEditKeepsThePlayheadOnItsMomentAndOnlyARenderedSceneRebuildsAndPictures) {
    for (const bool rendered : {false, true}) {
        SCOPED_TRACE(rendered ? "rendered" : "not rendered");
        test::TempDir folder;
        FakeStage stage(100.0);
        std::vector<int> everyFrame;
        Scene scene{"6-cut", ui::InspectorSection::camera, 5, std::nullopt,
                    // Two seconds cut before the playhead: the same moment comes 2 s earlier.
                    {{2, [&] { stage.offset_ += 2.0; }}},
                    [&](int index) { everyFrame.push_back(index); }};
        recordScene(stage, scene, 10.0, folder.path(), rendered);
        ASSERT_EQ(stage.shownTimes.size(), 5u);
        EXPECT_NEAR(stage.shownTimes[1], 10.0 + frameStep, 1e-9);
        // Frame 2's moment was source 10 + 2/30 before the cut: output 8 + 2/30 after it.
        EXPECT_NEAR(stage.shownTimes[2], 8.0 + 2 * frameStep, 1e-9);
        EXPECT_NEAR(stage.shownTimes[4], 8.0 + 4 * frameStep, 1e-9);
        EXPECT_EQ(everyFrame, (std::vector<int>{0, 1, 2, 3, 4}));
        EXPECT_EQ(stage.sections, std::vector<ui::InspectorSection>{ui::InspectorSection::camera});
        EXPECT_EQ(stage.rebuilds, rendered ? 1 : 0);
        if (rendered) {
            EXPECT_EQ(stage.files, (std::vector<std::string>{"0000.jpg", "0001.jpg", "0002.jpg", "0003.jpg", "0004.jpg"}));
        } else {
            EXPECT_TRUE(stage.files.empty());
        }
    }
}

} // namespace
} // namespace vi::app::Film
