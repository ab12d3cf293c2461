// The zoom and speed block panels on a real editor model, driven with clicks and drags, and
// pictured in their states.
#include "RecordCore/Editor/EditorModel.h"
#include "Support/Editor/EditorFixture.h"
#include "Support/GuiEvents.h"
#include "Support/SyntheticRecording.h"
#include "Support/Ui/Drag.h"
#include "Support/Ui/SnapshotCases.h"
#include "VavodIdiriz/DesignSystem/LinkButton.h"
#include "VavodIdiriz/DesignSystem/PanelHeader.h"
#include "VavodIdiriz/DesignSystem/SliderRow.h"
#include "VavodIdiriz/DesignSystem/ToolButton.h"
#include "VavodIdiriz/Inspector/Inspector.h"
#include "VavodIdiriz/Inspector/Panels/AimView.h"
#include "VavodIdiriz/Inspector/Panels/SpanRow.h"
#include "VavodIdiriz/Inspector/Panels/SpeedChip.h"
#include "VavodIdiriz/Inspector/Panels/SpeedPanel.h"
#include "VavodIdiriz/Inspector/Panels/ZoomPanel.h"

#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>

#include <chrono>

namespace vi::ui {
namespace {

using namespace std::chrono_literals;

// Random once per run; the fixtures and the lookups in the tests share them.
const Uuid zoomId = Uuid::random();
const Uuid otherZoomId = Uuid::random();
const Uuid speedId = Uuid::random();

// Busy work with a still wait between 20 and 40 s, which the planner speeds up on its own.
std::vector<ActivitySample> workWithAWait(double duration) {
    std::vector<ActivitySample> samples;
    for (int i = 0; i < static_cast<int>(duration * 15); ++i) {
        const double t = i / 15.0;
        const bool waiting = t >= 20 && t < 40;
        samples.push_back({t, waiting ? 0.0 : 0.3, waiting ? std::nullopt : std::optional(NRect(0.1, 0.1, 0.15, 0.15))});
    }
    return samples;
}

// A two-second 320x180 recording on disk with two zoom blocks of its own.
struct ZoomFixture {
    test::TempDir folder;
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    std::shared_ptr<EditorModel> model;

    explicit ZoomFixture(std::optional<NRect> crop = std::nullopt) {
        test::RecordingSpec spec;
        spec.duration = 2;
        spec.motionStart = 0.2;
        const auto recording = test::makeRecording(folder / "Demo.mp4", spec);
        EditorModel::Contents contents;
        contents.source = recording.path;
        contents.folder = folder.path();
        // Matches the recording made above: 320x180, 2 s, 30.
        contents.info = {320, 180, 2, 30, false};
        contents.samples = test::steadyActivity(2);
        contents.project.crop = crop;
        // The tests expect zoomId to cover 0:00–0:01, centred at 0.5 with zoom 2, and otherZoomId
        // to cover 0:01–0:01 with zoom 3.
        contents.project.zoomBlocks = std::vector<ZoomBlock>{ZoomBlock(zoomId, 0.2, 1.0, 0.5, 0.5, 2),
                                                            ZoomBlock(otherZoomId, 1.2, 1.9, 0.3, 0.3, 3)};
        EditorModel::Environment environment;
        environment.clock = clock;
        environment.player.sound = false;
        model = EditorModel::make(std::move(contents), environment);
        // Selected from the start, so an inspector on this model opens on this block's zoom panel.
        model->setSelection(EditorModel::Selection::zoom(zoomId));
    }
    ~ZoomFixture() { test::release(std::move(model)); }
    // Dereferences without checking, so call it only while the block exists.
    ZoomBlock block() const { return *model->zoomBlock(zoomId); }
};

// A panel in a shown window as wide as the inspector.
template <typename Panel>
struct Shown {
    QWidget window;
    Panel* panel;
    template <typename... Args>
    explicit Shown(Args&&... args) {
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        // Forwards the constructor arguments, such as the model and block id, to the panel type.
        panel = new Panel(std::forward<Args>(args)...);
        column->addWidget(panel);
        window.resize(318, 600);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

TEST(ZoomPanel, APressWithoutMovementAimsInOneStepLabelledByTheBlock) {
    ZoomFixture f;
    Shown<ZoomPanel> shown(f.model, zoomId);
    AimView* aim = shown.panel->aimView();
    // The still's height follows 180/320 of its width, within one pixel of rounding.
    EXPECT_NEAR(aim->height(), aim->width() * 180.0 / 320.0, 1.0) << "the still keeps the recording's aspect";
    // A quarter of the width across and three quarters of the frame's height down.
    const QPoint point(aim->width() / 4, static_cast<int>(aim->frameHeight() * 0.75));
    QTest::mousePress(aim, Qt::LeftButton, {}, point);
    QTest::mouseRelease(aim, Qt::LeftButton, {}, point);
    // x is taken as a fraction of the view's width and y as a fraction of the frame's height.
    EXPECT_NEAR(f.block().x, point.x() / double(aim->width()), 1e-9);
    EXPECT_NEAR(f.block().y, point.y() / aim->frameHeight(), 1e-9);
    f.model->undo();
    EXPECT_FALSE(f.model->canUndo()) << "one step";
    EXPECT_EQ(f.block().x, 0.5);

    // A drag that leaves the still ends with the centre on its edge; the whole drag is one step.
    test::drag(aim, QPoint(20, 20), QPoint(aim->width() + 90, -60), 8);
    EXPECT_EQ(f.block().x, 1.0);
    EXPECT_EQ(f.block().y, 0.0);
    f.model->undo();
    EXPECT_FALSE(f.model->canUndo());
}

TEST(ZoomPanel, ASliderDragIsOneStepAndRemoveClearsTheSelectionUntilUndoBringsTheBlockBack) {
    ZoomFixture f;
    Shown<ZoomPanel> shown(f.model, zoomId);
    SliderRow* slider = shown.panel->zoomSlider();
    const int y = slider->rect().height() / 2;
    // The slider spans zoom 1 to 4 across its width, so zoom 2 sits at width/3 and zoom 3.5 at
    // 2.5/3 of the width.
    const auto xFor = [&](double zoom) { return static_cast<int>(std::lround((zoom - 1) / 3 * slider->width())); };
    test::drag(slider, QPoint(xFor(2.0), y), QPoint(xFor(3.5), y), 12);
    // The tolerance is one pixel's worth of the range of 3.
    EXPECT_NEAR(f.block().zoom, 3.5, 3.0 / slider->width());
    EXPECT_EQ(ZoomPanel::zoomText(slider->value()), QStringLiteral("3.5\u00D7"));
    f.model->undo();
    EXPECT_EQ(f.block().zoom, 2.0);
    EXPECT_FALSE(f.model->canUndo()) << "the drag was one step";

    // Removing the block also clears the selection; undo brings the block back.
    QTest::mouseClick(shown.panel->removeButton(), Qt::LeftButton);
    EXPECT_FALSE(f.model->zoomBlock(zoomId));
    EXPECT_EQ(f.model->selection(), EditorModel::Selection::none());
    f.model->undo();
    EXPECT_TRUE(f.model->zoomBlock(zoomId));

    f.model->setSelection(EditorModel::Selection::zoom(zoomId));
    QTest::mouseClick(shown.panel->header()->closeButton(), Qt::LeftButton);
    EXPECT_EQ(f.model->selection(), EditorModel::Selection::none());
    // Closing only clears the selection, so there is still nothing to undo.
    EXPECT_FALSE(f.model->canUndo()) << "closing is no edit";
}

// Selected on the timeline one after the other, as a user clicks from one zoom block to the
// next: the inspector's panel keeps the first block's still up while the second one's is read.
TEST(ZoomPanel, InTheInspectorAnotherBlockKeepsTheStillUntilItsOwnArrives) {
    ZoomFixture f;
    // The inspector reads and writes its section through the two lambdas below; the zoom selection
    // decides which panel it shows.
    Inspector::Section section = Inspector::Section::background;
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* inspector = new Inspector(f.model, [&] { return section; }, [&](Inspector::Section s) { section = s; });
    column->addWidget(inspector);
    window.resize(Inspector::preferredWidth, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Null whenever the panel shown is not a zoom panel.
    const auto shownPanel = [&] { return dynamic_cast<ZoomPanel*>(inspector->shownPanel()); };
    ASSERT_NE(shownPanel(), nullptr);
    // The block covers 0.2 to 1.0 s, shown as whole seconds 0:00–0:01.
    EXPECT_EQ(shownPanel()->header()->detail(), QStringLiteral("0:00\u20130:01"));
    ASSERT_TRUE(test::spinUntil([&] { return shownPanel()->aimView()->hasStill(); }, 20s));

    f.model->setSelection(EditorModel::Selection::zoom(otherZoomId));
    ZoomPanel* panel = shownPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->block(), otherZoomId);
    EXPECT_TRUE(panel->aimView()->hasStill()) << "the old still stays while the new one loads";
    // The panel now reads the second block's zoom of 3.
    EXPECT_NEAR(panel->zoomSlider()->value(), 3.0, 1e-12);
    EXPECT_EQ(panel->header()->detail(), QStringLiteral("0:01\u20130:01"));
    // Read and shown: the panel says its picture is ready, still with a still.
    EXPECT_TRUE(test::spinUntil([&] { return panel->property("snapshotReady").toBool(); }, 20s));
    EXPECT_TRUE(panel->aimView()->hasStill());
}

TEST(ZoomPanel, ACropChangesTheAimedFramesAspectAtOnce) {
    ZoomFixture f;
    Shown<ZoomPanel> shown(f.model, zoomId);
    // The frame height with no crop.
    const double wide = shown.panel->aimView()->frameHeight();
    // Half the width with the full height: 160x180 in place of 320x180, so at the same width the
    // frame gets twice as tall.
    f.model->update(std::nullopt, [](Project& p) { p.crop = NRect(0, 0, 0.5, 1); });
    // The frame is told at once; the view takes its height in the layout that follows.
    const auto* aim = shown.panel->aimView();
    // The return value is not used; the two checks below report any failure.
    test::spinUntil(
        [&] { return std::abs(aim->frameHeight() - wide * 2) < 1e-9 && std::abs(aim->height() - aim->frameHeight()) <= 1.0; },
        5s);
    EXPECT_NEAR(aim->frameHeight(), wide * 2, 1e-9);
    EXPECT_NEAR(aim->height(), aim->frameHeight(), 1.0);
}

// An in-memory model whose planner speeds up a wait from 20 to 40 s on its own.
struct SpeedFixture {
    // An empty project, 60 s long, with samples that contain the 20 to 40 s wait.
    test::EditorFixture f{{}, 60, workWithAWait(60)};
    // Takes the first speed block, which the checks in this test treat as the automatic block the
    // planner made for the wait.
    Uuid automaticId() const { return f.model->speedBlocks().at(0).id; }
};

TEST(SpeedPanel, LightsTheChipWithinHalfAStepAndNamesAutomaticBlocks) {
    struct Case {
        double speed;
        int lit; // index of the lit chip, -1 for none
    };
    // Chips 1, 2, 3 and 5 stand for 4×, 8×, 16× and 64×. 8.4 still lights the 8× chip, but 8.5 and
    // 9.3 light none.
    for (const Case c : {Case{8.4, 2}, Case{9.3, -1}, Case{8.5, -1}, Case{4, 1}, Case{64, 5}}) {
        SCOPED_TRACE(c.speed);
        Project project;
        project.speedBlocks = std::vector<SpeedBlock>{SpeedBlock(speedId, 10, 22, c.speed, SpeedSegment::Reason::idle)};
        test::EditorFixture f(project);
        SpeedPanel panel(f.model, speedId);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(panel.chips()[static_cast<std::size_t>(i)]->isLit(), i == c.lit) << i;
        // Blocks with the idle reason carry this title.
        EXPECT_EQ(panel.header()->title(), QStringLiteral("SKIPPED WAIT"));
    }
    Project manual;
    manual.speedBlocks = std::vector<SpeedBlock>{SpeedBlock(speedId, 10, 22, 4, SpeedSegment::Reason::manual)};
    test::EditorFixture f(manual);
    SpeedPanel panel(f.model, speedId);
    EXPECT_EQ(panel.header()->title(), QStringLiteral("FAST-FORWARD"));
    EXPECT_EQ(panel.header()->detail(), QStringLiteral("0:10\u20130:22"));
    EXPECT_EQ(panel.spanRow()->sourceText(), QStringLiteral("0:12"));
    // 10 to 22 s is 12 s of source; at 4× it plays in 12 / 4 = 3.0 s.
    EXPECT_EQ(panel.spanRow()->outputText(), QStringLiteral("3.0 s"));
    EXPECT_EQ(panel.chips()[3]->label(), QStringLiteral("16\u00D7"));
}

TEST(SpeedPanel, AChipMakesAnAutomaticBlockManualAndOneUndoRestoresAnAbsentList) {
    SpeedFixture s;
    const Uuid id = s.automaticId();
    Shown<SpeedPanel> shown(s.f.model, id);
    EXPECT_EQ(shown.panel->header()->title(), QStringLiteral("SKIPPED WAIT"));
    QTest::mouseClick(shown.panel->chips()[3], Qt::LeftButton);
    const auto block = s.f.model->speedBlock(id);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->speed, 16);
    EXPECT_EQ(block->reason, SpeedSegment::Reason::manual);
    EXPECT_EQ(shown.panel->header()->title(), QStringLiteral("FAST-FORWARD"));
    EXPECT_TRUE(shown.panel->chips()[3]->isLit());
    // The project now holds an explicit list.
    ASSERT_TRUE(s.f.model->project().speedBlocks);

    // The clock moves on a second before the same chip is clicked again; that click makes no step,
    // so the one undo goes back past the first click.
    s.f.clock->advance(1);
    QTest::mouseClick(shown.panel->chips()[3], Qt::LeftButton);
    s.f.model->undo();
    EXPECT_FALSE(s.f.model->project().speedBlocks) << "the same chip again was no step; undo brings the automatic blocks back";
    EXPECT_FALSE(s.f.model->canUndo());
}

TEST(SpeedPanel, PlayInRealTimeLeavesAnEmptyListAndClosesThePanel) {
    Project manual;
    manual.speedBlocks = std::vector<SpeedBlock>{SpeedBlock(speedId, 10, 22, 4, SpeedSegment::Reason::manual)};
    test::EditorFixture f(manual);
    f.model->setSelection(EditorModel::Selection::speed(speedId));
    Shown<SpeedPanel> shown(f.model, speedId);
    QTest::mouseClick(shown.panel->realTimeButton(), Qt::LeftButton);
    ASSERT_TRUE(f.model->project().speedBlocks);
    // An explicit empty list, not an absent one, so no speed blocks are applied.
    EXPECT_TRUE(f.model->project().speedBlocks->empty());
    EXPECT_EQ(f.model->selection(), EditorModel::Selection::none());
    f.model->undo();
    EXPECT_TRUE(f.model->speedBlock(speedId));
}

// The zoom panel as the inspector shows it, its still loaded.
std::unique_ptr<QWidget> zoomPanelPicture(const std::shared_ptr<EditorModel>& model) {
    auto panel = std::make_unique<ZoomPanel>(model, zoomId);
    panel->setAutoFillBackground(true);
    // Waits for the still so the picture shows the frame, not an empty view.
    EXPECT_TRUE(test::spinUntil([&] { return panel->aimView()->hasStill(); }, 20s));
    return panel;
}

std::unique_ptr<QWidget> speedPanelPicture(const std::shared_ptr<EditorModel>& model, const Uuid& id) {
    auto panel = std::make_unique<SpeedPanel>(model, id);
    panel->setAutoFillBackground(true);
    return panel;
}

TEST(BlockPanelsGallery, ZoomAndSpeedPanelsPassTheStructureCheck) {
    ZoomFixture zoom(NRect(0.25, 0, 0.5, 1));
    Project project;
    project.speedBlocks = std::vector<SpeedBlock>{SpeedBlock(speedId, 10, 22, 4, SpeedSegment::Reason::manual),
                                                  SpeedBlock(zoomId, 30, 89.9, 8.4, SpeedSegment::Reason::agentWorking)};
    // A 120 s recording, so the 30 to 89.9 s block fits inside it.
    test::EditorFixture speed(project, 120);
    test::renderSnapshotCases(
        QStringLiteral("BlockPanels"),
        {
            {QStringLiteral("panel-zoom-cropped"), {318, 600}, [&] { return zoomPanelPicture(zoom.model); }},
            {QStringLiteral("panel-speed-manual"), {318, 360}, [&] { return speedPanelPicture(speed.model, speedId); }},
            {QStringLiteral("panel-speed-skipped"), {318, 360}, [&] { return speedPanelPicture(speed.model, zoomId); }},
        });
}

} // namespace
} // namespace vi::ui
