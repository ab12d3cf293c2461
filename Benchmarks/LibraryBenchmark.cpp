// The recordings library as the window lists it at launch and after every recording: 1,000
// recording folders (hard links of one small recording) listed by Library::recordings(),
// against a bare std::filesystem walk with one statx per entry in the same run. Targets: under
// 16.7 ms (one frame at 60 Hz) and at most twice the bare walk.
// And one thumbnail of a 1080p60 recording against a bare decode of the same frame with
// VideoTrackReader: the scaling and turning must not cost more than a third of the decode.
// And opening an hour-long video that has no "activity.json" in the editor a second time, against
// its first opening, which analysed it: the kept analysis must spare at least 95% of the time.
#include "Platform/Media/Asset.h"
#include "Platform/Media/VideoTrackReader.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Session/Library.h"

#include "Support/Editor/EditorLoading.h"
#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"

#include <QGuiApplication>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace vi;
namespace fs = std::filesystem;

constexpr int kFolders = 1000;
constexpr double kListingTargetMs = 16.7;
constexpr double kListingTargetRatio = 2;
constexpr double kThumbnailTargetRatio = 1.3;
constexpr int kListingRounds = 21;
constexpr int kThumbnailRounds = 9;
constexpr double kHourSeconds = 3600;
constexpr double kHourFramesPerSecond = 5;
constexpr double kReopenTargetRatio = 0.05;
// An hour's analysis takes about a minute; a slow machine gets more.
constexpr std::chrono::seconds kOpenLimit{600};

// Median of interleaved rounds: both sides see the same moments of a busy machine.
std::pair<double, double> medianMilliseconds(int rounds, const std::function<void()>& ours,
                                             const std::function<void()>& baseline) {
    std::vector<double> a, b;
    const auto time = [](const std::function<void()>& run) {
        const auto begin = std::chrono::steady_clock::now();
        run();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    };
    for (int i = 0; i < rounds; ++i) {
        a.push_back(time(ours));
        b.push_back(time(baseline));
    }
    std::nth_element(a.begin(), a.begin() + rounds / 2, a.end());
    std::nth_element(b.begin(), b.begin() + rounds / 2, b.end());
    return {a[rounds / 2], b[rounds / 2]};
}

std::size_t bareWalk(const fs::path& root) {
    std::size_t born = 0;
    for (const auto& entry : fs::directory_iterator(root)) {
        struct statx status {};
        if (statx(AT_FDCWD, entry.path().c_str(), AT_STATX_DONT_SYNC, STATX_BTIME, &status) == 0) {
            born += (status.stx_mask & STATX_BTIME) != 0;
        }
    }
    return born;
}

const char* verdict(bool met) { return met ? "met" : "NOT MET"; }

// Milliseconds until the editor model of `video` exists (its folder chosen in `library`); none
// when it does not load.
std::optional<double> openMilliseconds(const fs::path& video, const fs::path& library) {
    EditorModel::LoadRequest request;
    request.source = video;
    request.libraryRoot = library;
    request.environment.player.sound = false;
    const auto start = std::chrono::steady_clock::now();
    auto result = test::loadNow(std::move(request), kOpenLimit);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!result.model) {
        std::fprintf(stderr, "LibraryBenchmark: %s did not open: %s\n", video.c_str(), result.error.c_str());
        return std::nullopt;
    }
    test::release(std::move(result.model));
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    test::TempDir dir;

    const fs::path root = dir / "Vavod Idiriz";
    const auto small = test::makeRecording(dir / "small.mp4", test::RecordingSpec{});
    for (int i = 0; i < kFolders; ++i) {
        const fs::path folder = root / ("Recording 2025-03-03 at 14.05.09 " + std::to_string(i + 2));
        fs::create_directories(folder);
        fs::create_hard_link(small.path, folder / "recording.mp4");
    }
    std::size_t listed = 0, walked = 0;
    const auto [listing, walk] = medianMilliseconds(
        kListingRounds, [&] { listed = Library::recordings(root).size(); }, [&] { walked = bareWalk(root); });
    std::printf("library of %d recordings (%zu listed, %zu entries walked): recordings() %.2f ms, bare walk %.2f ms, "
                "ratio %.2f (targets < %.1f ms: %s, ratio <= %.1f: %s)\n",
                kFolders, listed, walked, listing, walk, listing / walk, kListingTargetMs,
                verdict(listing < kListingTargetMs), kListingTargetRatio, verdict(listing / walk <= kListingTargetRatio));

    test::RecordingSpec hd;
    hd.width = 1920;
    hd.height = 1080;
    hd.fps = 60;
    hd.duration = 2;
    hd.bitRate = 8'000'000;
    const auto big = test::makeRecording(dir / "hd.mp4", hd);
    int decodedWidth = 0;
    QSize thumbnailSize;
    const auto [thumbnail, decode] = medianMilliseconds(
        kThumbnailRounds, [&] { thumbnailSize = Library::thumbnail(big.path).value_or(QImage()).size(); },
        [&] {
            const media::Asset asset = media::Asset::open(big.path);
            media::VideoReaderOptions options;
            options.start = Library::thumbnailTime;
            media::VideoTrackReader reader(asset, options);
            decodedWidth = reader.next()->picture.width();
        });
    std::printf("thumbnail of a 1080p60 recording (%dx%d from %d wide): %.1f ms, bare decode of the frame %.1f ms, "
                "ratio %.2f (target <= %.1f: %s)\n",
                thumbnailSize.width(), thumbnailSize.height(), decodedWidth, thumbnail, decode, thumbnail / decode,
                kThumbnailTargetRatio, verdict(thumbnail / decode <= kThumbnailTargetRatio));

    // A screen recording of an hour opened as a file of its own: 1080p, the picture changing all
    // along and written five times a second (capture writes a frame only when the screen changed),
    // and no "activity.json" beside it.
    std::printf("making a one-hour 1080p video...\n");
    std::fflush(stdout);
    test::RecordingSpec hour;
    hour.width = 1920;
    hour.height = 1080;
    hour.fps = 60;
    hour.duration = kHourSeconds;
    hour.motionStart = 0;
    for (int frame = 0; frame < kHourSeconds * kHourFramesPerSecond; ++frame) {
        hour.frameTimes.push_back(frame / kHourFramesPerSecond);
    }
    fs::create_directories(dir / "Downloads");
    const auto hourVideo = test::makeRecording(dir / "Downloads" / "An hour.mp4", hour);
    const auto first = openMilliseconds(hourVideo.path, root);
    const auto second = first ? openMilliseconds(hourVideo.path, root) : std::nullopt;
    if (!second) return 1;
    std::printf("second opening of a one-hour video without activity.json: %.0f ms, first opening (analysed) %.0f ms, "
                "ratio %.3f (target <= %.2f: %s)\n",
                *second, *first, *second / *first, kReopenTargetRatio, verdict(*second / *first <= kReopenTargetRatio));
    return 0;
}
