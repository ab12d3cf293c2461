/*
 * Exercises the on-disk wallpaper cache: Wallpapers::folder() under XDG_DATA_HOME, and
 * Wallpapers::url(id), which returns the path of id-v1.jpg, painting and writing the file first
 * when it is missing and the id is known. The fixture points XDG_DATA_HOME at a fresh temporary
 * folder for each test and restores the old value afterwards, so every test starts with an empty
 * cache. The tests cover unknown ids, two threads asking at once, reuse of a present file, and a
 * cancelled fill that must leave nothing behind.
 */
#include "RecordCore/Look/Wallpapers.h"

#include "Platform/Raster/ImageFile.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vi {
namespace {

using raster::Image;

class WallpaperCacheTests : public testing::Test {
protected:
    void SetUp() override {
        const char* previous = std::getenv("XDG_DATA_HOME");
        // Keeps the previous value, or nothing if it was unset, so TearDown can restore or unset
        // it.
        saved_ = previous != nullptr ? std::optional<std::string>(previous) : std::nullopt;
        setenv("XDG_DATA_HOME", dataHome_.path().c_str(), 1);
    }
    void TearDown() override {
        if (saved_) {
            setenv("XDG_DATA_HOME", saved_->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
    }
    // Gives bare file names, so tests can assert that no temporary file is left beside the cached
    // one.
    std::vector<std::filesystem::path> cachedFiles() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(Wallpapers::folder())) {
            files.push_back(entry.path().filename());
        }
        return files;
    }

    test::TempDir dataHome_;
    std::optional<std::string> saved_;
};

TEST_F(WallpaperCacheTests, FolderLivesInTheDataHome) {
    EXPECT_EQ(Wallpapers::folder(), dataHome_.path() / "Vavod Idiriz" / "Wallpapers");
    // The folder exists once it has been asked for, even before any wallpaper is written.
    EXPECT_TRUE(std::filesystem::is_directory(Wallpapers::folder()));
}

TEST_F(WallpaperCacheTests, UnknownIdsMakeNoFile) {
    // Path-like, empty and wrongly cased ids are all unknown and give no path.
    for (const char* id : {"nope", "Orbit", "../../escape", "orbit/../orbit", ""}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Wallpapers::url(id));
    }
    // Not even a file that happens to carry such a name is handed out.
    std::ofstream(Wallpapers::folder() / "planted-v1.jpg") << "not a wallpaper";
    // A file with the right name is not enough, because the id must be in the catalogue; the
    // planted file is left where it was.
    EXPECT_FALSE(Wallpapers::url("planted"));
    EXPECT_EQ(cachedFiles(), std::vector<std::filesystem::path>{"planted-v1.jpg"});
}

TEST_F(WallpaperCacheTests, ConcurrentCallersShareOneFullSizeFile) {
    // Two renders ask for the same missing wallpaper at once.
    std::optional<std::filesystem::path> first;
    std::optional<std::filesystem::path> second;
    std::thread one([&] { first = Wallpapers::url("eclipse"); });
    std::thread two([&] { second = Wallpapers::url("eclipse"); });
    one.join();
    two.join();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first, second);
    EXPECT_EQ(*first, Wallpapers::folder() / "eclipse-v1.jpg");
    // Both threads get the same path, and the folder holds only the finished file.
    EXPECT_EQ(cachedFiles(), std::vector<std::filesystem::path>{"eclipse-v1.jpg"}) << "one file, no temporaries";

    const auto written = std::filesystem::last_write_time(*first);
    EXPECT_EQ(Wallpapers::url("eclipse"), first);
    // A second call finds the file and does not rewrite it, so its write time is unchanged.
    EXPECT_EQ(std::filesystem::last_write_time(*first), written) << "a present file is used as it is";

    const std::optional<Image> decoded = raster::readImageFile(*first);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width(), Wallpapers::cachedWidth);
    EXPECT_EQ(decoded->height(), Wallpapers::cachedHeight);
}

TEST_F(WallpaperCacheTests, AFillGivenUpPartWayWritesNothing) {
    // The third question comes while the grain is laid, after the whole picture is painted.
    int asked = 0;
    // The cancel answers true from its third question on, so url gives up after exactly three
    // questions and writes nothing.
    EXPECT_FALSE(Wallpapers::url("eclipse", [&] { return ++asked >= 3; }));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(cachedFiles(), std::vector<std::filesystem::path>{}) << "no file, no temporary";

    // A cancel that never answers true lets the same id be painted and cached.
    const std::optional<std::filesystem::path> made = Wallpapers::url("eclipse", [] { return false; });
    ASSERT_TRUE(made.has_value()) << "the next ask makes it";
    EXPECT_EQ(cachedFiles(), std::vector<std::filesystem::path>{"eclipse-v1.jpg"});
}

} // namespace
} // namespace vi
