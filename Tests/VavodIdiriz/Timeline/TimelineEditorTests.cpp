#include "TimelineFixture.h"

#include "Support/Ui/Drag.h"
#include "VavodIdiriz/Timeline/ActionBar.h"
#include "VavodIdiriz/Timeline/ActionChip.h"
#include "RecordCore/Edits/Edits.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QHelpEvent>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QTest>

#include <gtest/gtest.h>

#include <variant>

namespace vi {
namespace {

using test::TimelineFixture;
using Fixture = TimelineFixture;

std::optional<TimeRange> rangeOf(const EditorModel& model) {
    const auto* r = std::get_if<TimeRange>(&model.selection().value);
    return r ? std::optional(*r) : std::nullopt;
}

TEST(TimelineRuler, ClickAndScrubSeekClampedAtBothEnds) {
    Fixture f;
    f.click(f.atOutput(10, Fixture::rulerY));
    EXPECT_NEAR(f.model->time(), 10, 1 / f.pps());
    test::drag(f.lanes(), f.atOutput(10, Fixture::rulerY), f.atOutput(-5, Fixture::rulerY));
    EXPECT_EQ(f.model->time(), 0);
    const double end = f.model->plan().outputDuration();
    test::drag(f.lanes(), f.atOutput(1, Fixture::rulerY), f.atOutput(end + 20, Fixture::rulerY));
    EXPECT_DOUBLE_EQ(f.model->time(), end);
}

// Columns of the ruler's label band (lane coordinates) that hold ink, read off the painted lanes.
std::vector<int> inkedColumns(const Fixture& f, double skipFrom, double skipTo) {
    const QImage picture = f.lanes()->grab().toImage();
    const QPoint origin = f.lanes()->at(0, 0);
    std::vector<int> inked;
    const int width = int(f.timeline->contentWidth());
    for (int x = 0; x < width; ++x) {
        if (x >= skipFrom && x <= skipTo) continue;
        // The band's ground, between the labels and the ticks.
        const QColor ground = picture.pixelColor(origin.x() + x, origin.y() + 19);
        for (int y = 3; y <= 17; ++y) {
            const QColor c = picture.pixelColor(origin.x() + x, origin.y() + y);
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) + std::abs(c.blue() - ground.blue()) > 48) {
                inked.push_back(x);
                break;
            }
        }
    }
    return inked;
}

// Runs of inked columns no more than a glyph's gap apart: one per label as a person reads it.
std::vector<std::pair<int, int>> labelsRead(const std::vector<int>& inked) {
    constexpr int glyphGap = 5;
    std::vector<std::pair<int, int>> runs;
    for (int x : inked) {
        if (runs.empty() || x - runs.back().second > glyphGap) {
            runs.push_back({x, x});
        } else {
            runs.back().second = x;
        }
    }
    return runs;
}

// A seven-second edit shows its ruler at half-second labels, the last of them at the lanes' very
// end: each label stands apart from the next, and the playhead resting at the start, as the
// editor opens, leaves the first one whole.
TEST(TimelineRuler, LabelsStandApartAndTheKnobAtTheStartCoversNone) {
    static test::TempDir folder;
    test::RecordingSpec spec;
    spec.duration = 7;
    spec.fps = 10;
    const auto seven = test::makeRecording(folder / "Seven.mp4", spec).path;
    Project project;
    project.skipWaiting = false; // the whole seven seconds play
    // The knob is 14 points wide on its line and drops a shadow of 3.
    constexpr double knobReach = 7 + 3;
    for (int width : {1118, 1280, 1500}) {
        SCOPED_TRACE(width);
        Fixture f(project, width, seven);
        ASSERT_NEAR(f.model->plan().outputDuration(), 7, 0.1);
        f.model->seek(3.25);
        QCoreApplication::processEvents();
        const double playhead = 3.25 * f.pps();
        const auto labels = labelsRead(inkedColumns(f, playhead - 12, playhead + 12));
        ASSERT_GE(labels.size(), 8u);
        const int oneLabel = labels.front().second - labels.front().first;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            EXPECT_LE(labels[i].second - labels[i].first, oneLabel + 2)
                << "labels run together at " << labels[i].first << ".." << labels[i].second;
            if (i > 0) {
                EXPECT_GE(labels[i].first - labels[i - 1].second, 6) << "labels touch at " << labels[i].first;
            }
        }
        EXPECT_LT(labels.back().second, f.timeline->contentWidth()) << "the last label is cut off";
        EXPECT_GE(labels.front().first, knobReach) << "the knob at the start covers the first label";
    }
}

TEST(TimelineTrims, HandlesStopAtTheirLimitsAndEachDragIsOneUndoStep) {
    Fixture f;
    const double end = f.model->plan().outputDuration();
    // The start handle dragged past the end stops half a second before it.
    test::drag(f.lanes(), f.lanes()->at(6, Fixture::clipY), f.lanes()->at(end * f.pps() + 400, Fixture::clipY), 12);
    f.planned();
    EXPECT_DOUBLE_EQ(f.model->project().trimStart, 60 - 0.5);
    f.model->undo();
    f.planned();
    EXPECT_EQ(f.model->project().trimStart, 0) << "one drag, one undo step";
    // Dragged left it stops at 0.
    test::drag(f.lanes(), f.lanes()->at(6, Fixture::clipY), f.lanes()->at(-200, Fixture::clipY));
    EXPECT_EQ(f.model->project().trimStart, 0);

    // The end handle dragged over the start stops half a second after it.
    const double endX = f.model->plan().outputDuration() * f.pps() - 6;
    test::drag(f.lanes(), f.lanes()->at(endX, Fixture::clipY), f.lanes()->at(-100, Fixture::clipY), 12);
    f.planned();
    ASSERT_TRUE(f.model->project().trimEnd);
    EXPECT_DOUBLE_EQ(*f.model->project().trimEnd, 0.5);
    f.model->undo();
    f.planned();
    EXPECT_FALSE(f.model->project().trimEnd);
    // Dragged to the very end, no end trim is stored.
    const double x = f.model->plan().outputDuration() * f.pps() - 6;
    test::drag(f.lanes(), f.lanes()->at(x, Fixture::clipY), f.lanes()->at(x - 40, Fixture::clipY));
    f.planned();
    ASSERT_TRUE(f.model->project().trimEnd);
    // The scale fits the shorter clip again, so the handle is found anew.
    const double trimmedX = f.model->plan().outputDuration() * f.pps() - 6;
    test::drag(f.lanes(), f.lanes()->at(trimmedX, Fixture::clipY), f.lanes()->at(trimmedX + 300, Fixture::clipY));
    f.planned();
    EXPECT_FALSE(f.model->project().trimEnd);
}

// A trim drag takes off the clip as much as the pointer travels and the dragged handle stays under
// the pointer, whichever cards are on: a card holds a few hundredths of a second of the recording
// for seconds, and the handles move through the recording, not through the card. The start
// handle leaves the rest of the clip where it was while it moves.
TEST(TimelineTrims, AHandleFollowsThePointerAndTrimsWithTheCardsOnOrOff) {
    struct Case {
        const char* name;
        bool title;
        bool endCard;
        bool start; // the start handle, else the end handle
    };
    const Case cases[] = {
        {"the start handle, no cards", false, false, true},
        {"the start handle, the title on", true, false, true},
        {"the start handle, both cards on", true, true, true},
        {"the end handle, no cards", false, false, false},
        {"the end handle, the end card on", false, true, false},
    };
    constexpr int travel = 200; // points
    constexpr int steps = 8;
    // What a replanned clip may differ by, besides what was trimmed, in points.
    constexpr double slack = 3;
    for (const Case& c : cases) {
        Project project = test::editedProject();
        project.showTitle = c.title;
        project.title = "Trim test";
        project.showEnd = c.endCard;
        Fixture f(project);
        QWidget* lanes = f.lanes();
        const double before = f.model->plan().outputDuration();
        const double endBefore = f.lanes()->at(before * f.pps(), Fixture::clipY).x();
        const QPoint from = f.lanes()->at(c.start ? 6 : before * f.pps() - 6, Fixture::clipY);
        const QPoint to = from + QPoint(c.start ? travel : -travel, 0);
        QTest::mousePress(lanes, Qt::LeftButton, {}, from);
        for (int step = 1; step <= steps; ++step) {
            const QPoint p = from + (to - from) * step / steps;
            QMouseEvent move(QEvent::MouseMove, p, lanes->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(lanes, &move);
            f.planned();
        }
        const double after = f.model->plan().outputDuration();
        EXPECT_NEAR((before - after) * f.pps(), travel, slack) << c.name;
        const QPointF under(to.x() - ui::timeline::LaneStack::margin - f.lanes()->lead(), to.y());
        EXPECT_EQ(f.lanes()->targetAt(under).kind, c.start ? ui::timeline::LaneTarget::Kind::startHandle
                                                           : ui::timeline::LaneTarget::Kind::endHandle)
            << c.name << ": the handle is not under the pointer";
        if (c.start) {
            EXPECT_NEAR(f.lanes()->at(after * f.pps(), Fixture::clipY).x(), endBefore, slack)
                << c.name << ": the clip's end moved";
        }
        QTest::mouseRelease(lanes, Qt::LeftButton, {}, to);
        f.planned();
        if (c.start) {
            EXPECT_GT(f.model->project().trimStart, 0) << c.name;
        } else {
            EXPECT_TRUE(f.model->project().trimEnd) << c.name;
        }
        EXPECT_EQ(f.lanes()->lead(), 0) << c.name << ": the lanes go back to their place";
    }
}

TEST(TimelineTrims, ScaleHoldsWhileTheWindowIsResizedMidDrag) {
    Fixture f;
    const double before = f.pps();
    QWidget* lanes = f.lanes();
    const QPoint from = f.lanes()->at(6, Fixture::clipY);
    QTest::mousePress(lanes, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step) {
        const QPoint p = from + QPoint(step * 20, 0);
        QMouseEvent move(QEvent::MouseMove, p, lanes->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(lanes, &move);
        f.planned();
    }
    ASSERT_TRUE(f.timeline->frozenPPS());
    EXPECT_EQ(f.pps(), before) << "the output got shorter, the scale stays";
    f.window->resize(1618, int(ui::timeline::height));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.pps(), before);
    QTest::mouseRelease(lanes, Qt::LeftButton, {}, from + QPoint(80, 0));
    f.planned();
    EXPECT_FALSE(f.timeline->frozenPPS());
    EXPECT_FALSE(f.timeline->origin());
    EXPECT_NEAR(f.pps(), 1500 / f.model->plan().outputDuration(), 1e-9);
}

TEST(TimelineClipLane, SeamRestoresItsCutAndPiecesToggleTheirSelection) {
    Fixture f;
    ASSERT_EQ(f.model->interiorCuts().size(), 1u);
    // A piece click selects it (and moves the playhead); a second click clears it.
    f.click(f.atSource(10, Fixture::clipY));
    EXPECT_NEAR(f.model->time(), 10, 1 / f.pps());
    EXPECT_EQ(rangeOf(*f.model), TimeRange(0, 20));
    f.click(f.atSource(12, Fixture::clipY));
    EXPECT_EQ(f.model->selection(), EditorSelection::none());

    f.model->setSelection(EditorSelection::range(TimeRange(1, 2)));
    f.click(f.atSource(20, Fixture::clipY));
    f.planned();
    EXPECT_TRUE(f.model->project().cuts.empty());
    EXPECT_EQ(f.model->selection(), EditorSelection::none()) << "restored, and nothing selected under it";
}

TEST(TimelineClipLane, HoverShowsResizeCursorsSeamLabelsAndTooltips) {
    Fixture f;
    const auto hoverAt = [&](QPoint p) {
        QMouseEvent move(QEvent::MouseMove, p, f.lanes()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(f.lanes(), &move);
    };
    hoverAt(f.lanes()->at(6, Fixture::clipY));
    EXPECT_EQ(f.lanes()->cursor().shape(), Qt::SizeHorCursor);
    hoverAt(f.atSource(20, Fixture::clipY));
    EXPECT_EQ(f.lanes()->hoveredSeam(), std::optional<std::size_t>(0));
    EXPECT_NE(f.lanes()->cursor().shape(), Qt::SizeHorCursor);
    hoverAt(f.atSource(10, Fixture::clipY));
    EXPECT_FALSE(f.lanes()->hoveredSeam());
    struct Case {
        QPoint at;
        const char* text;
    };
    for (const Case& c : {Case{f.atSource(20, Fixture::clipY), "5.0 s cut here. Click to bring it back."},
                          Case{f.atOutput(3, Fixture::rulerY), "Click or drag to move the playhead"},
                          Case{f.lanes()->at(6, Fixture::clipY), "Drag to trim the start"},
                          Case{f.atSource(58, Fixture::zoomY), "Double-click an empty spot to add a zoom"}}) {
        QHelpEvent help(QEvent::ToolTip, c.at, f.lanes()->mapToGlobal(c.at));
        QCoreApplication::sendEvent(f.lanes(), &help);
        EXPECT_TRUE(test::spinUntil([&] { return QToolTip::isVisible() && QToolTip::text() == c.text; },
                              std::chrono::seconds(2)))
            << c.text << " / " << QToolTip::text().toStdString();
    }
}

TEST(TimelineRange, DragsEitherWaySelectTheSameRangeAndShortOnesNone) {
    Fixture f;
    test::drag(f.lanes(), f.atSource(5, Fixture::clipY), f.atSource(15, Fixture::clipY));
    const auto forward = rangeOf(*f.model);
    ASSERT_TRUE(forward);
    test::drag(f.lanes(), f.atSource(15, Fixture::speedY), f.atSource(5, Fixture::speedY));
    EXPECT_EQ(rangeOf(*f.model), forward);
    EXPECT_NEAR(forward->start, 5, 2 / f.pps());
    EXPECT_NEAR(forward->end, 15, 2 / f.pps());
    // At four times the zoom (about 84 pt/s) six points are under 0.1 s and leave nothing; twelve stay.
    f.model->setTimelineZoom(4);
    QCoreApplication::processEvents();
    f.model->setSelection(EditorSelection::none());
    const QPoint at = f.atSource(5, Fixture::clipY);
    test::drag(f.lanes(), at, at + QPoint(6, 0), 3);
    EXPECT_EQ(f.model->selection(), EditorSelection::none());
    test::drag(f.lanes(), at, at + QPoint(12, 0), 3);
    ASSERT_TRUE(rangeOf(*f.model));
    f.model->setTimelineZoom(1);
    QCoreApplication::processEvents();
    // Beyond either end the range stops at the source's ends.
    test::drag(f.lanes(), f.atSource(5, Fixture::speedY), f.lanes()->at(-100, Fixture::speedY));
    EXPECT_EQ(rangeOf(*f.model), TimeRange(0, rangeOf(*f.model)->end));
    EXPECT_NEAR(rangeOf(*f.model)->end, 5, 2 / f.pps());
    test::drag(f.lanes(), f.atSource(50, Fixture::speedY), f.lanes()->at(5000, Fixture::speedY));
    EXPECT_EQ(rangeOf(*f.model)->end, 60);
}

TEST(TimelineActionBar, ChipsMakeTheirEditsAndTheBarKeepsOffTheEnds) {
    Fixture f;
    auto* bar = f.timeline->actionBar();
    EXPECT_FALSE(bar->isVisible());
    const auto centreX = [&] {
        return bar->mapTo(f.timeline, bar->barRect().center().toPoint()).x() - f.timeline->laneOrigin().x();
    };
    f.model->setSelection(EditorSelection::range(TimeRange(0, 1)));
    ASSERT_TRUE(bar->isVisible());
    EXPECT_NEAR(centreX(), 210, 1);
    f.model->setSelection(EditorSelection::range(TimeRange(59, 60)));
    EXPECT_NEAR(centreX(), f.timeline->contentWidth() - 210, 1);
    EXPECT_GE(bar->barRect().translated(bar->pos()).top(), 0) << "lowered to lie whole inside";

    f.model->setSelection(EditorSelection::range(TimeRange(2, 4)));
    bar->fasterMenu()->actions().at(1)->trigger(); // 4×
    f.planned();
    EXPECT_EQ(rangeOf(*f.model), TimeRange(2, 4)) << "the bar stays for more";
    const auto fast = std::find_if(f.model->speedBlocks().begin(), f.model->speedBlocks().end(),
                                   [](const SpeedBlock& b) { return b.start == 2 && b.end == 4; });
    ASSERT_NE(fast, f.model->speedBlocks().end());
    EXPECT_EQ(fast->speed, 4);
    QTest::mouseClick(bar->realTimeChip(), Qt::LeftButton);
    f.planned();
    EXPECT_TRUE(std::none_of(f.model->speedBlocks().begin(), f.model->speedBlocks().end(),
                             [](const SpeedBlock& b) { return b.start == 2; }));
    EXPECT_FALSE(bar->realTimeChip()->hasFocus()) << "a click leaves the keyboard where it was";
    // Return presses the chip the keyboard is on (Space is the editor's: it plays).
    bar->deleteChip()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(bar->deleteChip(), Qt::Key_Return);
    f.planned();
    EXPECT_EQ(f.model->project().cuts.back(), TimeRange(2, 4));
    EXPECT_EQ(f.model->selection(), EditorSelection::none());
    EXPECT_FALSE(bar->isVisible());

    f.model->setSelection(EditorSelection::range(TimeRange(6, 8)));
    QTest::mouseClick(bar->zoomChip(), Qt::LeftButton);
    f.planned();
    const auto* zoom = std::get_if<EditorSelection::Zoom>(&f.model->selection().value);
    ASSERT_TRUE(zoom);
    EXPECT_EQ(f.model->zoomBlock(zoom->id)->start, 6);
    f.model->setSelection(EditorSelection::range(TimeRange(6, 8)));
    QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
    EXPECT_EQ(f.model->selection(), EditorSelection::none());
}

TEST(TimelineBlocks, ClicksSelectAndGripsKeepTheirMinimums) {
    Fixture f;
    const Uuid id = test::manualSpeedId();
    const double time = f.model->time();
    f.click(f.atSource(35, Fixture::speedY));
    EXPECT_EQ(f.model->selection(), EditorSelection::speed(id));
    // The left grip dragged past the end stops 0.2 s before it; the scale holds meanwhile.
    const double pps = f.pps();
    test::drag(f.lanes(), f.atSource(30, Fixture::speedY) + QPoint(4, 0), f.atSource(50, Fixture::speedY), 12);
    f.planned();
    EXPECT_EQ(f.model->time(), time) << "a speed block click leaves the playhead";
    EXPECT_DOUBLE_EQ(f.model->speedBlock(id)->end, 40);
    EXPECT_NEAR(f.model->speedBlock(id)->start, 39.8, 1e-9);
    EXPECT_FALSE(f.timeline->frozenPPS());
    EXPECT_NE(f.pps(), pps) << "the scale follows the shorter output once the drag ends";
    f.model->undo();
    f.planned();
    // The right grip dragged before the start carries the start along.
    test::drag(f.lanes(), f.atSource(40, Fixture::speedY) - QPoint(4, 0), f.atSource(10, Fixture::speedY), 12);
    f.planned();
    const SpeedBlock carried = *f.model->speedBlock(id);
    EXPECT_NEAR(carried.end - carried.start, 0.2, 1e-9);
    EXPECT_NEAR(carried.end, 10, 6 / f.pps());

    // A zoom block: a click selects and seeks into it; its grips keep 0.3 s, without a frozen scale.
    const ZoomBlock zoom(2, 6, 0.5, 0.5, 2);
    f.model->update(std::nullopt, [&](Project& p) { p.zoomBlocks = std::vector<ZoomBlock>{zoom}; });
    f.planned();
    f.click(f.atSource(4, Fixture::zoomY));
    EXPECT_EQ(f.model->selection(), EditorSelection::zoom(zoom.id));
    EXPECT_NEAR(f.model->time(), f.model->plan().outputTime(2.05), 1e-9);
    QPoint from = f.atSource(2, Fixture::zoomY) + QPoint(4, 0);
    QTest::mousePress(f.lanes(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 6; ++step) {
        const QPoint p = from + QPoint(step * 40, 0);
        QMouseEvent move(QEvent::MouseMove, p, f.lanes()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(f.lanes(), &move);
    }
    EXPECT_TRUE(f.timeline->origin());
    EXPECT_FALSE(f.timeline->frozenPPS()) << "zoom edges leave the scale alone";
    QTest::mouseRelease(f.lanes(), Qt::LeftButton, {}, from + QPoint(240, 0));
    f.planned();
    EXPECT_NEAR(f.model->zoomBlock(zoom.id)->start, 6 - 0.3, 1e-9);
    EXPECT_FALSE(f.timeline->origin());
}

TEST(TimelineZoomLane, DoubleClickOnAnEmptySpotAddsAZoom) {
    Project project = test::editedProject();
    project.cuts = {};
    project.speedBlocks = std::vector<SpeedBlock>{};
    project.zoomBlocks = std::vector<ZoomBlock>{};
    Fixture f(project);
    struct Case {
        double at;
        TimeRange added;
    };
    for (const Case& c : {Case{10, TimeRange(8.5, 11.5)}, Case{0.4, TimeRange(0, 1.9)}}) {
        // Exactly at the point's time: the sub-point the pointer cannot reach is the tolerance.
        const QPoint p = f.atSource(c.at, Fixture::zoomY);
        QTest::mouseDClick(f.lanes(), Qt::LeftButton, {}, p);
        f.planned();
        const auto* zoom = std::get_if<EditorSelection::Zoom>(&f.model->selection().value);
        ASSERT_TRUE(zoom) << c.at;
        const ZoomBlock block = *f.model->zoomBlock(zoom->id);
        const double slack = 1 / f.pps();
        EXPECT_NEAR(block.start, c.added.start, slack) << c.at;
        EXPECT_NEAR(block.end, c.added.end, slack) << c.at;
    }
    // On a block it is two clicks, and adds nothing.
    const std::size_t count = f.model->zoomBlocks().size();
    QTest::mouseDClick(f.lanes(), Qt::LeftButton, {}, f.atSource(10, Fixture::zoomY));
    f.planned();
    EXPECT_EQ(f.model->zoomBlocks().size(), count);
}

TEST(TimelineClipLane, DegenerateCropPaintsWithoutTiles) {
    Fixture f;
    for (const NRect crop : {NRect(0, 0, 1e-12, 1), NRect(0, 0, 1, 1e-300)}) {
        f.model->update(std::nullopt, [&](Project& p) { p.crop = crop; });
        f.planned();
        const QImage picture = f.timeline->grab().toImage();
        EXPECT_FALSE(picture.isNull());
    }
}

// The rows' pictures are kept between paints: after each change the timeline must show what a
// timeline made fresh over the same model shows, or a kept picture has gone stale.
TEST(TimelinePictures, KeptRowsMatchAFreshTimelineAfterEveryChange) {
    Fixture f;
    const Uuid speedId = test::manualSpeedId();
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Step> steps{
        {"opened", [] {}},
        {"a speed edge step", [&] { Edits::speedEdge(*f.model, speedId, false, 41); }},
        {"the step's plan in", [&] { f.planned(); }},
        {"a cut", [&] { f.model->update(std::nullopt, [](Project& p) { p.cuts.edit().push_back(TimeRange(50, 52)); }); f.planned(); }},
        {"a piece selected", [&] { f.model->setSelection(EditorSelection::range(f.lanes()->scene().pieces[0].range)); }},
        {"a seam hovered", [&] { f.lanes()->setHoveredSeam(0); }},
        {"the seam left", [&] { f.lanes()->setHoveredSeam(std::nullopt); }},
        {"zoomed and scrolled", [&] {
             f.model->setTimelineZoom(3);
             QCoreApplication::processEvents();
             QScrollBar* bar = f.timeline->findChild<QScrollArea*>()->horizontalScrollBar();
             bar->setValue(bar->maximum() / 2);
         }},
        {"light", [] { ui::Theme::setAppearance(ui::Appearance::Light); }},
        {"dark", [] { ui::Theme::setAppearance(ui::Appearance::Dark); }},
    };
    for (const Step& step : steps) {
        step.change();
        QCoreApplication::processEvents();
        ui::TimelineEditor fresh(f.model);
        fresh.resize(f.timeline->size());
        fresh.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
        const int scrolled = f.timeline->findChild<QScrollArea*>()->horizontalScrollBar()->value();
        fresh.findChild<QScrollArea*>()->horizontalScrollBar()->setValue(scrolled);
        if (const auto seam = f.lanes()->hoveredSeam()) fresh.laneStack()->setHoveredSeam(seam);
        // The lanes alone: the action bar above them fades in on a clock of its own.
        const QImage kept = f.lanes()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage made = fresh.laneStack()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_TRUE(kept == made) << step.name;
    }
}

} // namespace
} // namespace vi
