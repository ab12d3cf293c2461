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

// The shared store as above, loaded with every thumbnail, for a view that must show them all:
// false when they are not all in by a bound far beyond what it takes. The thumbnails are drawn
// here, at the test's own priority, and kept where the store looks first, so the store's
// thread, which gives way to every other on a busy machine, only reads them.
bool everyThumbnailLoaded();

} // namespace vi::test
