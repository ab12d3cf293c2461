/*
 * Tests Library's handling of a recordings root: which folders it lists and in what order, how it
 * maps a video path back to the recording the list holds, how it names and makes new folders, and
 * how it reads a thumbnail and duration from a video. Each test works in its own TempDir.
 * makeRecordingFolder builds the smallest folder that counts as a recording. The frame barcodes
 * written by makeRecording let frameIndexIn tell which frame a thumbnail shows.
 */
#include "RecordCore/Session/Library.h"

#include "Support/FrameBarcode.h"
#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <thread>

namespace vi {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Opening an ofstream makes or truncates the file. The default text keeps it from being empty.
void touch(const fs::path& file, const std::string& text = "x") { std::ofstream(file) << text; }

// A folder with a recording.mp4 is all a listing needs. Its birth time is the moment this call
// runs.
fs::path makeRecordingFolder(const fs::path& root, const std::string& name) {
    fs::create_directories(root / name);
    touch(root / name / "recording.mp4");
    return root / name;
}

// Reduces a listing to folder names, so its order can be compared as plain strings.
std::vector<std::string> names(const std::vector<Recording>& list) {
    std::vector<std::string> result;
    for (const Recording& recording : list) {
        result.push_back(recording.folder.filename().string());
    }
    return result;
}

TEST(LibraryTests, OnlyFoldersHoldingTheRecordingAreListedNewestFirst) {
    test::TempDir root;
    // A root that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(Library::recordings(root / "missing").empty());
    // Made in this order, so the birth times run the other way from the names. File times come
    // from the kernel's coarse clock, which moves in ticks of up to 10 ms: the folders are made
    // further apart than that, or two could share a birth time.
    for (const char* name : {"c", "b", "a"}) {
        makeRecordingFolder(root.path(), name);
        std::this_thread::sleep_for(25ms);
    }
    // A folder holding only the log, a plain file with a folder's name, and an empty folder all
    // stay out of the listing.
    fs::create_directories(root / "only input");
    touch(root / "only input/input.json");
    touch(root / "Recording 2025-03-03 at 14.05.09"); // a plain file with a folder's name
    fs::create_directories(root / "empty");
    EXPECT_EQ(names(Library::recordings(root.path())), (std::vector<std::string>{"a", "b", "c"}));

    // The recording makes "only input" listed. Its folder was made after "a", so by birth time it
    // is the newest and leads.
    touch(root / "only input/recording.mp4");
    const auto list = Library::recordings(root.path());
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.front().folder, root / "only input") << "made first, but dated by the folder's birth";
    EXPECT_EQ(list.front().video, root / "only input/recording.mp4");
    EXPECT_EQ(list.front().log(), root / "only input/input.json");
    // The last entry is "c", which has no input.json, so it has no log.
    EXPECT_EQ(list.back().log(), std::nullopt);
}

// A video file is a library recording only when it is the "recording.mp4" of a folder right under
// the root, however its path is written; that recording is the one the list holds.
TEST(LibraryTests, AVideoIsALibraryRecordingOnlyAsTheRecordingOfAFolderUnderTheRoot) {
    test::TempDir dir;
    const fs::path root = dir / "Videos" / "Vavod Idiriz";
    const fs::path folder = makeRecordingFolder(root, "Recording 2025-03-03 at 14.05.09");
    touch(folder / "Demo \u2013 YouTube.mp4");
    makeRecordingFolder(root / "Recording 2025-03-03 at 14.05.09", "nested");
    makeRecordingFolder(dir / "elsewhere", "Recording 2025-03-04 at 09.00.00");
    touch(root / "recording.mp4");
    // Links are made both into the library and out of it, so the cases below can reach one file
    // through several paths.
    fs::create_directory_symlink(dir / "elsewhere" / "Recording 2025-03-04 at 09.00.00", root / "Linked folder");
    fs::create_symlink(folder / "recording.mp4", dir / "shortcut.mp4");
    fs::create_directory_symlink(root, dir / "library link");
    fs::create_directories(dir / "cwd");
    const fs::path before = fs::current_path();
    // The relative case below depends on this directory: from dir/cwd, ".." leads back to dir.
    fs::current_path(dir / "cwd"); // relative paths start here
    // A shared_ptr that holds null still runs its deleter, so the old working directory comes back
    // at scope exit, even after an early ASSERT return.
    const std::shared_ptr<void> back(nullptr, [&](void*) { fs::current_path(before); });
    const auto listed = Library::recordings(root);
    // Cases are checked against the listed Recording, not a freshly built one, so found must equal
    // what the list holds.
    const auto entry = [&](const fs::path& f) { return *std::ranges::find(listed, f, &Recording::folder); };

    struct Case {
        const char* name;
        fs::path video;
        std::optional<fs::path> folder; // the library recording it is; none: not one
    };
    // Each case names a video by some path. folder is the library recording it resolves to, or
    // nullopt when recordingOf must find none.
    const Case cases[] = {
        {"its own path", folder / "recording.mp4", folder},
        {"a relative path", fs::path("..") / "Videos" / "Vavod Idiriz" / folder.filename() / "recording.mp4", folder},
        {"with dots", root / "." / folder.filename() / ".." / folder.filename() / "recording.mp4", folder},
        {"a link to it", dir / "shortcut.mp4", folder},
        {"through a link to the root", dir / "library link" / folder.filename() / "recording.mp4", folder},
        {"in a linked folder of the library", root / "Linked folder" / "recording.mp4", root / "Linked folder"},
        {"an export beside it", folder / "Demo \u2013 YouTube.mp4", std::nullopt},
        {"a folder inside a recording", folder / "nested" / "recording.mp4", std::nullopt},
        {"outside the library", dir / "elsewhere" / "Recording 2025-03-04 at 09.00.00" / "recording.mp4", std::nullopt},
        {"in the root itself", root / "recording.mp4", std::nullopt},
        {"a missing video", root / "Gone" / "recording.mp4", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = Library::recordingOf(root, c.video);
        ASSERT_EQ(found.has_value(), c.folder.has_value());
        if (found) {
            EXPECT_EQ(*found, entry(*c.folder)) << "not the recording the list holds";
        }
    }
}

// BirthTimes::ignored makes the order come from the name alone. Folders whose name holds no date
// sort as the distant past.
TEST(LibraryTests, WithoutBirthTimesTheNameDatesAFolderAndTiesKeepListingOrder) {
    test::TempDir root;
    makeRecordingFolder(root.path(), "Recording 2025-03-03 at 14.05.09");
    makeRecordingFolder(root.path(), "Recording 2025-03-03 at 14.05.09 2");
    makeRecordingFolder(root.path(), "Recording 2025-03-03 at 14.05.09 3");
    // "renamed by hand" has no date. The suffix " extra" on the 2026 name is not a counter, so
    // that folder is undated as well.
    makeRecordingFolder(root.path(), "Recording 2024-01-01 at 00.00.00");
    makeRecordingFolder(root.path(), "renamed by hand");
    makeRecordingFolder(root.path(), "Recording 2026-01-01 at 00.00.00 extra");

    // Equal dates, and no date at all (the distant past), keep the order the file system lists.
    std::vector<std::string> sameSecond;
    std::vector<std::string> undated;
    // The expected order is built from directory_iterator's own order, because the sort must keep
    // that order among ties.
    for (const auto& entry : fs::directory_iterator(root.path())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("Recording 2025")) {
            sameSecond.push_back(name);
        } else if (!name.starts_with("Recording 2024")) {
            undated.push_back(name);
        }
    }
    std::vector<std::string> expected = sameSecond;
    expected.push_back("Recording 2024-01-01 at 00.00.00");
    expected.insert(expected.end(), undated.begin(), undated.end());
    EXPECT_EQ(names(Library::recordings(root.path(), Library::BirthTimes::ignored)), expected);
}

TEST(LibraryTests, NewFoldersAreNamedAfterTheLocalTimeAndNeverReused) {
    test::TempDir home;
    const fs::path root = home / "Videos/Vavod Idiriz";
    // tm_mon counts from zero, so 2 is March. tm_isdst = -1 lets mktime decide daylight saving for
    // the local zone.
    std::tm local{};
    local.tm_year = 2025 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 3;
    local.tm_hour = 14;
    local.tm_min = 5;
    local.tm_sec = 9;
    local.tm_isdst = -1;
    const auto moment = std::chrono::system_clock::from_time_t(std::mktime(&local));

    const fs::path first = Library::newFolder(root, moment);
    EXPECT_EQ(first, root / "Recording 2025-03-03 at 14.05.09") << "the root is made as well";
    touch(first / "recording.mp4", "the first recording");
    // 300 ms later is still the same second, so the name takes the suffix " 2". The first folder
    // and its file are left alone.
    const fs::path second = Library::newFolder(root, moment + 300ms);
    EXPECT_EQ(second, root / "Recording 2025-03-03 at 14.05.09 2");
    EXPECT_TRUE(fs::is_empty(second));
    std::ifstream kept(first / "recording.mp4");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the first recording");
    // The same moment a third time skips both taken names and gets " 3".
    EXPECT_EQ(Library::newFolder(root, moment), root / "Recording 2025-03-03 at 14.05.09 3");

    // The number suffix is ignored when reading the date back. folderName and dateInFolderName
    // round-trip a whole second.
    EXPECT_EQ(Library::dateInFolderName("Recording 2025-03-03 at 14.05.09 2"), moment);
    EXPECT_EQ(Library::dateInFolderName(Library::folderName(moment)), moment);

    // No folder is handed out that was not made here: a root that cannot hold folders, or a
    // second whose every name is taken, fails instead of pointing into another recording.
    touch(home / "not a folder");
    // A root whose path is a plain file cannot hold folders. That surfaces as filesystem_error.
    EXPECT_THROW(Library::newFolder(home / "not a folder", moment), fs::filesystem_error);
    // With the three made above, every name from the bare one through " 1000" is now taken, so
    // newFolder must throw rather than hand out one of them.
    for (int number = 4; number <= 1000; ++number) fs::create_directory(root / (Library::folderName(moment) + " " + std::to_string(number)));
    EXPECT_THROW(Library::newFolder(root, moment), fs::filesystem_error);
    // The failed calls leave the first recording's contents as they were.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(std::ifstream(first / "recording.mp4").rdbuf()), {}), "the first recording");
}

// ARGB32 premultiplied is stored B, G, R, A on a little-endian machine, which is what
// ImageView::bgra reads. An image without a readable barcode gives -1.
int frameIndexIn(const QImage& image) {
    const QImage bgra = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return test::FrameBarcode::read(media::ImageView::bgra(bgra.constBits(), bgra.width(), bgra.height(),
                                                           static_cast<int>(bgra.bytesPerLine())))
        .value_or(-1);
}

// Mean of qGray over rows [top, bottom) across the full width. It is 0 for black and 255 for
// white.
double meanLightness(const QImage& image, int top, int bottom) {
    double sum = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            sum += qGray(image.pixel(x, y));
        }
    }
    return sum / ((bottom - top) * image.width());
}

TEST(LibraryTests, TheThumbnailIsTheFrameAtOneSecondUprightAndFitted) {
    test::TempDir dir;
    test::RecordingSpec spec; // 320×180 at 30 frames a second, 2 s
    const auto plain = test::makeRecording(dir / "plain.mp4", spec);
    // One second at 30 frames a second is frame index 30.
    const auto still = Library::thumbnail(plain.path);
    ASSERT_TRUE(still);
    EXPECT_EQ(still->size(), QSize(320, 180)) << "a picture that fits is not scaled";
    EXPECT_EQ(frameIndexIn(*still), 30);
    EXPECT_NEAR(Library::duration(plain.path), 2.0, 0.05);

    spec.duration = 0.5;
    const auto shorter = test::makeRecording(dir / "short.mp4", spec);
    // Half a second at 30 frames a second holds frames 0 to 14, so one second lies past the end
    // and the last frame stands in.
    const auto last = Library::thumbnail(shorter.path);
    ASSERT_TRUE(last);
    EXPECT_EQ(frameIndexIn(*last), 14) << "a shorter video shows its last frame";

    // Stored 320×180, shown turned a quarter clockwise: upright 180×320 fits as 113×200, and the
    // light window on the stored picture's right comes out at the bottom.
    spec.duration = 2;
    spec.rotation = 90;
    const auto turned = test::makeRecording(dir / "turned.mp4", spec);
    const auto upright = Library::thumbnail(turned.path);
    ASSERT_TRUE(upright);
    // 320×180 fits unscaled, but upright 180×320 is bound by a height of 200. 200 / 320 = 0.625,
    // and 180 × 0.625 = 112.5, which rounds to 113.
    EXPECT_EQ(upright->size(), QSize(113, 200));
    // Rows 120–180 and 0–60 are the lower and upper thirds of the 200-row image. The rotated light
    // window must make the lower one clearly lighter.
    EXPECT_GT(meanLightness(*upright, 120, 180), meanLightness(*upright, 0, 60) + 60);
    // Kept in the test output directory so the turned picture can be looked at.
    upright->save(QString::fromStdString((test::outputDirectory() / "library-thumbnail-turned.png").string()));
}

TEST(LibraryTests, ABrokenFileHasNoThumbnailAndNoDuration) {
    test::TempDir dir;
    touch(dir / "broken.mp4", "not a video at all");
    EXPECT_EQ(Library::thumbnail(dir / "broken.mp4"), std::nullopt);
    // Both a file that is not a video and a file that does not exist give a duration of 0.
    EXPECT_EQ(Library::duration(dir / "broken.mp4"), 0);
    EXPECT_EQ(Library::duration(dir / "missing.mp4"), 0);
}

} // namespace
} // namespace vi
