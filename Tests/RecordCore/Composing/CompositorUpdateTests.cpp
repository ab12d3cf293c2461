// A canvas kept between frames and brought up to date by repainting only what can differ holds
// exactly the frame a whole paint makes, through still stretches, zooms, overlays that move and
// fade, the title and end cards; and while the view holds still it repaints little. A caller
// that takes each finished band at once gets the same canvas, and bands that cover exactly the
// areas repainted.
#include "CompositorProbe.h"

#include "Platform/Raster/Shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace vi {
namespace {

constexpr int kSourceWidth = 320, kSourceHeight = 180, kSquare = 12;

// A still screen with one small square that moves: the square's old and new places are all
// that differ between two frames.
raster::Image screenWithSquareAt(int x) {
    raster::Bitmap picture(kSourceWidth, kSourceHeight);
    raster::fillRect(picture, picture.extent(), {0.2, 0.3, 0.4});
    raster::fillRect(picture, {40, 20, 200, 3}, {0.9, 0.9, 0.9}); // a line of "text"
    raster::fillRect(picture, {x, 90, kSquare, kSquare}, {1, 0.5, 0});
    return std::move(picture).freeze();
}

struct Step {
    NRect view = NRect::full();
    bool pointer = false;
    bool pill = false;
    double cameraScale = 1;
    double title = 0;
    double end = 0;
    bool sourceUnknown = false; // the caller cannot tell what changed in the source
};

// The area of a set of rectangles that do not overlap.
long areaOf(const std::vector<raster::IntRect>& rects) {
    long pixels = 0;
    for (const raster::IntRect& rect : rects) pixels += long(rect.width) * rect.height;
    return pixels;
}

void keepCanvasThroughSteps(bool banded) {
    const std::unique_ptr<Compositor> made = test::everyLayerCompositor();
    const Compositor& compositor = *made;
    const raster::Image camera = raster::solidImage({0.8, 0.6, 0.5}, {0, 0, 64, 48});
    const raster::IntRect whole{0, 0, compositor.width(), compositor.height()};
    const NRect zoomed = NRect::centered(0.5, 0.5, 0.6, 0.6);
    const std::vector<Step> steps = {
        {.title = 0.7},                                  // first frame, under the title card
        {.title = 0.3}, {}, {}, {.pointer = true},       // the card fades out; the pointer comes
        {.pointer = true, .pill = true},                 // the pill appears
        {.pointer = true},                               // and goes
        {.view = NRect::centered(0.5, 0.5, 0.8, 0.8)},   // a zoom starts
        {.view = zoomed, .cameraScale = 0.8},            // the bubble shrinks while zoomed
        {.view = zoomed, .cameraScale = 0.8}, {.view = zoomed, .sourceUnknown = true},
        {.view = zoomed, .end = 0.5},                    // the end card
        {.view = zoomed},                                // and after it
    };
    raster::Bitmap kept;
    Compositor::Painted painted;
    int squareAt = 30;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "step " << i);
        const Step& step = steps[i];
        const int movedTo = squareAt + 7;
        const raster::Image source = screenWithSquareAt(movedTo);
        std::optional<std::vector<raster::IntRect>> sourceChanged;
        if (!step.sourceUnknown) sourceChanged = std::vector<raster::IntRect>{{squareAt, 90, movedTo - squareAt + kSquare, kSquare}};
        squareAt = movedTo;
        FrameState state(step.view);
        if (step.pointer) state.pointer = FrameState::Pointer{0.3 + i * 0.02, 0.4, 1};
        state.ripples = {{0.5, 0.5, (i % 5) / 5.0}};
        if (step.pill) state.pill = FrameState::Pill{2, "fast-forward", 0.8};
        state.clock = int(i);
        state.caption = FrameState::Caption{int(i % 2), int(i % 3), 1};
        state.cameraScale = step.cameraScale;
        state.titleOpacity = step.title;
        state.endOpacity = step.end;

        std::vector<raster::IntRect> bands;
        const Compositor::FinishedArea takeBand = [&](const raster::IntRect& band) {
            // A band is whole when it is handed over: nothing paints it again in this frame.
            for (const raster::IntRect& earlier : bands) EXPECT_TRUE(earlier.intersected(band).isEmpty());
            bands.push_back(band);
        };
        const std::vector<raster::IntRect> changed = compositor.frameUpdate(
            source, sourceChanged, state, &camera, kept, painted, banded ? takeBand : Compositor::FinishedArea{});
        const raster::Image expected = compositor.frame(source, state, &camera);
        ASSERT_FALSE(changed.empty());
        long changedPixels = 0;
        for (const raster::IntRect& area : changed) {
            EXPECT_EQ(area.intersected(whole), area);
            EXPECT_EQ(area.x % 2 + area.y % 2, 0);
            EXPECT_TRUE(area.width % 2 == 0 || area.right() == whole.width);
            EXPECT_TRUE(area.height % 2 == 0 || area.bottom() == whole.height);
            changedPixels += long(area.width) * area.height;
        }
        for (int y = 0; y < whole.height; ++y)
            for (int x = 0; x < whole.width; ++x) ASSERT_EQ(kept.at(x, y), expected.at(x, y)) << "at " << x << ", " << y;
        // Whole frames only where they are due: the first, the end card and the one after it.
        const bool wholeDue = i == 0 || step.end > 0 || steps[i - 1].end > 0;
        EXPECT_EQ(changed == std::vector<raster::IntRect>{whole}, wholeDue);
        // A still view with a small change in the source, clock and caption: a small part.
        if (i == 3) {
            EXPECT_LT(changedPixels, long(whole.width) * whole.height / 4);
        }
        if (banded) {
            for (const raster::IntRect& band : bands) {
                EXPECT_EQ(band.x % 2 + band.y % 2, 0);
                EXPECT_TRUE(std::any_of(changed.begin(), changed.end(),
                                        [&](const raster::IntRect& area) { return area.intersected(band) == band; }));
            }
            EXPECT_EQ(areaOf(bands), areaOf(changed));
            const bool tall = std::any_of(changed.begin(), changed.end(),
                                          [](const raster::IntRect& area) { return area.height > 64; });
            if (tall && step.end == 0) {
                EXPECT_GT(bands.size(), changed.size()) << "large areas come in bands";
            }
        }
    }
}

// Overlays laid again exactly as before (the same pictures at the same places and opacities)
// over a canvas whose window did not change are left as they are; one whose picture changed
// (the camera's next frame) or that moved is repainted, and the canvas stays whole.
TEST(CompositorUpdate, OverlaysLaidAgainExactlyAreLeftAsTheyAre) {
    const std::unique_ptr<Compositor> made = test::everyLayerCompositor();
    const Compositor& compositor = *made;
    const raster::Image cameraA = raster::solidImage({0.8, 0.6, 0.5}, {0, 0, 64, 48});
    const raster::Image cameraB = raster::solidImage({0.3, 0.6, 0.9}, {0, 0, 64, 48});
    const raster::Image source = screenWithSquareAt(30);
    const auto stateWith = [](int clock, double pillOpacity) {
        FrameState state(NRect::full());
        state.clock = clock;
        state.pill = FrameState::Pill{2, "fast-forward", pillOpacity};
        return state;
    };
    struct Step {
        FrameState state;
        const raster::Image* camera;
        bool pillRepainted, bubbleRepainted;
    };
    const Step steps[] = {
        {stateWith(1, 0.8), &cameraA, true, true},  // the first frame: everything
        {stateWith(1, 0.8), &cameraA, false, false}, // the same again: nothing of them
        {stateWith(1, 0.8), &cameraB, false, true},  // the camera's next frame
        {stateWith(1, 0.6), &cameraB, true, false},  // the pill fades
        {stateWith(2, 0.6), &cameraB, false, false}, // the clock ticks
    };
    raster::Bitmap kept;
    Compositor::Painted painted;
    std::optional<raster::IntRect> pillArea, bubbleArea;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(testing::Message() << "step " << i);
        const Step& step = steps[i];
        const std::vector<raster::IntRect> changed = compositor.frameUpdate(
            source, i == 0 ? std::nullopt : std::optional(std::vector<raster::IntRect>{}), step.state, step.camera, kept,
            painted);
        if (i == 0) {
            // Where the pill and the bubble are: the only overlays of that frame beside the clock.
            ASSERT_EQ(painted.overlays.size(), 3u);
            pillArea = painted.overlays[0].area;
            bubbleArea = painted.overlays[2].area;
        }
        const auto touches = [&](const raster::IntRect& area) {
            return std::any_of(changed.begin(), changed.end(),
                               [&](const raster::IntRect& rect) { return !rect.intersected(area).isEmpty(); });
        };
        EXPECT_EQ(touches(*pillArea), step.pillRepainted);
        EXPECT_EQ(touches(*bubbleArea), step.bubbleRepainted);
        const raster::Image expected = compositor.frame(source, step.state, step.camera);
        for (int y = 0; y < kept.height(); ++y)
            for (int x = 0; x < kept.width(); ++x) ASSERT_EQ(kept.at(x, y), expected.at(x, y)) << "at " << x << ", " << y;
    }
}

TEST(CompositorUpdate, KeptCanvasHoldsTheWholeFrameAfterEveryUpdate) {
    keepCanvasThroughSteps(false);
}

TEST(CompositorUpdate, TakingEachFinishedBandAtOnceGivesTheSameCanvas) {
    keepCanvasThroughSteps(true);
}

// A compositor made for a new look (another title, another backdrop) can take the memory of the
// one it replaced; a canvas that one painted must still be painted whole, not taken for its own.
TEST(CompositorUpdate, ACompositorInTheMemoryOfTheOneItReplacedPaintsTheCanvasWhole) {
    const Look look(Backdrop::standard(), std::nullopt, std::nullopt, 0, 0.08, 0.011, 0.62);
    const auto other = std::find_if(Backdrop::presets().begin(), Backdrop::presets().end(),
                                    [](const auto& preset) { return !(preset.second == Backdrop::standard()); });
    ASSERT_NE(other, Backdrop::presets().end());
    const Look otherLook(other->second, std::nullopt, std::nullopt, 0, 0.08, 0.011, 0.62);
    std::optional<Compositor> compositor;
    const auto make = [&](const Look& chosen, const std::string& title) {
        compositor.reset();
        compositor.emplace(OutputFormat::youtube, 16.0 / 9, chosen, Cards{title, "", "End", "", false}, 0.25,
                           std::nullopt, std::nullopt, PointerStyle{}, std::nullopt, raster::WorkerPool::shared(),
                           nullptr);
        return &*compositor;
    };
    const raster::Image source = screenWithSquareAt(30);
    FrameState state(NRect::full());
    state.titleOpacity = 1;
    raster::Bitmap kept;
    Compositor::Painted painted;
    const Compositor* first = make(look, "One");
    first->frameUpdate(source, std::nullopt, state, nullptr, kept, painted, {});
    const Compositor* second = make(otherLook, "Two");
    ASSERT_EQ(first, second) << "the optional keeps its storage";
    second->frameUpdate(source, std::vector<raster::IntRect>{}, state, nullptr, kept, painted, {});
    const raster::Image expected = second->frame(source, state, nullptr);
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) ASSERT_EQ(kept.at(x, y), expected.at(x, y)) << "at " << x << ", " << y;
}

} // namespace
} // namespace vi
