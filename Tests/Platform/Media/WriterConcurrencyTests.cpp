/*
 * Checks AssetWriter under concurrent feeding and checks that the file's layout depends on the
 * media alone. One test feeds picture and sound from two threads while another thread releases
 * used pixel buffers. It then reads the file back for every frame in order and for a clean tone.
 * Another test writes the same frames and sound in four orders and compares the files byte for
 * byte. It then uses ffprobe, through packetsInFileOrder, to check that packets run in half-second
 * spans, with lower stream indices first within each span.
 */
#include "MediaTestReading.h"
#include "Platform/Desktop/ReadFile.h"
#include "Platform/Media/AssetWriter.h"
#include "Support/FrameBarcode.h"
#include "Support/SyntheticSound.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace vi::media {
namespace {

// The exporter and the recorders feed video and sound from different threads at once, and hand
// finished pictures to other threads, which release them while new ones are taken.
TEST(WriterConcurrency, VideoAndSoundFedFromTwoThreadsMakeOneGoodFile)
{
    test::TempDir dir;
    AssetWriter writer(dir / "both.mp4");
    const int video = writer.addVideoTrack({.width = 160, .height = 90, .expectedFrameRate = 30});
    const int sound = writer.addAudioTrack();
    writer.start();
    writer.startSession(MediaTime{});
    // 45 frames at 30 fps last 1.5 s; the sound matches with 45 chunks of 1600 samples at 48000
    // Hz, each 1/30 s.
    constexpr int kFrames = 45;

    std::thread videoFeeder([&] {
        std::vector<PixelBuffer> releasedElsewhere;
        std::thread releaser;
        for (int i = 0; i < kFrames; ++i) {
            PixelBuffer picture = writer.pixelBufferPool(video).acquire();
            std::fill_n(picture.data(0), picture.stride(0) * picture.height(), uint8_t{60});
            test::FrameBarcode::draw(picture, i);
            writer.appendVideo(video, picture, MediaTime{i, 30});
            // Pictures are kept after appending so they are released later, off this thread, while
            // the pool is still handing out new ones.
            releasedElsewhere.push_back(std::move(picture));
            if (releasedElsewhere.size() == 5) {
                // Only one releaser runs at a time: the previous batch's thread is joined before a
                // new one takes the next five pictures.
                if (releaser.joinable())
                    releaser.join();
                releaser = std::thread([batch = std::move(releasedElsewhere)]() mutable { batch.clear(); });
                // The moved-from vector is cleared so it is surely empty before it collects the
                // next batch.
                releasedElsewhere.clear();
            }
        }
        // 45 is a multiple of 5, so by now every picture has been handed to a releaser; joining
        // the last one leaves no thread running past this lambda.
        if (releaser.joinable())
            releaser.join();
    });
    std::thread soundFeeder([&] {
        std::vector<int16_t> samples(1600 * 2);
        for (int i = 0; i < kFrames; ++i) {
            // Chunk i starts at sample i × 1600, which is also its time in the 48000 timescale.
            test::synthesize(test::SoundSpec::tone(440), int64_t{i} * 1600, samples);
            writer.appendAudio(sound, samples, MediaTime{int64_t{i} * 1600, 48000});
        }
    });
    videoFeeder.join();
    soundFeeder.join();
    // The end time is 45/30 = 1.5 s, the end of the last frame.
    writer.finish(MediaTime{kFrames, 30});

    const Asset asset = Asset::open(dir / "both.mp4");
    const auto frames = test::readAllFrames(asset);
    ASSERT_EQ(frames.size(), static_cast<size_t>(kFrames));
    for (int i = 0; i < kFrames; ++i)
        EXPECT_EQ(frames[static_cast<size_t>(i)].index, i);
    EXPECT_NEAR(test::measuredFrequency(test::readAllSound(asset), 0.1, 1.4), 440, 2);
}

// Packets of a file, by their place in it: stream and decoding time.
struct PlacedPacket {
    // Byte offset of the packet in the file, the key the packets are sorted by.
    long position = 0;
    int stream = 0;
    double time = 0;
};

// Runs ffprobe on the file and parses each output line as stream index, decoding time and byte
// position. Lines that don't yield all three are skipped, and if the pipe can't be opened the list
// is empty. The result is sorted by byte position, so it reads in file order.
std::vector<PlacedPacket> packetsInFileOrder(const std::filesystem::path& file)
{
    const std::string command =
        "ffprobe -v error -show_entries packet=stream_index,dts_time,pos -of csv=p=0 '" + file.string() + "'";
    std::vector<PlacedPacket> packets;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[256];
        PlacedPacket packet;
        while (std::fgets(line, sizeof line, pipe)) // some lines only carry a packet's side data
            if (std::sscanf(line, "%d,%lf,%ld", &packet.stream, &packet.time, &packet.position) == 3)
                packets.push_back(packet);
        pclose(pipe);
    }
    std::sort(packets.begin(), packets.end(),
              [](const PlacedPacket& a, const PlacedPacket& b) { return a.position < b.position; });
    return packets;
}

// A file written whole is laid out by its media alone: the same frames and sound given in any
// order, whichever track runs ahead, make the same bytes, and in the file each half second of
// media (all of its picture, then all of its sound) comes before the next.
TEST(WriterLayout, TheSameMediaMakeTheSameFileWhateverOrderTheTracksAreFedIn)
{
    test::TempDir dir;
    constexpr int kFrames = 75, kSoundChunk = 1600; // 2.5 s at 30 fps; sound in 1/30 s pieces
    using Step = std::function<void(int)>;
    using Feed = std::function<void(const Step& frame, const Step& sound, const std::function<void()>& soundDone)>;
    // Writes name.mp4 with a 160x90 picture track and a sound track and returns its path. feed
    // decides the order of frames and sound pieces, and every file ends at 75/30 = 2.5 s.
    const auto write = [&](const std::string& name, const Feed& feed) {
        const std::filesystem::path path = dir / (name + ".mp4");
        AssetWriter writer(path);
        const int video = writer.addVideoTrack({.width = 160, .height = 90, .expectedFrameRate = 30});
        const int sound = writer.addAudioTrack();
        writer.start();
        writer.startSession(MediaTime{});
        std::vector<int16_t> samples(kSoundChunk * 2);
        const auto frame = [&](int i) {
            PixelBuffer picture = writer.pixelBufferPool(video).acquire();
            // Each frame's fill (40 + i) differs as well as its barcode, so a misplaced frame
            // changes the bytes.
            std::fill_n(picture.data(0), picture.stride(0) * picture.height(), uint8_t(40 + i));
            test::FrameBarcode::draw(picture, i);
            writer.appendVideo(video, picture, MediaTime{i, 30});
        };
        const auto soundPiece = [&](int i) {
            test::synthesize(test::SoundSpec::clicks(0.5), int64_t{i} * kSoundChunk, samples);
            writer.appendAudio(sound, samples, MediaTime{int64_t{i} * kSoundChunk, 48000});
        };
        // soundDone lets a feed close the sound track early; only the sound-first order calls it.
        feed(frame, soundPiece, [&] { writer.finishTrack(sound); });
        writer.finish(MediaTime{kFrames, 30});
        return path;
    };
    const auto all = [](const Step& step) {
        for (int i = 0; i < kFrames; ++i)
            step(i);
    };
    const std::filesystem::path alternating = write("alternating", [&](const Step& frame, const Step& sound, auto&&) {
        for (int i = 0; i < kFrames; ++i) {
            frame(i);
            sound(i);
        }
    });
    // The sound track finished before the picture comes: the picture no longer waits for it.
    const std::filesystem::path soundFirst = write("sound-first", [&](const Step& frame, const Step& sound,
                                                                      const std::function<void()>& soundDone) {
        all(sound);
        soundDone();
        all(frame);
    });
    const std::filesystem::path pictureFirst = write("picture-first", [&](const Step& frame, const Step& sound, auto&&) {
        all(frame);
        all(sound);
    });
    const std::filesystem::path twoThreads = write("two-threads", [&](const Step& frame, const Step& sound, auto&&) {
        // Pictures come from a second thread while this one gives sound, so samples is used by one
        // thread only.
        std::thread pictures([&] { all(frame); });
        all(sound);
        pictures.join();
    });
    // The alternating file is the reference; an unreadable file gives an empty string, which the
    // next line rejects.
    const std::string expected = platform::readWholeFile(alternating).value_or("");
    ASSERT_FALSE(expected.empty());
    for (const auto& other : {soundFirst, pictureFirst, twoThreads})
        EXPECT_TRUE(platform::readWholeFile(other) == expected) << other.filename() << " differs from the file fed alternately";

    constexpr double kSpan = 0.5;
    const std::vector<PlacedPacket> packets = packetsInFileOrder(alternating);
    // Sound packets are listed too, so there must be more packets than frames.
    ASSERT_GT(packets.size(), static_cast<size_t>(kFrames));
    // Span k covers [0.5k, 0.5k + 0.5): a packet at 1.2 s falls in span 2.
    const auto spanOf = [&](const PlacedPacket& packet) { return static_cast<int>(std::floor(packet.time / kSpan)); };
    for (size_t k = 1; k < packets.size(); ++k) {
        const PlacedPacket& before = packets[k - 1];
        const PlacedPacket& after = packets[k];
        // In file order a span never goes back, and within one span the stream index never
        // decreases.
        const bool inOrder = spanOf(before) < spanOf(after) ||
                             (spanOf(before) == spanOf(after) && before.stream <= after.stream);
        EXPECT_TRUE(inOrder) << "stream " << after.stream << " at " << after.time << " s comes after stream "
                             << before.stream << " at " << before.time << " s";
    }
}

} // namespace
} // namespace vi::media
