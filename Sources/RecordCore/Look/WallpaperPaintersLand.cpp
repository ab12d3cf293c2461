// The landscape wallpapers: layered mountain ridges under a glowing sky, and desert dunes.
#include "RecordCore/Look/WallpaperPainters.h"

#include "Platform/Raster/PainterGradients.h"
#include "Platform/Raster/QtColor.h"
#include "RecordCore/Look/WallpaperCanvas.h"
#include "RecordCore/Look/Wallpapers.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vi::WallpaperPainters {

namespace {

// Colours and star count for one peaks variant; a star count of 0 skips the star field in peaks.
struct PeaksLook {
    Color sky1, sky2, sky3; // top to horizon
    int stars;
    Color glow;
    Color nearLayer; // the back ridge, lightened by distance
    Color farLayer;  // the front ridge
    Color haze;
};

// Returns a reference to a function-local static, so the result stays valid after the call; a
// value outside the three cases falls through to dusk.
const PeaksLook& peaksLook(PeaksVariant variant) {
    static const PeaksLook dusk{{0.10, 0.08, 0.22}, {0.55, 0.25, 0.45}, {1.0, 0.62, 0.42},  900,
                                {1.0, 0.85, 0.6},   {0.62, 0.38, 0.55}, {0.07, 0.05, 0.14}, {0.772, 0.476, 0.498}};
    static const PeaksLook dawn{{0.32, 0.45, 0.78}, {0.78, 0.66, 0.85}, {1.0, 0.82, 0.74},  0,
                                {1.0, 0.95, 0.85},  {0.72, 0.70, 0.88}, {0.16, 0.20, 0.38}, {0.832, 0.748, 0.824}};
    static const PeaksLook fjord{{0.02, 0.06, 0.12}, {0.06, 0.22, 0.30}, {0.30, 0.62, 0.62}, 900,
                                 {0.85, 0.95, 1.0},  {0.20, 0.45, 0.50}, {0.01, 0.04, 0.07}, {0.24, 0.518, 0.548}};
    switch (variant) {
    case PeaksVariant::dusk: return dusk;
    case PeaksVariant::dawn: return dawn;
    case PeaksVariant::fjord: return fjord;
    }
    return dusk;
}

// Ridge points are this many pixels apart, so wider canvases get more points (and draws).
constexpr int kRidgeSpacing = 6;
// With six layers, t in peaks runs 0, 0.2, 0.4, 0.6, 0.8 and 1.
constexpr int kRidgeLayers = 6;
// Each halving of the step in ridge multiplies the random offset by this, so the offsets go 1,
// 0.55, 0.3025, and so on.
constexpr double kRidgeRoughness = 0.55;
// Dune crests are sampled this many pixels apart.
constexpr int kDuneSpacing = 8;

} // namespace

// Draws sky, stars, glow and sun, then six ridges, each over the last. The rng is read in that
// order (stars, glow position, then one ridge per layer), so any change to counts or order changes
// the whole picture for every id that uses it.
std::optional<raster::Image> peaks(double width, double height, Seeded& rng, PeaksVariant variant) {
    const PeaksLook& look = peaksLook(variant);
    return wallpaper::paintCanvas(width, height, [&](QPainter& painter, double w, double h) {
        const std::vector<raster::GradientStop> sky = {{0, look.sky3}, {0.55, look.sky2}, {1, look.sky1}};
        // Puts sky3 at y = 0.35 h and sky1 at y = h; Extend::both covers the band outside that
        // span.
        raster::drawLinearGradient(painter, {0, 0.35 * h}, {0, h}, wallpaper::ramp(sky, wallpaper::Extend::both));
        if (look.stars > 0) {
            wallpaper::starField(painter, rng, look.stars, w, h, 0.55 * h);
        }

        // The glow centre is drawn between 0.3 w and 0.7 w; a draw of 0.5 puts it at 0.5 w.
        const double gx = w * (0.3 + 0.4 * rng.next());
        const double gy = 0.47 * h;
        const std::vector<raster::GradientStop> glow = {{0, look.glow.withAlpha(0.75)}, {1, look.glow.withAlpha(0)}};
        raster::drawRadialGradient(painter, {gx, gy}, 0, 0.35 * w, wallpaper::ramp(glow, wallpaper::Extend::none));
        // A sun disc of diameter 0.09 h, centred on the glow.
        wallpaper::fillEllipse(painter, QRectF(gx - 0.045 * h, gy - 0.045 * h, 0.09 * h, 0.09 * h),
                               look.glow.withAlpha(0.95));

        // Points sit 6 px apart from x = 0, and the + 2 carries the last one past the right edge.
        // For w = 1920: 322 points, the last at x = 1926.
        const int points = int(w / kRidgeSpacing) + 2;
        for (int i = 0; i < kRidgeLayers; ++i) {
            // Layer 0 (t = 0) has base 0.52 h and amplitude 0.1 h in nearLayer; layer 5 (t = 1)
            // has base 0.16 h and amplitude 0.16 h in farLayer.
            const double t = i / double(kRidgeLayers - 1);
            // The 0.8 power moves the colour toward farLayer sooner: t = 0.2 gives a mix of about
            // 0.28.
            const Color colour = wallpaper::mix(look.nearLayer, look.farLayer, std::pow(t, 0.8));
            const double base = (0.52 - 0.36 * t) * h;
            const double amp = (0.1 + 0.06 * t) * h;

            std::vector<double> values = Wallpapers::ridge(points, rng, kRidgeRoughness);
            const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
            const double low = *lo;
            // Normalises the ridge to 0…1 so crests run from base to base + amp. The 0.0001 floor
            // keeps a flat ridge from dividing by zero.
            const double range = std::max(*hi - low, 0.0001);
            // The closed path runs from (0, 0) along the crest to (w, 0), so the fill covers
            // everything between the y = 0 edge and the crest.
            QPainterPath ridge(QPointF(0, 0));
            for (int k = 0; k < points; ++k) {
                ridge.lineTo(kRidgeSpacing * k, base + amp * (values[std::size_t(k)] - low) / range);
            }
            ridge.lineTo(w, 0);
            ridge.closeSubpath();
            painter.fillPath(ridge, raster::toQColor(colour));

            // Mist gathers in the valleys below each crest line.
            painter.save();
            // Clipping to the ridge keeps the haze inside this layer's shape.
            painter.setClipPath(ridge);
            // Haze is strongest on layer 0 (alpha 0.32) and fades to none on the last layer.
            const std::vector<raster::GradientStop> haze = {{0, look.haze.withAlpha(0)},
                                                            {1, look.haze.withAlpha(0.32 * (1 - t))}};
            // The gradient runs from transparent at base + 0.6 amp to full haze at base − 0.06 h.
            raster::drawLinearGradient(painter, {0, base + 0.6 * amp}, {0, base - 0.06 * h},
                                       wallpaper::ramp(haze, wallpaper::Extend::after));
            painter.restore();
        }
    });
}

// Draws sky and sun glow, then five dune bands. Each band reads three rng values in a fixed order:
// amplitude, frequency, phase.
std::optional<raster::Image> dunes(double width, double height, Seeded& rng) {
    return wallpaper::paintCanvas(width, height, [&](QPainter& painter, double w, double h) {
        const std::vector<Color> skyColours = {{0.98, 0.86, 0.68}, {0.95, 0.66, 0.52}, {0.55, 0.42, 0.62}};
        raster::drawLinearGradient(painter, {0, 0.45 * h}, {0, h},
                                   wallpaper::evenRamp(skyColours, wallpaper::Extend::before));
        const std::vector<raster::GradientStop> sun = {{0, {1.0, 0.95, 0.8, 0.9}}, {1, {1.0, 0.95, 0.8, 0.0}}};
        raster::drawRadialGradient(painter, {0.68 * w, 0.62 * h}, 0, 0.3 * w,
                                   wallpaper::ramp(sun, wallpaper::Extend::none));

        const std::vector<Color> sand = {
            {0.96, 0.72, 0.50}, {0.90, 0.58, 0.38}, {0.78, 0.44, 0.30}, {0.60, 0.30, 0.24}, {0.42, 0.20, 0.20}};
        const Color light{1.0, 0.95, 0.85};
        const Color shade{0.2, 0.1, 0.15};
        // Five bands, one per entry of sand; the loop bound and sand's size must match.
        for (int i = 0; i < 5; ++i) {
            const double amplitude = (0.05 + 0.05 * rng.next()) * h;
            const double frequency = 0.5 + 0.6 * rng.next();
            // 6.28 is about 2π, so the phase covers one full cycle.
            const double phase = 6.28 * rng.next();
            // Bases fall 0.1 h per band: 0.52 h, 0.42 h, 0.32 h, 0.22 h, 0.12 h.
            const double base = (0.52 - 0.1 * i) * h;

            QPainterPath dune(QPointF(0, 0));
            // Samples fall every 8 px; when w is not a multiple of 8, the last sample stops up to
            // 7 px short of w and the closing line to (w, 0) covers the gap.
            for (int x = 0; x <= w; x += kDuneSpacing) {
                // s runs from 0 at x = 0 to 2π·frequency at x = w, so a band shows 0.5 to 1.1
                // cycles of its main wave.
                const double s = 2 * std::numbers::pi * frequency * x / w;
                // A second wave at 2.3 times the rate and 0.3 of the amplitude breaks the
                // symmetry, so crests stay within base ± 1.3 amplitude.
                dune.lineTo(x,
                            base + amplitude * std::sin(phase + s) + 0.3 * amplitude * std::sin(2.3 * s + 1.7 * phase));
            }
            dune.lineTo(w, 0);
            dune.closeSubpath();

            painter.save();
            painter.setClipPath(dune);
            const Color c = sand[i];
            // The band shades from a 25% lightened sand colour at base + amplitude, through the
            // plain colour, to a 25% darkened one at base − 0.15 h.
            const std::vector<Color> shades = {wallpaper::mix(c, light, 0.25), c, wallpaper::mix(c, shade, 0.25)};
            raster::drawLinearGradient(painter, {0.5 * w, base + amplitude}, {0.5 * w, base - 0.15 * h},
                                       wallpaper::evenRamp(shades, wallpaper::Extend::both));
            painter.restore();
        }
    });
}

} // namespace vi::WallpaperPainters

namespace vi::Wallpapers {

// Midpoint displacement on n + 1 values, where n is the first power of two at or above count; the
// result is cut back to count. For count 5: n = 8, nine values, passes at steps 8, 4 and 2.
std::vector<double> ridge(int count, Seeded& rng, double roughness) {
    // Far beyond the widest canvas's ridge (a few thousand points); keeps the doubling finite.
    constexpr int kMostPoints = 1 << 20;
    // Capping count bounds the doubling below, so n cannot overflow an int.
    count = std::min(count, kMostPoints);
    // For count of 1 or less, n stays 1 and no pass runs; the resize below then keeps a[0] for
    // count 1, or nothing for count 0 or less.
    int n = 1;
    while (n < count) {
        n *= 2;
    }
    std::vector<double> a(std::size_t(n) + 1, 0.0);
    a[0] = rng.next();
    a[std::size_t(n)] = rng.next();
    double scale = 1.0;
    // Each pass fills the midpoints between known values: step 8 sets index 4, step 4 sets 2 and
    // 6, step 2 sets 1, 3, 5 and 7.
    for (int step = n; step > 1; step /= 2) {
        const int half = step / 2;
        for (int i = half; i < n; i += step) {
            const auto at = std::size_t(i);
            // The offset is 2r·scale − scale for a draw r, so r = 0.5 adds nothing.
            a[at] = (a[at - std::size_t(half)] + a[at + std::size_t(half)]) / 2 + (rng.next() * 2 * scale - scale);
        }
        scale *= roughness;
    }
    // std::max turns a negative count into an empty result.
    a.resize(std::size_t(std::max(0, count)));
    return a;
}

} // namespace vi::Wallpapers
