// The recordings library as the window lists it at launch and after every recording: 1,000
// recording folders (hard links of one small recording) listed by Library::recordings(),
// against a bare std::filesystem walk with one statx per entry in the same run. Targets: under
// 16.7 ms (one frame at 60 Hz) and at most twice the bare walk.
// And one thumbnail of a 1080p60 recording against a bare decode of the same frame with
// VideoTrackReader: the scaling and turning must not cost more than a third of the decode.
#include "Platform/Media/Asset.h"
#include "Platform/Media/VideoTrackReader.h"
#include "RecordCore/Session/Library.h"

#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"

#include <QGuiApplication>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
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
    return 0;
}
