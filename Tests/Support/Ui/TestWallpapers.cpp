#include "Support/Ui/TestWallpapers.h"

#include "Support/GuiEvents.h"
#include "Support/TestOutput.h"
#include "VavodIdiriz/Inspector/WallpaperStore.h"

#include <chrono>

namespace vi::test {

namespace {

// Reading 18 small kept files takes a fraction of a second; this bound only turns a store that
// never finishes into a failure with a message, well inside the test's own time limit.
constexpr std::chrono::seconds thumbnailsLimit{120};

const std::filesystem::path& sharedFolder() {
    static TempDir folder;
    return folder.path();
}

} // namespace

ui::WallpaperSource thumbnailsOnly(const std::filesystem::path& folder) {
    ui::WallpaperSource source = ui::WallpaperSource::builtIn();
    source.fillCache = [](const std::string&) {};
    source.folder = folder;
    return source;
}

void useThumbnailsOnlyWallpapers() { ui::WallpaperStore::prepareShared(thumbnailsOnly(sharedFolder())); }

bool everyThumbnailLoaded() {
    useThumbnailsOnlyWallpapers();
    const ui::WallpaperSource source = thumbnailsOnly(sharedFolder());
    for (const std::string& id : source.ids) {
        if (source.readKept(id).isNull()) source.keep(id, source.draw(id));
    }
    ui::WallpaperStore& store = ui::WallpaperStore::shared();
    store.load();
    return spinUntil([&] { return store.thumbCount() == store.total(); }, thumbnailsLimit);
}

} // namespace vi::test
