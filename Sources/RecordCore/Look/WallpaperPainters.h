#pragma once

// The recipes of the built-in wallpapers, used by Wallpapers::render. Each painter draws a
// fresh canvas of the given size (truncated to whole pixels) from the generator's draws in a
// fixed order, and returns none only when the canvas cannot be made. Those that take seconds at
// full size also ask `cancelled` between their layers and give none once it answers true.

#include "Platform/Raster/Color.h"
#include "Platform/Raster/Image.h"
#include "RecordCore/Look/Seeded.h"
#include "RecordCore/Look/Wallpapers.h"

#include <array>
#include <optional>
#include <vector>

namespace vi::WallpaperPainters {

using raster::Color;

std::optional<raster::Image> orbit(double width, double height, Seeded& rng, bool dawn,
                                   const Wallpapers::Cancelled& cancelled);
std::optional<raster::Image> eclipse(double width, double height, Seeded& rng);

enum class PeaksVariant { dusk, dawn, fjord };
std::optional<raster::Image> peaks(double width, double height, Seeded& rng, PeaksVariant variant);
std::optional<raster::Image> dunes(double width, double height, Seeded& rng);

struct WavesPalette {
    Color sky;
    std::array<Color, 5> bands;
};
std::optional<raster::Image> waves(double width, double height, Seeded& rng, const WavesPalette& palette,
                                   const Wallpapers::Cancelled& cancelled);

struct MeshPalette {
    Color background;
    std::vector<Color> blobs;
};
std::optional<raster::Image> mesh(double width, double height, Seeded& rng, const MeshPalette& palette,
                                  const Wallpapers::Cancelled& cancelled);

} // namespace vi::WallpaperPainters
