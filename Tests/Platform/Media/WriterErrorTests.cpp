/*
 * Checks how AssetWriter reports and survives failures. These are file-system errors, caller
 * mistakes that are refused without harming the writer, and what stays on disk when a writer is
 * dropped, cancelled or faced with a cleanup of temporaries. Grey 64x36 pictures from the writer's
 * own pool serve as frames throughout. caught turns a thrown MediaError into a value the test can
 * inspect.
 */
#include "MediaTestReading.h"
#include "Platform/Desktop/TemporaryFiles.h"
#include "Platform/Media/AssetWriter.h"
#include "Platform/Media/MediaError.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vi::media {
namespace {

namespace fs = std::filesystem;

const VideoTrackSettings kSmall{.width = 64, .height = 36, .expectedFrameRate = 30};

// Takes a picture from the track's pool and fills its first plane, stride × height bytes, with mid
// grey.
PixelBuffer greyPicture(AssetWriter& writer, int track)
{
    PixelBuffer picture = writer.pixelBufferPool(track).acquire();
    std::fill_n(picture.data(0), picture.stride(0) * picture.height(), uint8_t{128});
    return picture;
}

// Returns the MediaError that step throws; if it throws none, a non-fatal test failure is recorded
// and an invalidArgument error with the text none comes back.
MediaError caught(const std::function<void()>& step)
{
    try {
        step();
    } catch (const MediaError& error) {
        return error;
    }
    ADD_FAILURE() << "no error";
    return MediaError(MediaErrorKind::invalidArgument, "none");
}

TEST(WriterErrors, AMissingFolderFailsAtStartWithTheLibrarysTextInTheDetail)
{
    test::TempDir dir;
    // The folder is never made, so opening the output must fail.
    AssetWriter writer(dir / "no-such-folder" / "out.mp4");
    writer.addVideoTrack(kSmall);
    const MediaError error = caught([&] { writer.start(); });
    EXPECT_EQ(error.kind(), MediaErrorKind::writeFailed);
    EXPECT_EQ(error.message(), "Could not write the video: its folder does not exist.");
    // The detail carries the system's error text, while the message stays in the application's own
    // words.
    EXPECT_NE(error.detail().find("No such file or directory"), std::string::npos) << error.detail();
}

TEST(WriterErrors, AFullDiskFailsTheWriterAndEveryLaterCallSaysSo)
{
    // Every write to /dev/full fails for lack of space, so the writer fails as soon as it writes
    // data.
    AssetWriter writer("/dev/full", WriterOptions{.fragmented = true});
    const int track = writer.addVideoTrack(kSmall);
    std::optional<MediaError> first;
    try {
        writer.start();
        writer.startSession(MediaTime{});
        // Up to 90 frames are appended before finishing; whichever call hits the disk first throws
        // and leaves the try.
        for (int i = 0; i < 90 && !first; ++i)
            writer.appendVideo(track, greyPicture(writer, track), MediaTime{i, 30});
        writer.finish();
    } catch (const MediaError& error) {
        first = error;
    }
    ASSERT_TRUE(first);
    EXPECT_EQ(first->reason(), "the disk is full");
    EXPECT_EQ(writer.status(), AssetWriter::Status::failed);
    // Once failed, the writer gives the same reason again on later calls.
    const MediaError later = caught([&] { writer.finish(); });
    EXPECT_EQ(later.reason(), "the disk is full");
}

TEST(WriterErrors, CallersMistakesAreRefusedAndTheWriterGoesOn)
{
    test::TempDir dir;
    AssetWriter writer(dir / "out.mp4");
    // An odd width (63) is refused.
    EXPECT_EQ(caught([&] { writer.addVideoTrack({.width = 63, .height = 36}); }).kind(), MediaErrorKind::invalidArgument);
    EXPECT_EQ(caught([&] { writer.addVideoTrack({.width = 64, .height = 36, .expectedFrameRate = 0}); }).kind(),
              MediaErrorKind::invalidArgument);
    EXPECT_EQ(caught([&] { writer.start(); }).kind(), MediaErrorKind::invalidArgument); // no tracks yet
    const int video = writer.addVideoTrack(kSmall);
    const int sound = writer.addAudioTrack();
    writer.start();
    EXPECT_EQ(caught([&] { writer.appendVideo(video, greyPicture(writer, video), MediaTime{}); }).kind(),
              MediaErrorKind::invalidArgument); // no session yet
    writer.startSession(MediaTime{});
    // The frame at 1/30 s is accepted, so a second one at 1/30 s is not later and is refused.
    writer.appendVideo(video, greyPicture(writer, video), MediaTime{1, 30});
    EXPECT_EQ(caught([&] { writer.appendVideo(video, greyPicture(writer, video), MediaTime{1, 30}); }).kind(),
              MediaErrorKind::invalidArgument); // not after the previous frame
    EXPECT_EQ(caught([&] { writer.appendVideo(sound, greyPicture(writer, video), MediaTime{2, 30}); }).kind(),
              MediaErrorKind::invalidArgument); // not a video track
    EXPECT_EQ(caught([&] { writer.appendVideo(video, ImageView{}, MediaTime{2, 30}); }).kind(),
              MediaErrorKind::invalidArgument); // no picture
    writer.appendVideo(video, greyPicture(writer, video), MediaTime{2, 30});
    // Only the two accepted frames, at 1/30 and 2/30 s, end up in the file; the refused calls left
    // the writer usable.
    writer.finish(MediaTime{3, 30});
    EXPECT_EQ(writer.status(), AssetWriter::Status::completed);
    EXPECT_EQ(test::readAllFrames(Asset::open(dir / "out.mp4")).size(), 2u);
}

TEST(WriterErrors, AnUnfinishedFileNeverReplacesAGoodOne)
{
    test::TempDir dir;
    const fs::path path = dir / "export.mp4";
    // A previous export already sits at the path, and neither writer below may change it.
    std::ofstream(path) << "the previous export";
    {
        AssetWriter writer(path);
        const int track = writer.addVideoTrack(kSmall);
        writer.start();
        writer.startSession(MediaTime{});
        writer.appendVideo(track, greyPicture(writer, track), MediaTime{});
    } // dropped without finishing
    {
        AssetWriter writer(path);
        writer.addVideoTrack(kSmall);
        writer.start();
        // Cancelling after start must also leave the old file as it was.
        writer.cancel();
    }
    std::ifstream kept(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the previous export");
    // Only the old export remains, with no temporary left by either writer.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 1); // no leftovers
}

TEST(WriterErrors, AnOpeningOfTheFolderLeavesTheFileBeingWrittenAlone)
{
    // However young or old the file being written looks, its writer holds it.
    test::TempDir dir;
    const fs::path path = dir / "export.mp4";
    AssetWriter writer(path);
    const int track = writer.addVideoTrack(kSmall);
    writer.start();
    writer.startSession(MediaTime{});
    constexpr int frames = 30;
    for (int i = 0; i < frames; ++i) {
        writer.appendVideo(track, greyPicture(writer, track), MediaTime{i, 30});
        // Halfway, at frame 15, the file being written shows up as exactly one temporary in the
        // folder.
        if (i == frames / 2) {
            int temporaries = 0;
            for (const auto& entry : fs::directory_iterator(dir.path()))
                temporaries += platform::isTemporaryName(entry.path().filename().string()) ? 1 : 0;
            ASSERT_EQ(temporaries, 1);
            // A cleanup that treats any age as stale still removes nothing, since the writer holds
            // its file.
            EXPECT_TRUE(platform::removeStaleTemporaries(dir.path(), std::chrono::seconds(0)).empty());
        }
    }
    writer.finish(MediaTime{frames, 30});
    EXPECT_EQ(writer.status(), AssetWriter::Status::completed);
    EXPECT_EQ(test::readAllFrames(Asset::open(path)).size(), size_t(frames));
}

TEST(WriterErrors, AFragmentedRecordingIsKeptWhenDroppedAndDeletedWhenCancelled)
{
    for (const bool cancel : {false, true}) {
        test::TempDir dir;
        const fs::path path = dir / "recording.mp4";
        {
            // With 0.1 s fragments, the 30 frames (1 s) span many fragments, and the test expects
            // at least half of them readable after a drop.
            AssetWriter writer(path, WriterOptions{.fragmented = true, .fragmentSeconds = 0.1});
            const int track = writer.addVideoTrack(kSmall);
            writer.start();
            writer.startSession(MediaTime{});
            for (int i = 0; i < 30; ++i)
                writer.appendVideo(track, greyPicture(writer, track), MediaTime{i, 30});
            if (cancel)
                writer.cancel();
        } // dropped without finishing, as when the recording process ends badly
        // A dropped writer keeps the file; a cancelled one removes it.
        EXPECT_EQ(fs::exists(path), !cancel);
        if (!cancel) {
            EXPECT_GE(test::readAllFrames(Asset::open(path)).size(), 15u);
        }
    }
}

} // namespace
} // namespace vi::media
