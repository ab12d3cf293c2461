/*
 * Checks that hostile or damaged files end in a MediaError, never a crash or a read that silently
 * stops early. Byte helpers write and read whole files, and writeIndexFirst remuxes a recording so
 * its index comes first. The first test cuts such a copy in half and expects a cutShort read
 * failure. The second builds each bad input lazily from a table and checks every part of the open
 * error. The third scribbles over sample data and accepts either fewer frames or a readFailed
 * error.
 */
#include "MediaTestReading.h"
#include "Platform/Media/Asset.h"
#include "Platform/Media/AssetWriter.h"
#include "Platform/Media/AudioTrackReader.h"
#include "Platform/Media/MediaError.h"
#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <fstream>
#include <functional>
#include <random>

namespace vi::media {
namespace {

namespace fs = std::filesystem;

void writeBytes(const fs::path& path, const std::string& bytes)
{
    // The unnamed stream is flushed and closed at the end of this statement, so the file is
    // complete before anything opens it.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // The default-constructed iterator is end-of-stream, so this takes every byte and gives an
    // empty string for an empty or unopenable file.
    return {std::istreambuf_iterator<char>(in), {}};
}

// The same media with its index in front (as many programs write MP4), so that a copy cut short
// still opens and declares the whole length.
void writeIndexFirst(const fs::path& from, const fs::path& to)
{
    AVFormatContext* input = nullptr;
    ASSERT_EQ(avformat_open_input(&input, from.c_str(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(input, nullptr), 0);
    AVFormatContext* output = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&output, nullptr, "mp4", to.c_str()), 0);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        AVStream* stream = avformat_new_stream(output, nullptr);
        avcodec_parameters_copy(stream->codecpar, input->streams[i]->codecpar);
        // A zero tag lets the mp4 muxer choose its own codec tag instead of carrying over the
        // input container's.
        stream->codecpar->codec_tag = 0;
        stream->time_base = input->streams[i]->time_base;
    }
    ASSERT_GE(avio_open(&output->pb, to.c_str(), AVIO_FLAG_WRITE), 0);
    AVDictionary* options = nullptr;
    // faststart moves the index to the front once writing ends; without it the half copy would
    // lose its index and fail to open instead.
    av_dict_set(&options, "movflags", "faststart", 0);
    ASSERT_GE(avformat_write_header(output, &options), 0);
    av_dict_free(&options);
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(input, packet) >= 0) {
        // The rescale uses the output time base as it stands after the header was written, since
        // writing the header may change what was set above.
        av_packet_rescale_ts(packet, input->streams[packet->stream_index]->time_base,
                             output->streams[packet->stream_index]->time_base);
        av_interleaved_write_frame(output, packet);
    }
    av_packet_free(&packet);
    av_write_trailer(output);
    avio_closep(&output->pb);
    avformat_free_context(output);
    avformat_close_input(&input);
}

TEST(HostileFiles, AVideoCutShortOfItsDeclaredLengthFailsToReadInsteadOfEndingEarly)
{
    test::TempDir dir;
    const auto good = test::makeRecording(dir / "good.mp4", test::RecordingSpec{.duration = 8});
    writeIndexFirst(good.path, dir / "indexed.mp4");
    const std::string whole = readBytes(dir / "indexed.mp4");
    // For example, a 1,000,000-byte copy keeps bytes 0 to 499,999: the index up front survives,
    // and about half the samples are gone.
    writeBytes(dir / "half.mp4", whole.substr(0, whole.size() / 2));

    // Establishes that the index-first copy itself is sound, so the failure below comes from the
    // cut alone.
    EXPECT_EQ(test::readAllFrames(Asset::open(dir / "indexed.mp4")).size(), good.frameTimes.size()) << "the whole copy reads";
    const Asset cut = Asset::open(dir / "half.mp4");
    EXPECT_NEAR(cut.durationSeconds(), 8, 0.1) << "the index still declares the whole length";
    try {
        test::readAllFrames(cut);
        ADD_FAILURE() << "a video half missing read as a success";
    } catch (const MediaError& error) {
        EXPECT_EQ(error.kind(), MediaErrorKind::readFailed);
        EXPECT_EQ(error.reason(), "the file ends before its recorded length");
        EXPECT_EQ(error.why(), Unreadable::cutShort);
    }
}

TEST(HostileFiles, OpeningGivesAClearErrorNeverACrash)
{
    test::TempDir dir;
    const auto good = test::makeRecording(dir / "good.mp4", test::RecordingSpec{.duration = 1, .sounds = {test::SoundSpec::tone(440)}});
    const std::string goodBytes = readBytes(good.path);

    struct Case {
        const char* name;
        std::function<fs::path()> make;
        const char* reason;
        Unreadable why;
    };
    // Each path is made only when the loop calls make, so a case's file appears just before it is
    // opened.
    const Case cases[] = {
        {"missing", [&] { return dir / "nothing-here.mp4"; }, "it does not exist", Unreadable::missing},
        {"folder", [&] { return dir.path(); }, "it is a folder, not a file", Unreadable::notVideo},
        // Opened for reading, a pipe waits for a writer for good, and a device gives endless bytes.
        {"pipe", [&] { ::mkfifo((dir / "pipe.mp4").c_str(), 0600); return dir / "pipe.mp4"; },
         "it is not a file that can be read", Unreadable::notVideo},
        {"device", [] { return fs::path("/dev/zero"); }, "it is not a file that can be read", Unreadable::notVideo},
        {"empty", [&] { writeBytes(dir / "empty.mp4", ""); return dir / "empty.mp4"; }, "the file is empty", Unreadable::empty},
        {"text", [&] { writeBytes(dir / "notes.mp4", "These are my notes, not a video.\n"); return dir / "notes.mp4"; },
         "it is not a video or sound file that can be read", Unreadable::notVideo},
        {"noise",
         [&] {
             // The fixed seed gives the same noise on every run, so a failure can be reproduced.
             std::mt19937 random(7);
             std::string noise(64 * 1024, '\0');
             for (char& c : noise)
                 c = static_cast<char>(random());
             writeBytes(dir / "noise.mp4", noise);
             return dir / "noise.mp4";
         },
         "it is not a video or sound file that can be read", Unreadable::notVideo},
        // A file that begins as a video and breaks off is ours cut short, not something else.
        {"header only", [&] { writeBytes(dir / "head.mp4", goodBytes.substr(0, 40)); return dir / "head.mp4"; },
         "it is damaged", Unreadable::cutShort},
        // The index of an unfragmented file comes last: without it nothing can be found.
        {"truncated", [&] { writeBytes(dir / "cut.mp4", goodBytes.substr(0, goodBytes.size() * 6 / 10)); return dir / "cut.mp4"; },
         "it is damaged", Unreadable::cutShort},
        {"zero duration",
         [&] {
             AssetWriter writer(dir / "zero.mp4");
             writer.addVideoTrack({.width = 64, .height = 36});
             writer.start();
             writer.startSession(MediaTime{});
             writer.finish(MediaTime{});
             return dir / "zero.mp4";
         },
         "it holds no video or sound", Unreadable::notVideo},
    };
    for (const Case& c : cases) {
        const fs::path path = c.make();
        try {
            Asset::open(path);
            ADD_FAILURE() << c.name << " opened";
        } catch (const MediaError& error) {
            EXPECT_EQ(error.kind(), MediaErrorKind::openFailed) << c.name;
            EXPECT_EQ(error.reason(), c.reason) << c.name;
            // For the empty case this must equal "Could not open the file: the file is empty.",
            // the reason wrapped with a fixed prefix and a full stop.
            EXPECT_EQ(error.message(), std::string("Could not open the file: ") + c.reason + ".") << c.name;
            EXPECT_EQ(error.why(), c.why) << c.name;
            EXPECT_FALSE(error.detail().empty()) << c.name;
        }
    }
}

TEST(HostileFiles, DamagedSamplesEndInAnErrorOrFewerFramesNeverACrash)
{
    test::TempDir dir;
    const auto good = test::makeRecording(dir / "good.mp4", test::RecordingSpec{.duration = 1, .sounds = {test::SoundSpec::tone(440)}});
    std::string bytes = readBytes(good.path);
    // Scribble over the middle of the sample data, leaving the index at the end intact.
    std::mt19937 random(11);
    // For a 100,000-byte file, every third byte from 20,000 up to 49,999 is overwritten, which
    // stops at half so the index at the end stays intact.
    for (size_t i = bytes.size() / 5; i < bytes.size() / 2; i += 3)
        bytes[i] = static_cast<char>(random());
    writeBytes(dir / "damaged.mp4", bytes);

    // Opening sits outside the try, so it must succeed; only the reads may throw.
    const Asset asset = Asset::open(dir / "damaged.mp4");
    try {
        const auto frames = test::readAllFrames(asset);
        // With damage, the reader may give fewer frames than the one-second recording holds, but
        // never more than this bound.
        EXPECT_LE(frames.size(), 30u);
        const auto sound = test::readAllSound(asset);
        // The sound may not grow past 48000 frames plus 2048 frames of slack.
        EXPECT_LE(sound.frames(), 48000u + 2048u);
    } catch (const MediaError& error) {
        // Any failure must surface as a read failure carrying a detail, not a crash or another
        // kind of error.
        EXPECT_EQ(error.kind(), MediaErrorKind::readFailed);
        EXPECT_FALSE(error.detail().empty());
    }
}

} // namespace
} // namespace vi::media
