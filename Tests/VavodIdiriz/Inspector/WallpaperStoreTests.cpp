// The wallpaper store: one piece of work however often it is asked, thumbnails in catalogue
// order with a failing one left out, every full-size file asked for after them, and the
// thumbnail files kept between runs (reused, or drawn again when damaged).
#include "Support/BackgroundDrain.h"
#include "Support/GuiEvents.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TestOutput.h"
#include "RecordCore/Look/Wallpapers.h"
#include "VavodIdiriz/Inspector/WallpaperStore.h"

#include <QImageReader>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>

namespace vi::ui {
namespace {

constexpr int waitMs = 20000;

// A catalogue of 18 made-up wallpapers drawn as flat colours, counting what is asked of it.
struct Catalogue {
    std::vector<std::string> ids;
    std::mutex mutex;
    std::vector<std::string> drawn;
    std::vector<std::string> cached;
    std::string failing;
    // While set, drawing the wallpaper of this index waits for `release`.
    int holdAt = -1;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();

    Catalogue() {
        for (int i = 0; i < 18; ++i) {
            ids.push_back("paper-" + std::to_string(i));
        }
    }

    WallpaperSource source(const std::filesystem::path& folder = {}) {
        WallpaperSource source;
        source.ids = ids;
        source.folder = folder;
        source.draw = [this](const std::string& id) {
            {
                std::lock_guard lock(mutex);
                drawn.push_back(id);
            }
            if (holdAt >= 0 && id == ids[static_cast<std::size_t>(holdAt)]) {
                released.wait();
            }
            if (id == failing) {
                return QImage();
            }
            QImage image(WallpaperSource::thumbWidth, WallpaperSource::thumbHeight, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor::fromHsv(static_cast<int>(std::hash<std::string>{}(id) % 360), 200, 200));
            return image;
        };
        source.fillCache = [this](const std::string& id) {
            std::lock_guard lock(mutex);
            cached.push_back(id);
        };
        return source;
    }
    std::vector<std::string> drawnNow() {
        std::lock_guard lock(mutex);
        return drawn;
    }
};

bool finishes(const WallpaperStore& store) { return QTest::qWaitFor([&] { return store.finished(); }, waitMs); }

TEST(WallpaperStore, OneWorkForManyLoadsInOrderWithAFailureLeftOut) {
    Catalogue catalogue;
    catalogue.failing = catalogue.ids[5];
    WallpaperStore store(catalogue.source());
    QSignalSpy added(&store, &WallpaperStore::thumbAdded);
    EXPECT_FALSE(store.started());
    store.load();
    store.load();
    EXPECT_TRUE(store.started());
    ASSERT_TRUE(finishes(store));
    store.load();
    // Work a later load started would run on the shared workers, and what it drew would be in
    // once they are through with it.
    ASSERT_TRUE(test::backgroundWorkDone());
    test::deliverPosted();

    EXPECT_EQ(catalogue.drawnNow(), catalogue.ids) << "each drawn once, in order";
    EXPECT_EQ(catalogue.cached, catalogue.ids) << "every full-size file asked for, the failed one too";
    EXPECT_EQ(store.thumbCount(), 17);
    std::vector<std::string> order;
    for (const auto& signal : added) {
        order.push_back(signal[0].toString().toStdString());
    }
    std::vector<std::string> expected = catalogue.ids;
    expected.erase(expected.begin() + 5);
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(store.thumb(QString::fromStdString(catalogue.failing)).isNull());
    EXPECT_EQ(store.thumb(QStringLiteral("paper-0")).size(), QSize(288, 180));
}

TEST(WallpaperStore, AFirstRunSaysHowFarItIs) {
    Catalogue catalogue;
    catalogue.holdAt = 7;
    WallpaperStore store(catalogue.source());
    // Let go of the held drawing however the test ends, so the work can finish.
    bool released = false;
    const std::shared_ptr<void> letGo(nullptr, [&](void*) {
        if (!released) {
            catalogue.release.set_value();
        }
    });
    EXPECT_TRUE(store.progressText().isEmpty());
    store.load();
    EXPECT_TRUE(QTest::qWaitFor([&] { return store.thumbCount() == 7; }, waitMs));
    test::deliverPosted(); // what the work told before its seventh thumbnail
    EXPECT_EQ(store.progressText(), QStringLiteral("Preparing wallpapers… 7 of 18"));
    catalogue.release.set_value();
    released = true;
    ASSERT_TRUE(finishes(store));
    EXPECT_TRUE(store.progressText().isEmpty()) << "gone once the thumbnails are in";
}

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files.push_back(entry.path().filename());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(WallpaperStore, KeptThumbnailsAreReusedAndDamagedOnesDrawnAgain) {
    test::TempDir folder;
    {
        Catalogue first;
        WallpaperStore store(first.source(folder.path()));
        store.load();
        ASSERT_TRUE(finishes(store));
        EXPECT_EQ(first.drawnNow().size(), 18u);
    }
    const auto files = filesIn(folder.path());
    ASSERT_EQ(files.size(), 18u) << "one file each, no leftovers";
    EXPECT_EQ(files.front(), "paper-0-v1-thumb.png");

    // A later run reads them all and draws nothing, so it has no progress to tell.
    {
        Catalogue second;
        WallpaperStore store(second.source(folder.path()));
        QSignalSpy progress(&store, &WallpaperStore::progressChanged);
        store.load();
        ASSERT_TRUE(finishes(store));
        EXPECT_TRUE(second.drawnNow().empty());
        EXPECT_EQ(store.thumbCount(), 18);
        EXPECT_EQ(second.cached.size(), 18u) << "the full-size files are still asked for";
        for (const auto& signal : progress) {
            (void)signal;
            EXPECT_TRUE(store.progressText().isEmpty());
        }
    }

    // A file cut short and one of another size are drawn again and rewritten.
    const auto cut = folder / "paper-3-v1-thumb.png";
    const auto size = std::filesystem::file_size(cut);
    std::filesystem::resize_file(cut, size / 2);
    QImage small(100, 100, QImage::Format_ARGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(QString::fromStdString((folder / "paper-9-v1-thumb.png").string())));
    {
        Catalogue third;
        WallpaperStore store(third.source(folder.path()));
        store.load();
        ASSERT_TRUE(finishes(store));
        EXPECT_EQ(third.drawnNow(), (std::vector<std::string>{"paper-3", "paper-9"}));
        EXPECT_EQ(store.thumbCount(), 18);
    }
    for (const char* name : {"paper-3-v1-thumb.png", "paper-9-v1-thumb.png"}) {
        QImageReader reader(QString::fromStdString((folder / name).string()));
        EXPECT_EQ(reader.read().size(), QSize(288, 180)) << name;
    }
    EXPECT_EQ(filesIn(folder.path()).size(), 18u);
}

TEST(WallpaperStore, AQuitGivesUpTheFullSizeRenderUnderWayAndWritesNoPart) {
    // The real catalogue in an empty data folder: every thumbnail, then full-size files of
    // seconds each, in catalogue order.
    test::TempDir home;
    test::ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", home.path().string());
    // Shared with the work, not taken from this stack: if a wait below runs out, the test returns
    // while the fill may still be running and asking whether to stop.
    const auto quitting = std::make_shared<std::atomic<bool>>(false);
    WallpaperStore store(WallpaperSource::builtIn([quitting] { return quitting->load(); }));
    store.load();
    const std::filesystem::path folder = Wallpapers::folder();
    const auto fullSizeFiles = [&] {
        std::vector<std::filesystem::path> files;
        for (const auto& name : filesIn(folder)) {
            if (name.extension() == ".jpg") {
                files.push_back(name);
            }
        }
        return files;
    };
    // The first file is in: the second is being rendered.
    constexpr int fillWaitMs = 180000; // 18 thumbnails and a full-size render on a loaded sanitizer build
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fullSizeFiles().empty(); }, fillWaitMs));
    quitting->store(true);
    ASSERT_TRUE(finishes(store));

    const auto made = fullSizeFiles();
    // The render under way and every one after it are given up; a file is whole or absent.
    EXPECT_LT(made.size(), Wallpapers::all().size() - 1) << "the fill ran on after the quit";
    for (const auto& name : made) {
        EXPECT_NE(name.string().front(), '.') << "a part-written file was left: " << name;
    }
    EXPECT_EQ(store.thumbCount(), int(Wallpapers::all().size()));
}

} // namespace
} // namespace vi::ui
