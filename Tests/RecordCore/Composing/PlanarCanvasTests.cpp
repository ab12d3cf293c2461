// The export composes the window straight into 4:2:0 planes; the preview composes in BGRA. The
// same frame made both ways and brought to 4:2:0 must agree within what the eye cannot tell
// apart (PSNR 45 dB on luma, 42 dB on chroma), for a source built to show any fault: a sharp
// one-pixel checkerboard (where a misplaced or mis-weighted luma tap shows at once) beside bars
// of fully saturated colours (where a chroma plane placed half a sample off, or a wrong matrix,
// shows), at a shrunk and at an enlarged, off-centre view, with overlays on the window and its
// rounded edge.
#include "CompositorProbe.h"

#include "Platform/Media/ColorConverter.h"
#include "Platform/Media/PixelBufferPool.h"
#include "Platform/Raster/ImageFile.h"
#include "RecordCore/Composing/PlanarCanvasStage.h"
#include "RecordCore/Editor/EditorFrameSink.h"
#include "Support/PlanePsnr.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <vector>

namespace vi {
namespace {

constexpr int kPlanarSourceWidth = 640, kPlanarSourceHeight = 360;
constexpr double kLumaFloor = 45, kChromaFloor = 42;

raster::Image checkerboardAndBars()
{
    return std::move(test::checkerboardAndBars(kPlanarSourceWidth, kPlanarSourceHeight)).freeze();
}

raster::Image toBgra(const media::PixelBuffer& yuv, media::ColorConverter& converter)
{
    media::PixelBuffer bgra = media::PixelBufferPool(media::PixelFormat::bgra, yuv.width(), yuv.height()).acquire();
    converter.convert(yuv.view(), bgra);
    return imageOfFrame(bgra);
}

TEST(PlanarCanvas, FramesMatchTheBgraCanvasBroughtTo420)
{
    const std::unique_ptr<Compositor> made = test::everyLayerCompositor();
    const Compositor& compositor = *made;
    media::ColorConverter converter(false);
    const media::PixelBuffer source = test::toYuv(checkerboardAndBars(), converter);
    // The BGRA path reads the source as the export did: decoded 4:2:0 converted to BGRA.
    const raster::Image sourceBgra = toBgra(source, converter);
    const raster::Image camera = raster::solidImage({0.8, 0.6, 0.5}, {0, 0, 64, 48});
    const PlanarBackdrop backdrop(compositor, media::ColorMatrix::bt709, media::ColorRange::limited);
    struct Case {
        const char* name;
        NRect view;
        bool overlays;
    };
    const Case cases[] = {
        {"whole view, shrunk", NRect::full(), false},
        {"zoomed off-centre, enlarged", NRect::centered(0.55, 0.45, 0.6, 0.6), false},
        {"zoomed with pointer, pill, caption and title card", NRect::centered(0.45, 0.5, 0.62, 0.62), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameState state(c.view);
        if (c.overlays) {
            state.pointer = FrameState::Pointer{0.52, 0.4, 1};
            state.ripples = {{0.5, 0.5, 0.3}};
            state.pill = FrameState::Pill{2, "fast-forward", 0.8};
            state.caption = FrameState::Caption{0, 1, 1};
            state.titleOpacity = 0.4;
        }
        const media::PixelBuffer expected = test::toYuv(compositor.frame(sourceBgra, state, &camera), converter);

        media::PixelBuffer canvas =
            media::PixelBufferPool(media::PixelFormat::yuv420p, expected.width(), expected.height()).acquire();
        raster::WorkerPool pool(1);
        PlanarScratch scratch(pool);
        const media::ImageView planes = source.view();
        PlanarCanvasStage stage(planes, canvas, backdrop, scratch);
        Compositor::Painted painted;
        compositor.frameUpdate(stage, std::nullopt, state, &camera, painted);

        if (c.overlays) {
            // For the eye: pointer, ripple, pill and caption edges drawn both ways.
            raster::writePng(toBgra(expected, converter), test::outputDirectory() / "planar-canvas-bgra.png");
            raster::writePng(toBgra(canvas, converter), test::outputDirectory() / "planar-canvas-planes.png");
        }
        EXPECT_GE(test::planePsnr(canvas, expected, 0), kLumaFloor);
        EXPECT_GE(test::planePsnr(canvas, expected, 1), kChromaFloor);
        EXPECT_GE(test::planePsnr(canvas, expected, 2), kChromaFloor);
    }
}

// While the view holds, a part repainted only for an overlay over the window (here the pointer
// moving, then leaving) is copied from the window's kept picture: frame by frame the kept
// canvas must hold exactly what a fresh canvas composed from nothing holds.
TEST(PlanarCanvas, AHeldViewRepaintedForOverlaysMatchesAFreshCanvas)
{
    const std::unique_ptr<Compositor> made = test::everyLayerCompositor();
    const Compositor& compositor = *made;
    media::ColorConverter converter(false);
    const media::PixelBuffer source = test::toYuv(checkerboardAndBars(), converter);
    const media::ImageView planes = source.view();
    const PlanarBackdrop backdrop(compositor, media::ColorMatrix::bt709, media::ColorRange::limited);
    const auto canvasOfSize = [&] {
        return media::PixelBufferPool(media::PixelFormat::yuv420p, compositor.width() & ~1, compositor.height() & ~1)
            .acquire();
    };
    raster::WorkerPool pool(1);
    PlanarScratch keptScratch(pool);
    media::PixelBuffer kept = canvasOfSize();
    Compositor::Painted painted;
    const std::optional<FrameState::Pointer> pointers[] = {FrameState::Pointer{0.3, 0.4, 1}, FrameState::Pointer{0.34, 0.42, 1},
                                                           FrameState::Pointer{0.6, 0.5, 1}, std::nullopt};
    bool first = true;
    for (const std::optional<FrameState::Pointer>& pointer : pointers) {
        FrameState state(NRect::centered(0.5, 0.5, 0.7, 0.7));
        state.pointer = pointer;
        // The source holds still: nothing of it changed since the frame before.
        const std::optional<std::vector<raster::IntRect>> unchanged =
            first ? std::nullopt : std::optional(std::vector<raster::IntRect>{});
        first = false;
        PlanarCanvasStage keptStage(planes, kept, backdrop, keptScratch);
        compositor.frameUpdate(keptStage, unchanged, state, nullptr, painted);

        media::PixelBuffer fresh = canvasOfSize();
        PlanarScratch freshScratch(pool);
        PlanarCanvasStage freshStage(planes, fresh, backdrop, freshScratch);
        Compositor::Painted nothing;
        compositor.frameUpdate(freshStage, std::nullopt, state, nullptr, nothing);
        for (int plane = 0; plane < 3; ++plane)
            EXPECT_EQ(test::planePsnr(kept, fresh, plane), test::kIdenticalPsnr) << "plane " << plane;
    }
}

} // namespace
} // namespace vi
