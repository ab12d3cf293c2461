// The compositor's static layers, its overlay cache and pictures for a person to look at.
#include "RecordCore/Composing/Compositor.h"
#include "RecordCore/Composing/CompositorShapes.h"

#include "CompositorProbe.h"
#include "Platform/Raster/ImageFile.h"
#include "Platform/Raster/Shapes.h"
#include "Support/SyntheticScreen.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace vi {
namespace {

using raster::Color;
using raster::Image;
using raster::Pixel;
using test::pixelAt;

// Two images match only when their extents agree and every row's first width times 4 bytes are
// byte-identical, so 4-byte pixels are compared exactly and any stride padding past the width is
// ignored.
bool sameImage(const Image& a, const Image& b) {
    if (a.extent() != b.extent()) return false;
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.row(y), b.row(y), std::size_t(a.width()) * 4) != 0) return false;
    }
    return true;
}

// Padding stays at 0.08 and corner radius at 0.011 in every look built here, and the backdrop is
// always the standard one; only the solid colour, blur, shadow and wallpaper path vary between
// calls.
Look lookOf(std::optional<ColorTriple> solid, double blur = 0, double shadow = 0,
            std::optional<std::filesystem::path> wallpaper = std::nullopt) {
    return Look(Backdrop::standard(), std::move(wallpaper), solid, blur, 0.08, 0.011, shadow);
}

// Built from stretched corners, the shape is the one drawn pixel by pixel.
TEST(CompositorLayers, StretchedRoundedRectangleMatchesTheDrawnOne) {
    // The cases cover fractional edges, a zero radius, a radius of 500 that is far larger than the
    // 80-tall rectangle, a 200 square with radius 100 (a full circle) and a thin 41-wide strip.
    struct Case {
        raster::RectF rect;
        double radius;
    };
    for (const Case& c : {Case{{273.07, 153.6, 1373.87, 772.8}, 21.12}, Case{{64.8, 150, 950.4, 1070.4}, 0},
                          Case{{10.5, 20.25, 300, 80}, 500}, Case{{0, 0, 200, 200}, 100}, Case{{3.3, 4.7, 41, 400}, 7.5}}) {
        const Image expected = raster::roundedRectangle(c.rect, c.radius, Color::gray(1, 0.6));
        // Equality is byte for byte, not within a tolerance; the message prints x, width and
        // radius so a failing case can be found among the five.
        EXPECT_TRUE(sameImage(stretchedRoundedRectangle(c.rect, c.radius, Color::gray(1, 0.6)), expected))
            << c.rect.x << " " << c.rect.width << " radius " << c.radius;
    }
}

// A compositor made with the one before a look edit takes the pictures made from inputs the
// edit left alone, and draws every layer exactly as one made from nothing.
TEST(CompositorLayers, ACompositorMadeAfterAnEditDrawsAsAFreshOne) {
    // The project switches on a solid colour, a title, an end title and captions in 9:16, so that
    // the backdrop and frame both carry as many layers as possible for the edits below to touch.
    Project project;
    project.wallpaperPreset = std::nullopt;
    project.solidColor = "#1E2A44";
    project.showTitle = true;
    project.title = "Title";
    project.endTitle = "End";
    project.showCaptions = true;
    project.format = "9:16"; // with the title in the band above the window, baked into the backdrop
    // The previous compositor is the one whose pictures may be taken over; nullptr builds
    // everything from nothing. Captions, a single two-word line, are passed only while the project
    // shows them.
    const auto compositorOf = [](const Project& p, const Compositor* previous) {
        std::optional<CaptionLook> captions;
        if (p.showCaptions) captions = CaptionLook{{{"one", "two"}}, p.captionStyle, p.captionSize, p.captionBottom};
        return std::make_unique<Compositor>(outputFormat(p), 16.0 / 9, Look(p), Cards::of(p), 0.25, std::nullopt,
                                            CameraStyle::of(p), PointerStyle::of(p), captions,
                                            raster::WorkerPool::shared(), previous);
    };
    const Image source = test::syntheticScreen(1920, 1080);
    const Image camera = raster::solidImage(Color{0.8, 0.5, 0.4}, {0, 0, 64, 48});
    // This state turns on the pointer, a ripple, both cards at part opacity, a scaled camera and a
    // caption, so frame() draws every layer that an edit could leave stale.
    FrameState state(NRect::centered(0.45, 0.5, 0.8, 0.8));
    state.pointer = FrameState::Pointer{0.4, 0.5, 1};
    state.ripples = {{0.45, 0.5, 0.3}};
    state.titleOpacity = 0.6;
    state.endOpacity = 0.5;
    state.cameraScale = 0.9;
    state.caption = FrameState::Caption{0, 1, 1};
    // Built once from the unedited project; every case below borrows from this same compositor,
    // not from the previous case's.
    const auto before = compositorOf(project, nullptr);

    struct Case {
        const char* edit;
        std::function<void(Project&)> change;
    };
    // Each case changes one input of the look; "nothing" checks that taking everything over from
    // an identical project still draws the same.
    const Case cases[] = {
        {"nothing", [](Project&) {}},
        {"caption style", [](Project& p) { p.captionStyle = "boxed"; }}, // the backdrop is taken whole
        {"captions hidden", [](Project& p) { p.showCaptions = false; }},
        {"backdrop colour", [](Project& p) { p.solidColor = "#2A1E44"; }},
        {"light backdrop", [](Project& p) { p.solidColor = "#F0F0F0"; }}, // a softer shadow, a dark rim
        {"backdrop preset", [](Project& p) { p.solidColor = std::nullopt; }},
        {"shadow", [](Project& p) { p.shadow = 0.3; }},
        {"no shadow", [](Project& p) { p.shadow = 0; }},
        {"padding", [](Project& p) { p.padding = 0.12; }},
        {"corner radius", [](Project& p) { p.radius = 0.03; }},
        {"pointer", [](Project& p) { p.cursorStyle = "dot"; }},
        {"click effect", [](Project& p) { p.clickEffect = "ring"; }},
        {"title", [](Project& p) { p.title = "Another title"; }}, // the header title too
        {"end card", [](Project& p) { p.endTitle = "Bye"; }},
        {"camera corner", [](Project& p) { p.cameraCorner = "tl"; }},
        {"camera hidden", [](Project& p) { p.cameraShow = false; }},
        {"format", [](Project& p) { p.format = "16:9"; }},
    };
    // For each edit the compositor built with reuse and one built fresh must give the same
    // backdrop and the same full frame from the same source, state and camera.
    for (const Case& c : cases) {
        Project edited = project;
        c.change(edited);
        const auto reused = compositorOf(edited, before.get());
        const auto fresh = compositorOf(edited, nullptr);
        EXPECT_TRUE(sameImage(reused->backdrop(), fresh->backdrop())) << c.edit;
        EXPECT_TRUE(sameImage(reused->frame(source, state, &camera), fresh->frame(source, state, &camera))) << c.edit;
    }
}

// The ground under the window (a wallpaper, a gradient whose glow follows the window) is lent
// to the next compositor only while what it is made of holds.
TEST(CompositorLayers, ACompositorAfterAGroundEditDrawsAsAFreshOne) {
    // The temporary directory holds the wallpaper file that is written twice below.
    const test::TempDir dir;
    // Writes a 320 by 180 PNG whose top half is `top` and whose bottom half is blue, always to the
    // same path.
    const auto writeWallpaper = [&](Color top) {
        raster::Bitmap halves(320, 180);
        raster::fillRect(halves, {0, 0, 320, 90}, top);
        raster::fillRect(halves, {0, 90, 320, 90}, Color{0, 0, 1});
        ASSERT_TRUE(raster::writePng(std::move(halves).freeze(), dir / "wall.png"));
    };
    writeWallpaper(Color{1, 0, 0});
    // No camera and no captions, so only the ground, window and pointer matter here.
    const auto compositorOf = [](const Project& p, const Compositor* previous) {
        return std::make_unique<Compositor>(outputFormat(p), 16.0 / 9, Look(p), Cards::of(p), 0.25, std::nullopt,
                                            std::nullopt, PointerStyle::of(p), std::nullopt,
                                            raster::WorkerPool::shared(), previous);
    };
    Project gradient;
    gradient.wallpaperPreset = std::nullopt;
    // The wallpaper start differs from the gradient start only by the file and a blur of 6.
    Project wallpaper = gradient;
    wallpaper.wallpaper = (dir / "wall.png").string();
    wallpaper.backgroundBlur = 6;

    struct Case {
        const char* edit;
        std::function<void(Project&)> change;
    };
    // These edits move or reshape the window (padding, radius, shadow) or change the blur, the
    // inputs whose change must stop a ground picture from being lent.
    const Case cases[] = {
        {"padding", [](Project& p) { p.padding = 0.14; }},
        {"blur", [](Project& p) { p.backgroundBlur = 14; }},
        {"no blur", [](Project& p) { p.backgroundBlur = 0; }},
        {"corner radius", [](Project& p) { p.radius = 0.04; }},
        {"shadow", [](Project& p) { p.shadow = 0.2; }},
        {"padding and blur", [](Project& p) {
             p.padding = 0.02;
             p.backgroundBlur = 3;
         }},
    };
    // Every edit is tried from both starts, each with its own unedited compositor to borrow from.
    for (const Project* start : {&gradient, &wallpaper}) {
        const auto before = compositorOf(*start, nullptr);
        for (const Case& c : cases) {
            Project edited = *start;
            c.change(edited);
            const auto reused = compositorOf(edited, before.get());
            const auto fresh = compositorOf(edited, nullptr);
            EXPECT_TRUE(sameImage(reused->backdrop(), fresh->backdrop())) << c.edit << (start == &gradient ? " on the gradient" : " on the wallpaper");
            // The lightness reading must also match, not only the backdrop pixels.
            EXPECT_EQ(reused->light(), fresh->light()) << c.edit;
        }
    }

    // The same wallpaper file written anew is read anew.
    const auto before = compositorOf(wallpaper, nullptr);
    // The file is rewritten green-topped and its modification time pushed 2 seconds later, so the
    // new write differs in time from the one seen earlier even if both writes fall in the same
    // clock tick.
    writeWallpaper(Color{0, 1, 0});
    std::filesystem::last_write_time(dir / "wall.png",
                                     std::filesystem::last_write_time(dir / "wall.png") + std::chrono::seconds(2));
    Project padded = wallpaper;
    padded.padding = 0.14;
    // With the padding edited, the compositor that borrowed from `before` must show the
    // green-topped file, exactly as a fresh one that reads it.
    EXPECT_TRUE(sameImage(compositorOf(padded, before.get())->backdrop(), compositorOf(padded, nullptr)->backdrop()));
}

TEST(CompositorLayers, ShadowBlurAndWallpaper) {
    const Image source = raster::solidImage(Color{0, 0.6, 0}, {0, 0, 640, 360});
    // A temporary youtube compositor at scale 0.5 with no cards, camera or captions; only its
    // backdrop is kept.
    auto backdropOf = [](const Look& look) {
        return Compositor(OutputFormat::youtube, 16.0 / 9, look, {}, 0.5, std::nullopt, std::nullopt, {}, std::nullopt)
            .backdrop();
    };
    const ColorTriple grey{0.5, 0.5, 0.5};
    // Below the window's bottom edge (bottom-left origin) at half scale.
    const raster::RectF w = test::expectedWindow(OutputFormat::youtube, 16.0 / 9, 0.08, 0.5);
    // On a grey backdrop the green channel 6 pixels below the window's bottom edge drops as the
    // shadow there darkens.
    auto below = [&](const Image& image) { return int(pixelAt(image, w.midX(), w.y - 6).g); };
    // A shadow of 0.01 leaves that pixel as with no shadow, while 0.62 darkens it by more than 30
    // levels.
    EXPECT_EQ(below(backdropOf(lookOf(grey, 0, 0.01))), below(backdropOf(lookOf(grey, 0, 0))));
    EXPECT_LT(below(backdropOf(lookOf(grey, 0, 0.62))), below(backdropOf(lookOf(grey, 0, 0))) - 30);

    // A wallpaper with a sharp edge in the middle fills the canvas, centred and upright.
    const test::TempDir dir;
    // Image rows run top-down, so the first fill is the picture's top half (red) and the second
    // its bottom half (blue).
    raster::Bitmap halves(400, 100);
    raster::fillRect(halves, {0, 0, 400, 50}, Color{1, 0, 0});
    raster::fillRect(halves, {0, 50, 400, 50}, Color{0, 0, 1});
    ASSERT_TRUE(raster::writePng(std::move(halves).freeze(), dir / "halves.png"));
    const Image sharp = backdropOf(lookOf(std::nullopt, 0, 0, dir / "halves.png"));
    // The probes sit 10 pixels either side of y 270, which the test treats as the canvas's middle
    // row at this scale; in bottom-left coordinates the lower one must see blue and the upper one
    // red, showing the wallpaper is not flipped.
    EXPECT_GT(pixelAt(sharp, 10, 270 - 10).b, 200); // lower half: blue
    EXPECT_GT(pixelAt(sharp, 10, 270 + 10).r, 200); // upper half: red
    // A blur of 0.5 must leave the wallpaper byte-identical to no blur.
    EXPECT_TRUE(sameImage(backdropOf(lookOf(std::nullopt, 0.5, 0, dir / "halves.png")), sharp));
    // A blur of 0.51 times 20, that is 10.2, must spread enough blue across the edge that the
    // pixel just above it reads blue above 40.
    const Image blurred = backdropOf(lookOf(std::nullopt, 0.51 * 20, 0, dir / "halves.png"));
    EXPECT_GT(pixelAt(blurred, 10, 271).b, 40); // the edge is soft

    // A wallpaper that does not load gives the solid colour, and lightness is measured.
    const Compositor missing(OutputFormat::youtube, 16.0 / 9, lookOf(ColorTriple{1, 1, 1}, 0, 0, dir / "none.png"), {},
                             0.5, std::nullopt, std::nullopt, {}, std::nullopt);
    // With the wallpaper file absent, the white solid colour fills the backdrop; (5, 5) is in
    // image coordinates and must be opaque white.
    EXPECT_EQ(missing.backdrop().at(5, 5), (Pixel{255, 255, 255, 255}));
    // White counts as light; the near-black 0.1 grey below does not.
    EXPECT_TRUE(missing.light());
    const Compositor dark(OutputFormat::youtube, 16.0 / 9, lookOf(ColorTriple{0.1, 0.1, 0.1}, 0, 0, dir / "none.png"),
                          {}, 0.5, std::nullopt, std::nullopt, {}, std::nullopt);
    EXPECT_FALSE(dark.light());
}

// A header title is drawn in the band of the tall formats and pushes a top bubble below it; in
// 16:9 there is no band.
TEST(CompositorLayers, HeaderBandAndBubbleInset) {
    // Cards with only a title and the last flag set, so that a header title is asked for.
    const Cards header{"Demo", "", "", "", true};
    // A circular bubble in the top-right corner, the corner a header band would push down.
    const CameraStyle top{"circle", 0.24, "tr", true, false};
    for (const OutputFormat format : {OutputFormat::shorts, OutputFormat::youtube}) {
        const Compositor with(format, 16.0 / 9, lookOf(ColorTriple{0, 0, 0.3}), header, 1, std::nullopt, top, {}, std::nullopt);
        const Compositor without(format, 16.0 / 9, lookOf(ColorTriple{0, 0, 0.3}), {}, 1, std::nullopt, top, {}, std::nullopt);
        const double band = format.headerHeight();
        // The bubble's y, with the origin at the bottom, is lower by exactly the band's height
        // when the header is shown; in 16:9 the band and the difference are both 0.
        EXPECT_DOUBLE_EQ(without.bubble()->place.rect.y - with.bubble()->place.rect.y, band);
        const raster::IntRect bandArea{0, 0, with.width(), int(band)};
        // With a band height of 0 the band area is empty and holds no white; otherwise white title
        // ink must appear in it. The height is truncated to whole pixels.
        EXPECT_EQ(test::boundsOf(with.backdrop(), test::whiteish, bandArea).isEmpty(), band == 0);
        // Without cards no white ink appears in the band, whatever its height.
        EXPECT_TRUE(test::boundsOf(without.backdrop(), test::whiteish, bandArea).isEmpty());
    }
}

TEST(CompositorLayers, FaintPointerIsNotDrawn) {
    const Compositor compositor(OutputFormat::youtube, 16.0 / 9, lookOf(ColorTriple{0, 0, 1}), {}, 0.5, std::nullopt,
                                std::nullopt, {}, std::nullopt);
    const Image source = raster::solidImage(Color{0, 0.6, 0}, {0, 0, 640, 360});
    // The frame with no pointer at all, against which the faint pointers are compared.
    const Image bare = compositor.frame(source, FrameState(NRect::full()), nullptr);
    FrameState state(NRect::full());
    state.pointer = FrameState::Pointer{0.5, 0.5, 0.01};
    // An opacity of 0.01 leaves the frame identical to one without a pointer, while 0.011 changes
    // it, so the cut-off lies between the two.
    EXPECT_TRUE(sameImage(compositor.frame(source, state, nullptr), bare));
    state.pointer->opacity = 0.011;
    EXPECT_FALSE(sameImage(compositor.frame(source, state, nullptr), bare));
}

// The cache holds a line's image per marked word only in the highlight style, and is emptied
// wholesale past its bound; a key made after that is still drawn right.
TEST(CompositorLayers, OverlayCache) {
    const Image source = raster::solidImage(Color{0, 0.6, 0}, {0, 0, 64, 36});
    // Square format at scale 0.1 keeps the frames small; each style gets its own compositor and
    // cache.
    for (const char* style : {"highlight", "bold"}) {
        const Compositor compositor(OutputFormat::square, 1, lookOf(ColorTriple{0, 0, 0}), {}, 0.1, std::nullopt,
                                    std::nullopt, {}, CaptionLook{{{"one", "two"}}, style, 0.045, 0.08});
        // Word 0, then 1, then 0 again: the repeat must hit the cache rather than add an entry.
        for (int word : {0, 1, 0}) {
            FrameState state(NRect::full());
            state.caption = FrameState::Caption{0, word, 1};
            compositor.frame(source, state, nullptr);
        }
        // Highlight stores one line image per marked word, giving 2 entries for words 0 and 1;
        // bold draws the same line whatever the word, so a single entry serves all three frames.
        EXPECT_EQ(compositor.cachedOverlays(), std::string(style) == "highlight" ? 2u : 1u) << style;
    }

    const Compositor compositor(OutputFormat::square, 1, lookOf(ColorTriple{0, 0, 0}), {}, 0.1, std::nullopt,
                                std::nullopt, {}, std::nullopt);
    FrameState state(NRect::full());
    // Clock values 0 through overlayCacheLimit are overlayCacheLimit + 1 distinct keys, each
    // adding one entry.
    for (int second = 0; second <= int(Compositor::overlayCacheLimit); ++second) {
        state.clock = second;
        compositor.frame(source, state, nullptr);
    }
    // Holding limit + 1 entries has not yet emptied the cache.
    EXPECT_EQ(compositor.cachedOverlays(), Compositor::overlayCacheLimit + 1);
    // A new clock key past the bound empties the whole cache before it is stored, leaving only
    // itself.
    state.clock = 99999;
    const Image after = compositor.frame(source, state, nullptr);
    EXPECT_EQ(compositor.cachedOverlays(), 1u);
    const Compositor fresh(OutputFormat::square, 1, lookOf(ColorTriple{0, 0, 0}), {}, 0.1, std::nullopt, std::nullopt,
                           {}, std::nullopt);
    // The frame drawn right after the cache was emptied must equal a fresh compositor's frame for
    // the same clock.
    EXPECT_TRUE(sameImage(after, fresh.frame(source, state, nullptr)));
}

// Nonsense from a damaged project or a broken view draws what it can and never fails.
TEST(CompositorLayers, DegenerateInputs) {
    const Compositor compositor(OutputFormat::youtube, 16.0 / 9, lookOf(ColorTriple{0, 0, 1}), {}, 0.25, std::nullopt,
                                CameraStyle{}, {}, std::nullopt);
    // An odd-sized source and a 7 by 3 camera frame, far from any canvas or bubble shape.
    const Image source = raster::solidImage(Color{0, 0.6, 0}, {0, 0, 33, 17});
    const Image camera = raster::solidImage(Color{1, 0, 0}, {0, 0, 7, 3});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The view has a NaN x and zero width.
    FrameState state(NRect{nan, 0, 0, 1});
    state.pointer = FrameState::Pointer{0.5, 0.5, 1};
    state.pointerScale = 1e12;
    state.ripples = {{0.5, 0.5, 0.2}, {nan, nan, nan}};
    state.cameraScale = -1;
    state.caption = FrameState::Caption{7, 3, 1};
    const Image frame = compositor.frame(source, state, &camera);
    // Whatever the state, the frame still covers the full canvas.
    EXPECT_EQ(frame.extent(), (raster::IntRect{0, 0, compositor.width(), compositor.height()}));
    // An empty source image also yields a frame of the full canvas extent.
    EXPECT_EQ(compositor.frame(Image(), FrameState(NRect::full()), nullptr).extent(), frame.extent());
}

// Composed frames written for a person to look at: each format with a different background,
// a zoomed view, and the title and end cards.
TEST(CompositorLayers, PicturesToLookAt) {
    const Image screen = test::syntheticScreen(1920, 1080);
    const Image camera = test::syntheticCameraFrame(640, 480);
    const CaptionLook captions{{{"Now", "the", "editor", "speeds", "up", "waits"}}, "highlight", 0.045, 0.08};
    struct Picture {
        const char* name;
        OutputFormat format;
        const char* backdrop;
        NRect view;
        double title, end;
        const char* corner;
    };
    // Views are fractions of the source; several are zoomed in, with heights worked out from the
    // 1920 by 1080 source and window sizes, and the last two turn the title and end cards fully
    // on.
    const Picture pictures[] = {
        {"16x9", OutputFormat::youtube, "night", NRect::full(), 0, 0, "br"},
        {"4x5", OutputFormat::x, "aurora", {0.05, 0, 0.9, 0.9 * 1920 / 1080 * 1070.4 / 950.4 * 1080 / 1920}, 0, 0, "bl"},
        {"9x16", OutputFormat::shorts, "sunrise", {0.2, 0.05, 0.42, 0.42 * 1380 / 950.4 * 1920 / 1080}, 0, 0, "tr"},
        {"1x1", OutputFormat::square, "snow", {0.1, 0, 0.7, 0.7 * 16 / 9 * 0.9}, 0, 0, "br"},
        {"16x9-zoomed", OutputFormat::youtube, "ocean", {0.1, 0.15, 0.5, 0.5}, 0, 0, "br"},
        {"16x9-title-card", OutputFormat::youtube, "ember", NRect::full(), 1, 0, "br"},
        {"16x9-end-card", OutputFormat::youtube, "graphite", NRect::full(), 0, 1, "br"},
    };
    for (const Picture& p : pictures) {
        const Backdrop backdrop = Backdrop::presets().at(p.backdrop);
        const Look look(backdrop, std::nullopt, std::nullopt, 0, 0.08, 0.011, 0.62);
        // The last card flag is set for every format except youtube, so the header title shows in
        // the tall and square formats.
        const Cards cards{"Shipping the compositor", "a ten-minute session", "Thanks for watching", "example.org",
                          p.format != OutputFormat::youtube};
        const Compositor compositor(p.format, 16.0 / 9, look, cards, 1, std::nullopt,
                                    CameraStyle{"circle", 0.24, p.corner, true, false}, {}, captions);
        FrameState state(p.view);
        // The pointer sits 45% across and 40% down the view, with a ripple at the same place at
        // progress 0.35.
        state.pointer = FrameState::Pointer{p.view.x + p.view.w * 0.45, p.view.y + p.view.h * 0.4, 1};
        state.ripples = {{state.pointer->x, state.pointer->y, 0.35}};
        state.pill = FrameState::Pill{8, "skipping 2:14 of waiting", 1};
        state.clock = 754;
        state.caption = FrameState::Caption{0, 2, 1};
        state.titleOpacity = p.title;
        state.endOpacity = p.end;
        // The camera bubble is drawn at 0.8 for views narrower than 0.6 of the source, and at full
        // size otherwise.
        state.cameraScale = p.view.w < 0.6 ? 0.8 : 1;
        const Image frame = compositor.frame(screen, state, &camera);
        ASSERT_EQ(frame.width(), compositor.width());
        // Each frame goes to the test output directory as compositor-<name>.png for a person to
        // inspect; nothing here compares the pictures.
        const auto file = test::outputDirectory() / ("compositor-" + std::string(p.name) + ".png");
        EXPECT_TRUE(raster::writePng(frame, file)) << file;
    }
}

} // namespace
} // namespace vi
