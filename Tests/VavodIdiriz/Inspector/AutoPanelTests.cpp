// The Smart edits panel on a real editor model and its plans.
#include "ContentPanelsSupport.h"

#include "Support/Editor/EditorFixture.h"
#include "Support/Ui/Drag.h"
#include "VavodIdiriz/DesignSystem/SliderField.h"
#include "VavodIdiriz/DesignSystem/SwitchRow.h"
#include "VavodIdiriz/DesignSystem/Tile.h"
#include "VavodIdiriz/Inspector/Panels/AutoPanel.h"
#include "VavodIdiriz/Inspector/Panels/AutoStats.h"
#include "VavodIdiriz/Theme/Clock.h"

namespace vi::ui {
namespace {

using test::click;
using test::Shown;
using test::undoSteps;

// Busy work with one still wait between 20 and 40 s, which the planner speeds up.
std::vector<ActivitySample> workWithAWait(double duration) {
    // Samples come at 15 per second, so a 60 s recording gives 900 of them, at t = 0, 1/15, …
    // 59.93.
    std::vector<ActivitySample> samples;
    for (int i = 0; i < int(duration * 15); ++i) {
        const double t = i / 15.0;
        // The half-open window [20, 40) makes 300 still samples, with zero activity and no focus
        // rectangle; every other sample has 0.3 activity and the same small rectangle.
        const bool waiting = t >= 20 && t < 40;
        samples.push_back({t, waiting ? 0.0 : 0.3, waiting ? std::nullopt : std::optional(NRect(0.1, 0.1, 0.15, 0.15))});
    }
    return samples;
}

// Of the three cases, only an unset speed list shows the speed cap, and any set list, even an
// empty one, offers the reset; the zoom cap shows in each because no case sets zoom blocks.
TEST(AutoPanel, TheCapsShowForAMissingListOnlyAndTheResetForAnyList) {
    struct Case {
        const char* name;
        std::optional<std::vector<SpeedBlock>> speeds;
        bool capShown;
        bool resetShown;
    };
    const std::vector<Case> cases{
        {"missing", std::nullopt, true, false},
        {"empty", std::vector<SpeedBlock>{}, false, true},
        {"filled", std::vector<SpeedBlock>{SpeedBlock(Uuid::random(), 10, 20, 4, SpeedSegment::Reason::manual)}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project project;
        // The missing case leaves the project's speed list untouched rather than assigning an
        // empty one, which would count as a list.
        if (c.speeds) project.speedBlocks = *c.speeds;
        vi::test::EditorFixture f(project);
        f.planned();
        Shown<AutoPanel> shown(f.model);
        EXPECT_EQ(shown.panel->speedCap()->isVisible(), c.capShown);
        EXPECT_TRUE(shown.panel->zoomCap()->isVisible());
        // A null button means the panel offers no reset at all.
        EXPECT_EQ(shown.panel->backToAutomatic() != nullptr, c.resetShown);
        // Switching "Skip the wait" off hides the cap whatever the list.
        click(shown.panel->skipSwitch());
        EXPECT_FALSE(shown.panel->speedCap()->isVisible());
        // Switching skipping off leaves no speed list, which is why the reset disappears with it.
        EXPECT_FALSE(f.model->project().speedBlocks.has_value());
        EXPECT_EQ(shown.panel->backToAutomatic(), nullptr);
    }
}

// One list to reset gives one undo step; a speed list with skipping off needs a second step to
// turn skipping back on.
TEST(AutoPanel, BackToAutomaticIsOneStepOrTwo) {
    const ZoomBlock zoom(Uuid::random(), 5, 10, 0.5, 0.5, 2);
    {
        SCOPED_TRACE("zoom blocks only, skipping already on");
        Project project;
        project.zoomBlocks = std::vector<ZoomBlock>{zoom};
        vi::test::EditorFixture f(project);
        Shown<AutoPanel> shown(f.model);
        ASSERT_NE(shown.panel->backToAutomatic(), nullptr);
        click(shown.panel->backToAutomatic());
        EXPECT_FALSE(f.model->project().zoomBlocks.has_value());
        EXPECT_EQ(shown.panel->backToAutomatic(), nullptr);
        EXPECT_TRUE(shown.panel->zoomCap()->isVisible());
        // A single click that clears the zoom list leaves exactly one step to undo.
        EXPECT_EQ(undoSteps(*f.model), 1);
    }
    {
        SCOPED_TRACE("both lists");
        Project project;
        project.zoomBlocks = std::vector<ZoomBlock>{zoom};
        project.speedBlocks = std::vector<SpeedBlock>{};
        project.skipWaiting = false;
        vi::test::EditorFixture f(project);
        Shown<AutoPanel> shown(f.model);
        click(shown.panel->backToAutomatic());
        EXPECT_TRUE(f.model->project().skipWaiting);
        // Undoing once restores only the zoom list, so the zoom reset was recorded last and the
        // speed reset and skipping stay, as a separate earlier step.
        f.model->undo();
        EXPECT_TRUE(f.model->project().zoomBlocks.has_value()) << "the zoom reset came last";
        EXPECT_FALSE(f.model->project().speedBlocks.has_value());
        EXPECT_EQ(undoSteps(*f.model), 1);
    }
}

TEST(AutoPanel, CountsAreSingularOrPlural) {
    const std::vector<std::tuple<int, const char*, const char*>> cases{
        {0, "wait", "0 waits"}, {1, "wait", "1 wait"}, {7, "wait", "7 waits"},
        {1, "camera move", "1 camera move"}, {2, "camera move", "2 camera moves"},
    };
    // The noun gains an "s" for any count but 1, zero included.
    for (const auto& [count, noun, text] : cases) EXPECT_EQ(counted(count, noun), text);
}

TEST(AutoPanel, TheFiguresFollowThePlan) {
    vi::test::EditorFixture f(Project{}, 60, workWithAWait(60));
    f.planned();
    Shown<AutoPanel> shown(f.model);
    // The 20 s still stretch from workWithAWait is the one wait the plan skips.
    ASSERT_EQ(f.model->skippedCount(), 1);
    EXPECT_EQ(shown.panel->stats()->waitsText(), "1 wait");
    // Moves are counted between shots, so three shots read "2 camera moves"; a plan with no shots
    // is held at 0 rather than -1.
    EXPECT_EQ(shown.panel->stats()->movesText(), counted(std::max(0, int(f.model->plan().shots.size()) - 1), "camera move"));
    EXPECT_EQ(shown.panel->stats()->recordedText(), "1:00");
    // Speeding through the 20 s wait brings the 60 s recording under 59 s of video.
    EXPECT_LT(f.model->plan().outputDuration(), 59);
    EXPECT_EQ(shown.panel->stats()->videoText(), clock(f.model->plan().outputDuration()));

    // Turned off, the wait plays in real time once the new plan is in.
    click(shown.panel->skipSwitch());
    // The figures follow the plan, so they only change after the new plan is in.
    f.planned();
    EXPECT_EQ(shown.panel->stats()->waitsText(), "0 waits");
    EXPECT_EQ(shown.panel->stats()->videoText(), "1:00");

    // Seconds are cut, not rounded (59.9 reads "0:59"), and minutes never roll into hours (7200 s
    // reads "120:00").
    for (const auto& [duration, text] : std::vector<std::pair<double, QString>>{{59.9, "0:59"}, {7200, "120:00"}}) {
        vi::test::EditorFixture g(Project{}, duration);
        Shown<AutoPanel> other(g.model);
        EXPECT_EQ(other.panel->stats()->recordedText(), text);
    }
}

TEST(AutoPanel, TheSkipDetailSaysWhetherKeysWereTracked) {
    const QString tracked = "Waits play fast under a ▶▶ pill, with a real-time clock";
    const QString untracked = "Still screens play fast. Record with Agent mode on to also speed through agent work";
    // Only a log whose third value is true counts as tracked keys; no log, an unset value and
    // false all give the untracked text.
    const std::vector<std::pair<std::optional<InputLog>, QString>> cases{
        {std::nullopt, untracked},
        {InputLog({}, {}, std::nullopt, std::nullopt, std::nullopt), untracked},
        {InputLog({}, {}, false), untracked},
        {InputLog({}, {}, true), tracked},
    };
    for (const auto& [log, detail] : cases) {
        vi::test::EditorFixture f(Project{}, 10, vi::test::steadyActivity(10), log);
        Shown<AutoPanel> shown(f.model);
        EXPECT_EQ(shown.panel->skipSwitch()->detail(), detail);
    }
}

TEST(AutoPanel, AZoomCapDragIsOneStepAndTheTilesShowTheProjectsMotion) {
    Project project;
    // A motion name no tile stands for leaves every tile off.
    project.motion = "unknown";
    vi::test::EditorFixture f(project);
    Shown<AutoPanel> shown(f.model);
    for (Tile* tile : shown.panel->motionTiles()) EXPECT_FALSE(tile->isOn());
    SliderField* cap = shown.panel->zoomCap();
    const int y = SliderField::height / 2;
    // Dragging from near the left edge to the right edge in 12 moves pushes the cap to its top of
    // 3.0.
    vi::test::drag(cap, QPoint(2, y), QPoint(cap->width() - 1, y), 12);
    EXPECT_NEAR(f.model->project().maxZoom, 3.0, 1e-9);
    // The cap moves in 0.05 steps from 1.2: 3.0 is (3.0 − 1.2) / 0.05 = 36 whole steps.
    const double steps = (f.model->project().maxZoom - 1.2) / 0.05;
    EXPECT_NEAR(steps, std::round(steps), 1e-6);
    click(shown.panel->motionTiles()[1]);
    EXPECT_EQ(f.model->project().motion, "smooth");
    EXPECT_TRUE(shown.panel->motionTiles()[1]->isOn());
    // The 12-move drag counts as one step and the tile click as another.
    EXPECT_EQ(undoSteps(*f.model), 2);
}

} // namespace
} // namespace vi::ui
