// An update of a 300 MB release (2,000 files, half of them compressible) served by the loopback
// server: the engine's whole cycle (feed, download with the size and signature checked as the
// bytes arrive, unpacking with every check, flushing the file system) against, in the same run,
// a bare curl transfer to a file plus a bare libarchive extraction and a flush of the file
// system. Target: engine / bare <= 1.25 (the checks ride on moving the bytes). Then the install
// at quit (renames, the link switch and the folder flushes) against bare renames without any
// flush. Target: the install under 100 ms, so a quit feels immediate.
#include "Platform/Updates/ReleaseArchive.h"
#include "Platform/Updates/UpdateEngine.h"
#include "Platform/Desktop/ReadFile.h"
#include "Support/LoopbackHttpServer.h"
#include "Support/TestOutput.h"
#include "Support/UpdateFixtures.h"
#include "Support/UpdateRecorder.h"

#include <QCoreApplication>
#include <archive.h>
#include <archive_entry.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <thread>

#include <sys/resource.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace vi::platform::updates;
using Clock = std::chrono::steady_clock;

// The release holds this many data files sharing kTreeBytes evenly, so each file is 300,000,000 /
// 2,000 = 150,000 bytes.
constexpr int kFiles = 2000;
constexpr std::size_t kTreeBytes = 300'000'000;
constexpr int kRounds = 3;
constexpr double kRatioTarget = 1.25;
constexpr double kInstallTargetMs = 100;
constexpr int kEngineNiceness = 10; // the engine's work thread runs this much nicer

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double median(std::vector<double> values) {
    // nth_element puts the middle value in place without a full sort; with kRounds = 3 it picks
    // index 1, e.g. {3.4, 2.9, 3.1} gives 3.1.
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// syncfs flushes the whole file system that holds the folder, not only the folder itself, so both
// rounds pay for every write still pending there.
void syncFileSystemOf(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ::syncfs(fd);
    ::close(fd);
}

// bin/vavod-idiriz, Resources/info.json and kFiles data files: even ones text-like, odd ones noise.
void makeTree(const fs::path& tree) {
    fs::create_directories(tree / "bin");
    fs::create_directories(tree / "Resources" / "data");
    std::ofstream(tree / "bin" / "vavod-idiriz", std::ios::binary) << vi::test::fakeProgram();
    fs::permissions(tree / "bin" / "vavod-idiriz", fs::perms(0755));
    std::ofstream(tree / "Resources" / "info.json") << vi::test::releaseInfo("110", "1.1");
    // A fixed seed makes every run build the same noise, so archive sizes and timings compare
    // across runs.
    std::mt19937_64 random(7);
    // One buffer is reused for every file; both branches overwrite all of it, since 150,000 is a
    // multiple of 8 (18,750 words).
    std::string bytes(kTreeBytes / kFiles, '\0');
    for (int index = 0; index < kFiles; ++index) {
        if (index % 2 == 0) {
            for (std::size_t at = 0; at < bytes.size(); ++at) {
                // Even files repeat a short letter pattern that compresses well; e.g. for index 0,
                // byte 0 is 'a' and byte 1 is 'h'.
                bytes[at] = static_cast<char>('a' + (at * 7 + at / 13 + index) % 26);
            }
        } else {
            for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) {
                const std::uint64_t word = random();
                std::memcpy(bytes.data() + at, &word, 8);
            }
        }
        std::ofstream(tree / "Resources" / "data" / ("file" + std::to_string(index) + ".bin"), std::ios::binary) << bytes;
    }
}

// libcurl write callback: it returns the bytes written (items times size), and a short count makes
// curl abort the transfer.
std::size_t toFile(char* data, std::size_t size, std::size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

// A plain transfer to a file, a plain extraction and a flush: what any installer must do.
double bareRound(const std::string& url, const fs::path& work) {
    fs::create_directories(work / "out");
    // Timing starts after the output folder exists, so only the transfer, extraction and flush are
    // measured.
    const auto start = Clock::now();
    std::FILE* file = std::fopen((work / "download").c_str(), "wb");
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, toFile);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, file);
    curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    std::fclose(file);

    archive* reader = archive_read_new();
    // Only tar filtered through zstd is read, the format the .tar.zst archive is named for.
    archive_read_support_format_tar(reader);
    archive_read_support_filter_zstd(reader);
    archive_read_open_filename(reader, (work / "download").c_str(), 64 * 1024);
    archive* writer = archive_write_disk_new();
    // ARCHIVE_EXTRACT_PERM keeps each entry's mode bits, such as the program's 0755.
    archive_write_disk_set_options(writer, ARCHIVE_EXTRACT_PERM);
    archive_entry* entry = nullptr;
    while (archive_read_next_header(reader, &entry) == ARCHIVE_OK) {
        // Each entry's path is rewritten under work/out, so extraction lands in this round's
        // folder and not the current directory.
        archive_entry_set_pathname(entry, (work / "out" / archive_entry_pathname(entry)).c_str());
        archive_write_header(writer, entry);
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        // Copies the entry's data blocks at their offsets until the entry ends.
        while (archive_read_data_block(reader, &block, &size, &offset) == ARCHIVE_OK) {
            archive_write_data_block(writer, block, size, offset);
        }
    }
    archive_write_free(writer);
    archive_read_free(reader);
    // The flush is inside the timed span, matching the engine's cycle, which also flushes.
    syncFileSystemOf(work / "out");
    return secondsSince(start);
}

double engineRound(const vi::test::LoopbackHttpServer& server, const KeyPair& keys, InstallLayout& layout) {
    // Each round starts from a fresh install of version 100, so the feed's 110 is always an
    // update.
    vi::test::makeInstallTree(layout.root(), "100", "1.0");
    MemoryUpdateSettings settings;
    // With automatic checks off, only the cycle driven below runs.
    settings.setBool(automaticChecksKey, false);
    const UpdateEngineConfig config = vi::test::loopbackEngineConfig(layout.root(), server.url("/feed.json"), keys.publicKey);
    vi::test::Recorder recorder;
    UpdateEngine engine(config, settings, &recorder, &recorder);
    engine.start();
    // Engine construction and start are left out of the timing; only the update cycle is measured.
    const auto start = Clock::now();
    vi::test::runUpdateCycle(engine, recorder, false);
    const double seconds = secondsSince(start);
    // The round counts only if the recorder's last line reports the update staged; otherwise the
    // program exits.
    if (recorder.lines.empty() || recorder.lines.back() != "staged: installs on quit") {
        std::fprintf(stderr, "the engine did not stage the update: %s\n",
                     recorder.lines.empty() ? "(nothing)" : recorder.lines.back().c_str());
        std::exit(1);
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    vi::test::TempDir dir;
    std::printf("making a %zu MB tree of %d files…\n", kTreeBytes / 1'000'000, kFiles);
    makeTree(dir / "tree");
    if (!packTree(dir / "tree", dir / "110.tar.zst")) {
        std::fprintf(stderr, "cannot pack the tree\n");
        return 1;
    }
    fs::remove_all(dir / "tree");
    // The whole archive is read into memory (up to 2^31 bytes) so the server answers from memory.
    const std::string archive = vi::platform::readWholeFile(dir / "110.tar.zst", 1ULL << 31).value();
    const auto installed = archiveContentBytes(dir / "110.tar.zst").value();
    std::printf("archive %.1f MB, unpacked %.1f MB\n", archive.size() / 1e6, installed / 1e6);

    const KeyPair keys = makeKeyPair();
    vi::test::LoopbackHttpServer server;
    server.set("/r/110.tar.zst", vi::test::LoopbackResponse::ok(archive));
    // The feed entry carries the archive's size, its unpacked size and a signature over its bytes,
    // which the engine checks as it downloads.
    const std::string feed = vi::test::feedJson(
        {{"110", "1.1", "r/110.tar.zst", archive.size(), installed, encodeBase64(sign(archive, keys.secretKey)), {}}});
    server.set("/feed.json", vi::test::LoopbackResponse::ok(feed));
    // The feed itself is signed too and served beside it.
    server.set("/feed.json.sig", vi::test::LoopbackResponse::ok(encodeBase64(sign(feed, keys.secretKey))));

    std::vector<double> bare;
    std::vector<double> ours;
    std::vector<double> installs;
    std::vector<double> renames;
    for (int round = 0; round < kRounds; ++round) {
        const fs::path work = dir / ("round" + std::to_string(round));
        // On a thread as nice as the engine's, so both compete alike with whatever else runs.
        std::thread baseline([&] {
            // Niceness is per thread on Linux, so raising it by kEngineNiceness over the current
            // value affects only this thread, and the join keeps it from overlapping the engine
            // round.
            const auto thread = static_cast<id_t>(::gettid());
            ::setpriority(PRIO_PROCESS, thread, ::getpriority(PRIO_PROCESS, thread) + kEngineNiceness);
            bare.push_back(bareRound(server.url("/r/110.tar.zst"), work / "bare"));
        });
        baseline.join();
        // The bare copy is deleted before the engine round, so both rounds start with the same
        // files on disk.
        fs::remove_all(work / "bare");

        InstallLayout layout(work / "app");
        ours.push_back(engineRound(server, keys, layout));
        auto start = Clock::now();
        // The install at quit is timed apart from the cycle that staged it.
        const StepResult result = installStaged(layout, "110");
        installs.push_back(secondsSince(start) * 1000);
        if (!result) {
            std::fprintf(stderr, "install failed: %s\n", result.error.c_str());
            return 1;
        }
        // The same moves without flushing anything.
        fs::rename(layout.versionFolder("110"), work / "moved");
        start = Clock::now();
        fs::rename(work / "moved", layout.versionFolder("111"));
        fs::create_directory_symlink("versions/111", layout.root() / "current.new");
        // Renaming the new link over the existing one replaces it in one step.
        fs::rename(layout.root() / "current.new", layout.current());
        renames.push_back(secondsSince(start) * 1000);
        // Each round's files are removed so the next round starts from an empty folder.
        fs::remove_all(work);
    }
    // Throughput is based on the compressed archive size, the bytes actually moved over the
    // loopback.
    const double megabytes = archive.size() / 1e6;
    const double bareSeconds = median(bare);
    const double oursSeconds = median(ours);
    std::printf("bare curl + extraction + syncfs: %.2f s (%.1f MB/s)\n", bareSeconds, megabytes / bareSeconds);
    std::printf("engine feed + download + verify + unpack + checks + syncfs: %.2f s (%.1f MB/s)\n", oursSeconds,
                megabytes / oursSeconds);
    // A ratio above 1 means the engine took longer than the bare transfer, extraction and flush.
    std::printf("ratio engine / bare: %.3f (target <= %.2f)\n", oursSeconds / bareSeconds, kRatioTarget);
    std::printf("install at quit: %.2f ms (target < %.0f ms); bare renames without flushing: %.2f ms\n",
                median(installs), kInstallTargetMs, median(renames));
    return 0;
}
