#include "Support/Editor/BarcodeLook.h"
#include "Support/Editor/EditorLoading.h"
#include "Support/Editor/ManualClock.h"
#include "Support/FrameBarcode.h"
#include "Support/HeldWorkers.h"
#include "Support/RecordingSink.h"
#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <utility>

namespace vi {
namespace {

using namespace std::chrono_literals;

// The recording's barcodes stay readable; a background edit shows in the corners only when the
// window is zoomed out.
Project plainProject() { return test::barcodeProject(); }

const uint8_t* pixel(const media::PixelBuffer& frame, int x, int y) { return frame.data() + y * frame.stride() + x * 4; }

void savePng(const media::PixelBuffer& frame, const std::string& name) {
    QImage(frame.data(), frame.width(), frame.height(), frame.stride(), QImage::Format_ARGB32)
        .save(QString::fromStdString((test::outputDirectory() / name).string()));
}
void savePng(const raster::Image& image, const std::string& name) {
    QImage(image.row(0), image.width(), image.height(), int(image.stride()), QImage::Format_ARGB32_Premultiplied)
        .save(QString::fromStdString((test::outputDirectory() / name).string()));
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 30s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        test::spin(2ms);
    }
    return true;
}

// Tests that edit while playing play this slowly, so the recording plays on for longer than an
// edit takes to reach the player, even under a race checker on a busy machine (4 s last 80 s):
// one that reached its end first would show no frame of the edit.
constexpr double kSlowRate = 0.05;

using test::HeldWorkers;

// A loaded two-second recording (frame barcodes, 30 frames a second) with the plain project,
// its player's frames recorded, on a clock the test moves.
struct PreviewFixture {
    test::TempDir dir;
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    std::vector<std::string> diagnostics;
    test::RecordingSink sink;
    std::shared_ptr<EditorModel> model;
    int items = 0;

    explicit PreviewFixture(std::optional<InputLog> log = std::nullopt, double duration = 4) {
        test::RecordingSpec spec;
        spec.duration = duration;
        test::makeRecording(dir / "recording.mp4", spec);
        EXPECT_TRUE(plainProject().save(dir / "project.json"));
        EditorModel::LoadRequest request;
        request.source = dir / "recording.mp4";
        request.folder = dir.path();
        request.log = std::move(log);
        request.environment.clock = clock;
        request.environment.player.sound = false;
        request.environment.diagnostics = [this](const std::string& line) { diagnostics.push_back(line); };
        auto result = test::loadNow(std::move(request));
        if (!result.model) throw std::runtime_error("the recording did not load: " + result.error);
        model = result.model;
        model->attachView(&sink);
        QObject::connect(model.get(), &EditorModel::previewItemChanged, [this] { ++items; });
    }
    ~PreviewFixture() {
        if (!model) return;
        model->attachView(nullptr);
        test::release(std::move(model));
    }

    // Plays from `seconds` at the slow rate of the tests that edit while playing.
    void playSlowlyFrom(double seconds) {
        model->seek(seconds);
        model->player().setRate(kSlowRate);
        model->togglePlay();
    }
    // Waits until nothing of the model runs in the background (its rebuilds have come back).
    bool idle() {
        return waitUntil([this] { return model.use_count() == 1; });
    }
    // Waits until the last frame shown is the recording's frame `index`.
    bool shows(int index) {
        return waitUntil([&] {
            const auto shown = sink.last();
            return shown && test::FrameBarcode::read(shown->picture.view()) == index;
        });
    }
};

} // namespace

TEST(EditorPreview, TheFirstPreviewIsPausedWithNoStillAndEditsDuringABuildGiveOneMoreBuild) {
    PreviewFixture f;
    auto& m = *f.model;
    EXPECT_TRUE(m.frozenFrame().isNull());
    EXPECT_FALSE(m.playing());
    EXPECT_NEAR(m.player().duration(), 4, 0.05);

    // An edit whose plan starts a build, then three more while it runs (the GUI thread has not
    // run since).
    m.update(std::nullopt, [](Project& p) { p.cuts.edit().push_back({0.5, 0.75}); });
    test::waitForPlan(m);
    for (double start : {1.0, 1.5, 2.0})
        m.update(std::nullopt, [start](Project& p) { p.cuts.edit().push_back({start, start + 0.25}); });
    ASSERT_TRUE(f.idle());
    EXPECT_EQ(f.items, 2) << "one build, then exactly one for the three edits that came during it";
    EXPECT_NEAR(m.player().duration(), 3, 0.05) << "the second build had every cut";
    EXPECT_TRUE(f.diagnostics.empty());
}

TEST(EditorPreview, AColourEditWhilePlayingKeepsTheItemAndShowsTheNewColour) {
    PreviewFixture f;
    auto& m = *f.model;
    m.update(std::nullopt, [](Project& p) { p.padding = 0.1; }); // the backdrop shows round the window
    ASSERT_TRUE(f.idle());
    const int itemsBefore = f.items;
    m.player().setRate(kSlowRate);
    m.togglePlay();
    ASSERT_TRUE(m.playing());
    ASSERT_TRUE(f.sink.waitFor(f.sink.count() + 3, 30s));
    savePng(f.sink.last()->picture, "editor-playing-before-colour.png");
    const size_t editedAt = f.sink.count();
    m.update("solid", [](Project& p) { p.solidColor = "#FF0000"; });
    ASSERT_TRUE(f.idle());
    // Frames made ahead with the old look may still be shown: a few more come with the new one.
    constexpr size_t kMadeAhead = 16;
    ASSERT_TRUE(f.sink.waitFor(f.sink.count() + kMadeAhead, 60s));
    EXPECT_EQ(f.items, itemsBefore) << "the same item plays on";
    EXPECT_TRUE(m.playing()) << "no pause";
    const auto frames = f.sink.frames();
    for (size_t i = 1; i < frames.size(); ++i)
        if (i > editedAt) {
            EXPECT_GE(frames[i].time, frames[i - 1].time) << "no seek: frame " << i;
        }
    const auto& last = frames.back().picture;
    savePng(last, "editor-playing-after-colour.png");
    EXPECT_GT(pixel(last, 10, 10)[2], 200) << "red corner";
    EXPECT_LT(pixel(last, 10, 10)[0], 60);
    EXPECT_TRUE(m.frozenFrame().isNull()) << "no still on a reused item";
}

TEST(EditorPreview, ABackgroundEditWhilePausedRedrawsTheSameFrameInTheNewColour) {
    PreviewFixture f;
    auto& m = *f.model;
    m.update(std::nullopt, [](Project& p) { p.padding = 0.1; }); // the backdrop shows round the window
    ASSERT_TRUE(f.idle());
    const size_t shownBefore = f.sink.count();
    m.seek(1.0);
    ASSERT_TRUE(f.sink.waitFor(shownBefore + 1, 30s));
    const auto before = *f.sink.last();
    savePng(before.picture, "editor-paused-before-background.png");
    ASSERT_LT(pixel(before.picture, 10, 10)[2], 60) << "blue corner before the edit";

    m.update("solid", [](Project& p) { p.solidColor = "#FF0000"; });
    ASSERT_TRUE(waitUntil([&] {
        const auto shown = f.sink.last();
        return shown && pixel(shown->picture, 10, 10)[2] > 200;
    })) << "the paused frame was not redrawn in the new colour";
    const auto after = *f.sink.last();
    savePng(after.picture, "editor-paused-after-background.png");
    // The same source frame inside the window (the window is scaled, so its barcode is not read).
    const int cx = after.picture.width() / 2, cy = after.picture.height() / 2;
    for (int dx : {-40, 0, 40})
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(pixel(after.picture, cx + dx, cy)[c], pixel(before.picture, cx + dx, cy)[c], 8);
    EXPECT_FALSE(m.playing());
    EXPECT_NEAR(m.time(), 1.0, 1e-6);
}

TEST(EditorPreview, ACutShowsTheSameSourceFrameAtItsNewTimeAndKeepsThePlayState) {
    PreviewFixture f;
    auto& m = *f.model;
    m.seek(1.5);
    ASSERT_TRUE(f.shows(45));
    const auto before = *f.sink.last();
    savePng(before.picture, "editor-paused-before-cut.png");

    bool stillCaptured = false;
    QObject::connect(f.model.get(), &EditorModel::frozenFrameChanged, [&] {
        if (!stillCaptured && !m.frozenFrame().isNull()) {
            savePng(m.frozenFrame(), "editor-still-during-rebuild.png");
            stillCaptured = true;
        }
    });
    m.update(std::nullopt, [](Project& p) { p.cuts.edit().push_back({0.5, 1.0}); });
    test::waitForPlan(m);
    ASSERT_TRUE(stillCaptured) << "the current frame covers the player while the item is built";
    EXPECT_EQ(test::FrameBarcode::read(media::ImageView::bgra(m.frozenFrame().row(0), m.frozenFrame().width(),
                                                              m.frozenFrame().height(), int(m.frozenFrame().stride()))),
              45);
    const size_t shownBefore = f.sink.count();
    ASSERT_TRUE(f.idle());
    EXPECT_NEAR(m.time(), 1.0, 1e-6) << "the same source moment, half a second earlier";
    const bool shownAtNewTime =
        waitUntil([&] { return f.sink.count() > shownBefore && std::abs(f.sink.last()->time - 1.0) < 0.02; });
    if (!shownAtNewTime) {
        const auto counts = m.player().counts();
        for (const auto& shown : f.sink.frames())
            ADD_FAILURE() << "shown at " << shown.time << ": frame "
                          << test::FrameBarcode::read(shown.picture.view()).value_or(-1);
        FAIL() << "presented " << counts.presented << ", dropped " << counts.dropped << ", failed " << counts.failed
               << ", player at " << m.player().currentTime();
    }
    // The frame shown at the new time, read as it came: a paused player shows nothing after it.
    const auto atNewTime = f.sink.frames()[shownBefore];
    savePng(atNewTime.picture, "editor-paused-after-cut.png");
    EXPECT_NEAR(atNewTime.time, 1.0, 0.02);
    EXPECT_EQ(test::FrameBarcode::read(atNewTime.picture.view()), 45);
    EXPECT_FALSE(m.playing());
    ASSERT_TRUE(waitUntil([&] { return m.frozenFrame().isNull(); })) << "the new item's first frame takes the still";

    // While playing, playback goes on after the new item is in.
    m.player().setRate(kSlowRate);
    m.togglePlay();
    ASSERT_TRUE(m.playing());
    m.update(std::nullopt, [](Project& p) { p.cuts.edit().push_back({3.0, 3.5}); });
    ASSERT_TRUE(f.idle());
    EXPECT_TRUE(m.player().isPlaying());
}

TEST(EditorPreview, ACutWhilePlayingKeepsThePlayheadGoingForwardThroughTheRebuild) {
    PreviewFixture f;
    auto& m = *f.model;
    f.playSlowlyFrom(1.5);
    ASSERT_TRUE(m.playing());
    // The source moment under the published playhead, each time the time or the plan is told.
    std::vector<double> moments;
    const auto note = [&] { moments.push_back(m.plan().sourceTime(m.time())); };
    QObject::connect(f.model.get(), &EditorModel::timeChanged, note);
    QObject::connect(f.model.get(), &EditorModel::planChanged, note);
    const auto ticks = [&](size_t count) {
        const size_t from = moments.size();
        return waitUntil([&] { return moments.size() >= from + count; });
    };
    ASSERT_TRUE(ticks(2));

    m.update(std::nullopt, [](Project& p) { p.cuts.edit().push_back({0.5, 1.0}); });
    {
        // The plan is made first; the build its arrival asks for waits behind the held workers,
        // so the new plan is published while the old item plays on for a few ticks.
        HeldWorkers held;
        test::waitForPlan(m);
        ASSERT_FALSE(m.planPending());
        ASSERT_TRUE(ticks(3));
        ASSERT_EQ(f.items, 0) << "the new item came before the workers were let go";
    }
    ASSERT_TRUE(f.idle());
    ASSERT_EQ(f.items, 1);
    ASSERT_TRUE(ticks(3)) << "the new item plays on";
    for (size_t i = 1; i < moments.size(); ++i)
        EXPECT_GE(moments[i], moments[i - 1] - 1e-9) << "told " << i << " of " << moments.size();
    EXPECT_NEAR(m.plan().sourceTime(m.time()) - m.time(), 0.5, 1e-6) << "on the timeline without the cut";
}

// A build begun while playing resumes the new item only if nobody paused meanwhile: the user's
// Space, a step or an export that came while it was built holds when the item comes.
TEST(EditorPreview, APauseWhileANewItemIsBuiltHoldsWhenItComes) {
    const std::pair<const char*, std::function<void(EditorModel&)>> pauses[] = {
        {"Space", [](EditorModel& m) { m.togglePlay(); }},
        {"a step", [](EditorModel& m) { m.step(1, 0); }},
    };
    for (const auto& [name, pause] : pauses) {
        SCOPED_TRACE(name);
        PreviewFixture f;
        auto& m = *f.model;
        f.playSlowlyFrom(1.5);
        ASSERT_TRUE(m.playing());
        m.update(std::nullopt, [](Project& p) { p.cuts.edit().push_back({0.5, 1.0}); });
        {
            // The build begins while playing and waits behind the held workers.
            HeldWorkers held;
            test::waitForPlan(m);
            ASSERT_TRUE(m.player().isPlaying());
            pause(m);
            ASSERT_FALSE(m.player().isPlaying());
            ASSERT_EQ(f.items, 0) << "the new item came before the workers were let go";
        }
        ASSERT_TRUE(f.idle());
        ASSERT_EQ(f.items, 1);
        // The item is installed on the GUI thread, where a resume would have been asked at once.
        EXPECT_FALSE(m.player().isPlaying()) << "the new item played after the pause";
    }
}

TEST(EditorPreview, ACameraFileThatAppearsForcesANewItem) {
    PreviewFixture f(InputLog({}, {}, true, false, 0.0));
    auto& m = *f.model;
    ASSERT_FALSE(m.cameraURL());
    m.update(std::nullopt, [](Project& p) { p.shadow = 0.3; });
    ASSERT_TRUE(f.idle());
    EXPECT_EQ(f.items, 0) << "a look edit keeps the item";
    test::makeCameraClip(f.dir / "camera.mp4", 4);
    m.update(std::nullopt, [](Project& p) { p.shadow = 0.4; });
    ASSERT_TRUE(f.idle());
    EXPECT_EQ(f.items, 1) << "same segments, but now a camera";
}

TEST(EditorPreview, AFailedBuildKeepsTheOldItemWithoutAStill) {
    PreviewFixture f;
    auto& m = *f.model;
    const double duration = m.player().duration();
    std::filesystem::rename(f.dir / "recording.mp4", f.dir / "moved.mp4");
    m.update(std::nullopt, [](Project& p) { p.cuts.edit().push_back({0.5, 1.0}); });
    ASSERT_TRUE(f.idle());
    EXPECT_EQ(f.items, 0);
    EXPECT_EQ(m.player().duration(), duration);
    EXPECT_TRUE(m.frozenFrame().isNull());
    ASSERT_FALSE(f.diagnostics.empty());
    EXPECT_NE(f.diagnostics.back().find("could not be built"), std::string::npos) << f.diagnostics.back();
}

TEST(EditorPreview, AnEarlierStillTimeoutLeavesALaterStillAlone) {
    PreviewFixture f;
    auto& m = *f.model;
    m.seek(1.5);
    ASSERT_TRUE(f.shows(45));
    m.update(std::nullopt, [](Project& p) { p.cuts.edit().push_back({0.5, 1.0}); });
    ASSERT_TRUE(f.idle());
    f.clock->advance(1.5);
    // The next build's still is set as its plan arrives; its item cannot arrive in the same pass.
    m.update(std::nullopt, [](Project& p) { p.cuts.edit().push_back({2.5, 3.0}); });
    test::waitForPlan(m);
    ASSERT_FALSE(m.frozenFrame().isNull());
    f.clock->advance(0.6); // past the first build's 2 s
    EXPECT_FALSE(m.frozenFrame().isNull());
    ASSERT_TRUE(f.idle());
    f.clock->advance(2);
    EXPECT_TRUE(m.frozenFrame().isNull()) << "its own 2 s end it at the latest";
}

} // namespace vi
