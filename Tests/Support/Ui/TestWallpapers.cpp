#include "Support/Ui/TestWallpapers.h"

#include "Support/TestOutput.h"
#include "VavodIdiriz/Inspector/WallpaperStore.h"

namespace vi::test {

ui::WallpaperSource thumbnailsOnly(const std::filesystem::path& folder) {
    ui::WallpaperSource source = ui::WallpaperSource::builtIn();
    source.fillCache = [](const std::string&) {};
    source.folder = folder;
    return source;
}

void useThumbnailsOnlyWallpapers() {
    static TempDir folder;
    ui::WallpaperStore::prepareShared(thumbnailsOnly(folder.path()));
}

} // namespace vi::test
