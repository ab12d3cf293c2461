// The finishing filters of the wallpapers: a Gaussian softening and film grain.
#include "RecordCore/Look/Wallpapers.h"

#include "Platform/Raster/Blend.h"
#include "Platform/Raster/Blur.h"
#include "Platform/Raster/ColorMatrix.h"
#include "Platform/Raster/Noise.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

namespace vi::Wallpapers {

namespace {
// One fixed noise field for every wallpaper, as a film stock has one grain: the pictures stay
// the same bytes on every run, and the grain of two wallpapers matches.
constexpr std::uint64_t kGrainSeed = 0x5EED0F11A7E5ULL;
// Rows of grain laid between two looks at a cancel: a tenth of a full-size wallpaper, so a
// quit waits for a small part of it.
constexpr int kGrainBandRows = 240;
} // namespace

raster::Image blur(const raster::Image& image, double sigma) { return blur(image, sigma, {}).value_or(image); }

std::optional<raster::Image> blur(const raster::Image& image, double sigma, const Cancelled& cancelled) {
    if (image.isNull() || !(sigma > 0) || !std::isfinite(sigma)) {
        return image;
    }
    try {
        return raster::gaussianBlur(image, sigma, raster::Edges::clamp, cancelled);
    } catch (const std::bad_alloc&) {
        return image;
    } catch (const std::length_error&) {
        return image;
    }
}

raster::Image grain(const raster::Image& image, double amount) {
    return grain(image, amount, {}).value_or(image);
}

std::optional<raster::Image> grain(const raster::Image& image, double amount, const Cancelled& cancelled) {
    if (image.isNull() || !(amount > 0) || !std::isfinite(amount)) {
        return image;
    }
    try {
        // Grey noise (every channel takes the noise's green) at the grain's strength...
        raster::ColorMatrix grey;
        grey.red = grey.green = grey.blue = {0, 1, 0, 0};
        grey.alpha = {0, 0, 0, amount};
        raster::Bitmap picture = raster::Bitmap::copyOf(image);
        const raster::IntRect whole = image.extent();
        // ...soft-light blended over the picture: it textures without shifting the tone. The
        // noise is keyed by position, so band after band lays the same grain as one pass.
        for (int top = whole.y; top < whole.bottom(); top += kGrainBandRows) {
            if (cancelled && cancelled()) {
                return std::nullopt;
            }
            const raster::IntRect band{whole.x, top, whole.width, std::min(kGrainBandRows, whole.bottom() - top)};
            raster::softLightBlend(picture, raster::applyColorMatrix(raster::noiseImage(band, kGrainSeed), grey));
        }
        return std::move(picture).freeze();
    } catch (const std::bad_alloc&) {
        return image;
    } catch (const std::length_error&) {
        return image;
    }
}

} // namespace vi::Wallpapers
