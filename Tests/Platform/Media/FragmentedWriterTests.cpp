#include "MediaTestReading.h"
#include "Platform/Media/AssetWriter.h"
#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace vi::media {
namespace {

// Starts the writer child with its stdout on a pipe; returns its pid and the pipe's read end.
std::pair<pid_t, int> startChild(const std::filesystem::path& output, int readyAfter)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {-1, -1};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        const std::string frames = std::to_string(readyAfter);
        execl(VI_FRAGMENTED_WRITER_CHILD, VI_FRAGMENTED_WRITER_CHILD, output.c_str(), frames.c_str(), nullptr);
        _exit(127);
    }
    close(pipeEnds[1]);
    return {pid, pipeEnds[0]};
}

// Runs the writer child until it has handed `readyAfter` frames to the writer, then kills it;
// false when it ended before it was ready.
bool killWriterWhenReady(const std::filesystem::path& output, int readyAfter)
{
    const auto [pid, fromChild] = startChild(output, readyAfter);
    if (pid <= 0)
        return false;
    char line[16] = {};
    const ssize_t got = read(fromChild, line, sizeof line - 1);
    close(fromChild);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return got > 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

struct Box {
    std::string type;
    uint64_t offset = 0;
    uint64_t size = 0;
};

// A file's top-level boxes, in order; the last may run past the end of the file.
std::vector<Box> topLevelBoxSpans(const std::filesystem::path& path)
{
    std::vector<Box> boxes;
    std::ifstream in(path, std::ios::binary);
    const auto size = static_cast<uint64_t>(std::filesystem::file_size(path));
    for (uint64_t at = 0; at + 8 <= size;) {
        unsigned char header[16] = {};
        in.seekg(static_cast<std::streamoff>(at));
        in.read(reinterpret_cast<char*>(header), static_cast<std::streamsize>(std::min<uint64_t>(16, size - at)));
        uint64_t length = uint64_t(header[0]) << 24 | uint64_t(header[1]) << 16 | uint64_t(header[2]) << 8 | header[3];
        if (length == 1)
            for (int i = 8; i < 16; ++i)
                length = (i == 8 ? 0 : length << 8) | header[i];
        boxes.push_back({std::string(reinterpret_cast<const char*>(header + 4), 4), at, length});
        if (length < 8)
            break;
        at += length;
    }
    return boxes;
}

// The types of a file's top-level boxes, in order.
std::vector<std::string> topLevelBoxes(const std::filesystem::path& path)
{
    std::vector<std::string> types;
    for (const auto& box : topLevelBoxSpans(path))
        types.push_back(box.type);
    return types;
}

// The first `length` bytes of `source`, written to `target`.
void writeStart(const std::filesystem::path& source, uint64_t length, const std::filesystem::path& target)
{
    std::vector<char> bytes(length);
    std::ifstream(source, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(length));
    std::ofstream(target, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(length));
}

TEST(FragmentedWriter, AKilledWriterLeavesAPlayableFileUpToItsLastFragment)
{
    test::TempDir dir;
    const auto output = dir / "recording.mp4";
    constexpr int kReadyAfter = 90; // 3 s of media handed to the writer
    ASSERT_TRUE(killWriterWhenReady(output, kReadyAfter)) << "the writer child ended before it was ready";

    const Asset asset = Asset::open(output);
    ASSERT_TRUE(asset.hasVideo());
    ASSERT_TRUE(asset.hasAudio());
    EXPECT_DOUBLE_EQ(asset.videoTracks()[0].nominalFrameRate, 30);
    const auto frames = test::readAllFrames(asset);
    // Fragments hold at most half a second, the muxer waits a quarter of a second for the other
    // track, and the encoder keeps up to about half a second of frames in flight: all but the
    // last one and a half seconds handed over must be there, in order.
    ASSERT_GE(frames.size(), static_cast<size_t>(kReadyAfter - 45));
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].index, static_cast<int>(i));
        EXPECT_NEAR(frames[i].seconds, static_cast<double>(i) / 30, 0.001);
    }
    const auto sound = test::readAllSound(asset);
    EXPECT_GE(static_cast<double>(sound.frames()) / 48000, (kReadyAfter - 45) / 30.0);
    EXPECT_NEAR(test::measuredFrequency(sound, 0.1, 1.9), 440, 2);
}

// A full disk stops a recording anywhere in a fragment, within its header too: the file then
// opens with every frame of the fragments before that one.
TEST(FragmentedWriter, AFileCutOffWithinAFragmentOpensWithTheFragmentsBeforeIt)
{
    test::TempDir dir;
    const auto output = dir / "recording.mp4";
    ASSERT_TRUE(killWriterWhenReady(output, 60)) << "the writer child ended before it was ready";
    const auto fileSize = static_cast<uint64_t>(std::filesystem::file_size(output));
    const auto cut = dir / "cut.mp4";
    int fragmentsAfterTheFirst = 0;
    bool first = true;
    for (const auto& box : topLevelBoxSpans(output)) {
        if (box.type != "moof" || box.offset + box.size > fileSize)
            continue;
        if (std::exchange(first, false))
            continue; // before it, nothing to keep
        ++fragmentsAfterTheFirst;
        writeStart(output, box.offset, cut);
        const auto framesBefore = test::readAllFrames(Asset::open(cut)).size();
        ASSERT_GT(framesBefore, 0u);
        // Within the box's size and type, just past them, and within and at the end of its body.
        for (const uint64_t into : {uint64_t{1}, uint64_t{7}, uint64_t{8}, uint64_t{9}, box.size / 2, box.size - 1}) {
            SCOPED_TRACE("cut " + std::to_string(into) + " bytes into the fragment header at " + std::to_string(box.offset));
            writeStart(output, box.offset + into, cut);
            std::optional<Asset> asset;
            ASSERT_NO_THROW(asset.emplace(Asset::open(cut)));
            EXPECT_EQ(test::readAllFrames(*asset).size(), framesBefore);
        }
    }
    EXPECT_GE(fragmentsAfterTheFirst, 2);
}

TEST(FragmentedWriter, AFinishedFragmentedFileReadsLikeAnyOther)
{
    test::TempDir dir;
    test::RecordingSpec spec;
    spec.fragmented = true;
    spec.sounds = {test::SoundSpec::tone(440)};
    const auto made = test::makeRecording(dir / "recording.mp4", spec);
    const Asset asset = Asset::open(made.path);
    EXPECT_NEAR(asset.durationSeconds(), 2.0, 0.03);
    const auto frames = test::readAllFrames(asset);
    ASSERT_EQ(frames.size(), made.frameTimes.size());
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].index, static_cast<int>(i));
    // Finished, the fragments sit inside one media box with a complete index after it, so readers
    // open it as a plain MP4 instead of walking every fragment.
    EXPECT_EQ(topLevelBoxes(made.path), (std::vector<std::string>{"ftyp", "mdat", "moov"}));
}

} // namespace
} // namespace vi::media
