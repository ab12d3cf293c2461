#pragma once

#include "VavodIdiriz/Inspector/WallpaperSource.h"

#include <filesystem>

namespace vi::test {

// The real catalogue drawn at thumbnail size, kept in `folder`, with no full-size files made:
// the thumbnails look as they will, without seconds of drawing per wallpaper.
ui::WallpaperSource thumbnailsOnly(const std::filesystem::path& folder);

// Makes the process's shared wallpaper store work like that, in a folder of its own that
// lasts as long as the process. Call before anything shows a Background panel.
void useThumbnailsOnlyWallpapers();

} // namespace vi::test
