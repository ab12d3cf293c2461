// An export composes each frame on a canvas that one of its threads kept from the frame that
// thread made before, repainting only what can differ; which thread makes which frame changes
// from run to run. So a frame's pixels must not depend on the frame painted before it: painted
// over any other frame of a table (moving and holding views, a changing source, the camera
// bubble, captions, badges, the pointer at the window's rounded edge, title and end cards), it
// must come out exactly as painted alone, in the 4:2:0 planes the export composes in, with the
// source's changes found as the export finds them.
#include "CompositorProbe.h"

#include "Platform/Media/PixelBufferPool.h"
#include "Platform/Raster/Shapes.h"
#include "RecordCore/Composing/PlanarCanvasStage.h"
#include "RecordCore/Composing/SourceChanges.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace vi {
namespace {

constexpr int kSourceWidth = 640, kSourceHeight = 360;

// The checkerboard and bars, with saturated squares moved `shift` pixels right (one to a band of
// rows, at places that fall differently on the canvas, so that the areas changed between two
// screens end at many fractions of a canvas pixel) and, when `edgeLit`, strips along the right
// and top edges (beyond which the clamped edge feeds the window's samples).
media::PixelBuffer screen(int shift, bool edgeLit, media::ColorConverter& converter)
{
    raster::Bitmap picture = test::checkerboardAndBars(kSourceWidth, kSourceHeight);
    constexpr int kSquares = 8, kSide = 12;
    for (int k = 0; k < kSquares; ++k)
        raster::fillRect(picture, {36 + 71 * k + shift, 12 + 42 * k, kSide, kSide},
                         k % 2 == 0 ? raster::Color{0.1, 0.9, 0.2} : raster::Color{0.9, 0.1, 0.8});
    if (edgeLit) {
        raster::fillRect(picture, {kSourceWidth - 6, 0, 6, kSourceHeight}, {0.9, 0.1, 0.8});
        raster::fillRect(picture, {0, 0, kSourceWidth, 4}, {0.1, 0.8, 0.9});
    }
    return test::toYuv(std::move(picture).freeze(), converter);
}

raster::Image cameraPicture(double tint)
{
    raster::Bitmap picture(96, 64);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.at(x, y) = {std::uint8_t(x * 2), std::uint8_t(tint * 255), std::uint8_t(y * 3), 255};
    return std::move(picture).freeze();
}

struct Frame {
    std::string name;
    int source = 0;  // index into the sources
    int camera = -1; // index into the camera pictures; -1: none
    FrameState state;
};

media::PixelBuffer canvasFor(const Compositor& compositor, std::uint8_t fill)
{
    media::PixelBuffer canvas =
        media::PixelBufferPool(media::PixelFormat::yuv420p, compositor.width() & ~1, compositor.height() & ~1)
            .acquire();
    // Whatever a canvas held before must not show through.
    for (int plane = 0; plane < 3; ++plane) {
        const int rows = plane == 0 ? canvas.height() : canvas.height() / 2;
        for (int y = 0; y < rows; ++y)
            std::memset(canvas.data(plane) + std::ptrdiff_t(y) * canvas.stride(plane), fill + plane * 40,
                        std::size_t(canvas.stride(plane)));
    }
    return canvas;
}

// The first sample where two canvases differ, described; empty when they are equal.
std::string firstDifference(const media::PixelBuffer& a, const media::PixelBuffer& b)
{
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        for (int y = 0; y < a.height() >> shift; ++y)
            for (int x = 0; x < a.width() >> shift; ++x) {
                const int va = a.data(plane)[std::ptrdiff_t(y) * a.stride(plane) + x];
                const int vb = b.data(plane)[std::ptrdiff_t(y) * b.stride(plane) + x];
                if (va != vb)
                    return "plane " + std::to_string(plane) + " sample (" + std::to_string(x) + ", " +
                           std::to_string(y) + "): " + std::to_string(va) + " instead of " + std::to_string(vb);
            }
    }
    return {};
}

class FrameHistory : public ::testing::TestWithParam<double> {};

TEST_P(FrameHistory, AFramePaintedOverAnyOtherEqualsItPaintedAlone)
{
    const double scale = GetParam();
    const Look look(Backdrop::standard(), std::nullopt, std::nullopt, 0, 0.08, 0.011, 0.62);
    const Compositor compositor(OutputFormat::youtube, 16.0 / 9, look, Cards{"Title", "", "End", "", false}, scale,
                                std::nullopt, CameraStyle{}, PointerStyle{},
                                CaptionLook{{{"one", "two", "three"}, {"four", "five"}}, "highlight", 0.045, 0.08});
    const raster::IntRect window =
        CompositorGeometry::toRaster(compositor.window(), compositor.height()).enclosingPixels();
    const bool oddEdges = ((window.x | window.y | window.right() | window.bottom()) & 1) != 0;
    ASSERT_EQ(oddEdges, scale != 0.25) << "the window's edges at scale " << scale;
    media::ColorConverter converter(false);
    const std::vector<media::PixelBuffer> sources = {screen(0, false, converter), screen(7, false, converter),
                                                     screen(7, true, converter), screen(30, true, converter)};
    const std::vector<raster::Image> cameras = {cameraPicture(0.2), cameraPicture(0.7)};
    const PlanarBackdrop backdrop(compositor, media::ColorMatrix::bt709, media::ColorRange::limited);

    const NRect zoomed = NRect::centered(0.5, 0.5, 0.6, 0.6);
    const auto state = [](NRect view, auto&& fill) {
        FrameState made(view);
        fill(made);
        return made;
    };
    const std::vector<Frame> frames = {
        {"title over the whole view", 0, 0, state(NRect::full(), [](FrameState& s) {
             s.titleOpacity = 0.8;
             s.clock = 1;
             s.caption = FrameState::Caption{0, 0, 1};
         })},
        {"the squares moved; pointer on the rounded corner", 1, 0, state(NRect::full(), [](FrameState& s) {
             s.pointer = FrameState::Pointer{0.995, 0.99, 1};
             s.ripples = {{0.01, 0.02, 0.4}};
             s.clock = 1;
             s.caption = FrameState::Caption{0, 1, 1};
         })},
        {"the same with nothing over the window", 1, -1, state(NRect::full(), [](FrameState&) {})},
        {"the edge lit; pill and the camera's next frame", 2, 1, state(NRect::full(), [](FrameState& s) {
             s.pill = FrameState::Pill{4, "waiting 0:12", 0.8};
             s.clock = 2;
             s.caption = FrameState::Caption{1, 0, 0.6};
         })},
        {"zoomed in, bubble shrunk", 1, 1, state(zoomed, [](FrameState& s) {
             s.pointer = FrameState::Pointer{0.4, 0.45, 0.7};
             s.cameraScale = 0.8;
             s.caption = FrameState::Caption{1, 1, 1};
         })},
        {"the zoom held; the squares moved back", 0, 1, state(zoomed, [](FrameState& s) {
             s.pointer = FrameState::Pointer{0.42, 0.45, 0.7};
             s.cameraScale = 0.8;
             s.caption = FrameState::Caption{1, 1, 1};
         })},
        {"the zoom held; the squares far off, the pill fading", 3, 0, state(zoomed, [](FrameState& s) {
             s.pill = FrameState::Pill{4, "waiting 0:12", 0.4};
             s.cameraScale = 0.85;
             s.clock = 3;
         })},
        // Its lower edge sits on the window's: the window's upper part shows the clamped top edge.
        {"a view wider than the window at the top-right corner", 1, -1,
         state(NRect{0.4, 0, 0.6, 0.36}, [](FrameState& s) { s.clock = 4; })},
        {"the same view, the edges lit", 2, -1, state(NRect{0.4, 0, 0.6, 0.36}, [](FrameState& s) { s.clock = 4; })},
        {"panning", 3, 0, state(NRect::centered(0.53, 0.47, 0.6, 0.6), [](FrameState& s) { s.clock = 3; })},
        {"the end card", 2, -1, state(zoomed, [](FrameState& s) { s.endOpacity = 0.5; })},
        {"the title fading, no camera", 2, -1, state(NRect::full(), [](FrameState& s) {
             s.titleOpacity = 0.3;
             s.caption = FrameState::Caption{0, 2, 1};
         })},
    };

    raster::WorkerPool pool(1);
    const auto paint = [&](const Frame& frame, const media::PixelBuffer& canvas, PlanarScratch& scratch,
                           Compositor::Painted& painted, const std::optional<std::vector<raster::IntRect>>& changes,
                           bool banded) {
        const media::ImageView planes = sources[std::size_t(frame.source)].view();
        PlanarCanvasStage stage(planes, canvas, backdrop, scratch);
        const raster::Image* camera = frame.camera >= 0 ? &cameras[std::size_t(frame.camera)] : nullptr;
        compositor.frameUpdate(stage, changes, frame.state, camera, painted,
                               banded ? [](const raster::IntRect&) {} : Compositor::FinishedArea{});
    };
    const auto alone = [&](const Frame& frame, std::uint8_t fill) {
        media::PixelBuffer canvas = canvasFor(compositor, fill);
        PlanarScratch scratch(pool);
        Compositor::Painted painted;
        paint(frame, canvas, scratch, painted, std::nullopt, false);
        return canvas;
    };

    for (const Frame& after : frames) {
        SCOPED_TRACE(after.name);
        const media::PixelBuffer expected = alone(after, 0);
        ASSERT_EQ(firstDifference(alone(after, 200), expected), "") << "painted alone over another canvas";
        for (const Frame& before : frames) {
            if (&before == &after)
                continue;
            SCOPED_TRACE("after " + before.name);
            media::PixelBuffer canvas = canvasFor(compositor, 90);
            PlanarScratch scratch(pool);
            Compositor::Painted painted;
            paint(before, canvas, scratch, painted, std::nullopt, false);
            // As the export does: the sources compared only while the view holds.
            std::optional<std::vector<raster::IntRect>> changes;
            if (Compositor::showsPaintedView(painted, after.state))
                changes = sourceChanges(sources[std::size_t(before.source)], sources[std::size_t(after.source)]);
            paint(after, canvas, scratch, painted, changes, true);
            EXPECT_EQ(firstDifference(canvas, expected), "");
        }
    }
}

// A quarter of 1080p; and a scale whose window has odd edges, where 4:2:0 blocks straddle them.
INSTANTIATE_TEST_SUITE_P(Scales, FrameHistory, ::testing::Values(0.25, 0.3),
                         [](const ::testing::TestParamInfo<double>& scale) {
                             return scale.param == 0.25 ? std::string("quarter") : std::string("oddEdges");
                         });

} // namespace
} // namespace vi
