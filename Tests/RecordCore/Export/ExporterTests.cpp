/*
 * Checks the exporter end to end against both composing canvases. Each parameterised test reuses
 * one synthetic recording that `SetUpTestSuite` makes once in a shared temporary folder and
 * `TearDownTestSuite` frees; the tests write their exports into that same folder. Results are
 * checked three ways: by running `ffprobe` through a pipe for stream tags and key frames, by
 * decoding frames and sound back with the media readers, and by reading each frame's barcode to
 * learn which source or camera frame it shows. The disk-full test forks and runs a separate child
 * program under a file-size limit, then reads its exit status.
 */
#include "ExportTestProject.h"
#include "Platform/Media/Asset.h"
#include "Platform/Media/MediaError.h"
#include "Platform/Media/VideoTrackReader.h"
#include "RecordCore/Composing/CompositorGeometry.h"
#include "RecordCore/Export/Exporter.h"
#include "RecordCore/Documents/RecordError.h"
#include "Support/FrameBarcode.h"
#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"
#include "../../Platform/Media/MediaTestReading.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vi {
namespace {

using Reason = SpeedSegment::Reason;
namespace fs = std::filesystem;

nlohmann::json probe(const fs::path& file)
{
    // `-count_frames` makes ffprobe decode every frame, which is what fills `nb_read_frames` for
    // the frame-count check.
    const std::string command = "ffprobe -v error -count_frames -show_streams -of json '" + file.string() + "'";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        // `fread` returns 0 at end of output, which ends the loop; partial reads are appended as
        // they come.
        while (const size_t read = fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, read);
        pclose(pipe);
    }
    // With exceptions turned off, bad or empty output (for instance when ffprobe could not be run)
    // gives a discarded value rather than throwing, so callers test `contains("streams")` before
    // indexing.
    return nlohmann::json::parse(output, nullptr, false);
}

// Key frames of a file's video, by frame index.
std::vector<int> keyFrames(const fs::path& file)
{
    // Prints one line per video frame holding only its `key_frame` flag, 1 or 0; `p=0` drops the
    // section name from each line.
    const std::string command = "ffprobe -v error -select_streams v:0 -show_entries frame=key_frame -of csv=p=0 '" +
                                file.string() + "'";
    std::vector<int> keys;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[64];
        // The index counts lines, one per frame in the order ffprobe lists them; a line starting
        // with '1' marks that frame as a key frame.
        for (int index = 0; fgets(line, sizeof line, pipe); ++index)
            if (line[0] == '1')
                keys.push_back(index);
        pclose(pipe);
    }
    return keys;
}

std::string contents(const fs::path& file)
{
    // A file that cannot be opened yields an empty string, which no comparison against the
    // expected text can pass.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

ExportOptions smallOptions()
{
    ExportOptions options{test::plainExportProject()};
    options.fps = 30;
    options.scale = 1.0 / 6; // 320 x 180
    return options;
}

// Every export test runs on both canvases: the frames must come out the same either way.
class ExporterTest : public ::testing::TestWithParam<ExportCanvas> {
protected:
    // `GetParam` is static in gtest's parameter interface, so this helper can be static too; it
    // adds the tested canvas to the small options.
    static ExportOptions canvasOptions()
    {
        ExportOptions options = smallOptions();
        options.canvas = GetParam();
        return options;
    }

    static void SetUpTestSuite()
    {
        // The fixtures live behind raw pointers so they exist across every test of the suite.
        dir = new test::TempDir;
        spec.duration = 4;
        spec.sounds = {test::SoundSpec::clicks(0.5)};
        recording = new test::SyntheticRecording(test::makeRecording(*dir / "screen.mp4", spec));
    }
    static void TearDownTestSuite()
    {
        // The recording is freed before the folder that holds its file.
        delete recording;
        delete dir;
    }
    static test::TempDir* dir;
    static test::RecordingSpec spec;
    static test::SyntheticRecording* recording; // 320 x 180, 30 fps, 4 s, clicks every 0.5 s from 0.25 s
};
test::TempDir* ExporterTest::dir = nullptr;
test::RecordingSpec ExporterTest::spec;
test::SyntheticRecording* ExporterTest::recording = nullptr;
INSTANTIATE_TEST_SUITE_P(Canvases, ExporterTest, ::testing::Values(ExportCanvas::bgra, ExportCanvas::planes),
                         [](const ::testing::TestParamInfo<ExportCanvas>& canvas) {
                             // Names the two instantiations "bgra" and "planes" in test output.
                             return canvas.param == ExportCanvas::bgra ? "bgra" : "planes";
                         });

TEST(ExporterBitrate, AutomaticRatesFollowCanvasAndFrameRate)
{
    // Each expected rate is 0.06 bits per pixel per frame: 1920 × 1080 × 60 × 0.06 = 7464960, and
    // 1080 × 1080 × 30 × 0.06 = 2099520.
    EXPECT_EQ(Exporter::automaticBitrate(1920, 1080, 60), 7464960);
    EXPECT_EQ(Exporter::automaticBitrate(3840, 2160, 60), 29859840);
    EXPECT_EQ(Exporter::automaticBitrate(1080, 1350, 30), 2624400);
    EXPECT_EQ(Exporter::automaticBitrate(1080, 1080, 30), 2099520);
}

TEST_P(ExporterTest, WritesH264HighBt709WithTheFrameCountAndSoundOnlyWhenTheSourceHasIt)
{
    const Plan plan = test::planOver(spec, {{0, 3.35, 1, Reason::normal}});
    const fs::path out = *dir / "tags.mp4";
    std::vector<double> progress;
    const ExportStats stats = Exporter::exportVideo(recording->path, plan, canvasOptions(), out,
                                                    [&](double fraction) { progress.push_back(fraction); });
    EXPECT_EQ(stats.frames, 100); // floor(3.35 x 30)
    EXPECT_DOUBLE_EQ(stats.outputSeconds, 3.35);
    // For 100 frames the callback is expected to fire exactly three times with these fractions,
    // with neither a 0 nor a final 1.
    EXPECT_EQ(progress, (std::vector<double>{0.3, 0.6, 0.9}));
    // Every stage that did work is counted; none is negative.
    for (const double seconds : {stats.cpu.decode, stats.cpu.toBgra, stats.cpu.compose, stats.cpu.toYuv, stats.cpu.encode})
        EXPECT_GT(seconds, 0);
    EXPECT_GE(stats.cpu.scene, 0);
    EXPECT_GE(stats.cpu.other, 0);

    const nlohmann::json info = probe(out);
    ASSERT_TRUE(info.contains("streams")) << info.dump();
    // Two streams, because the shared recording carries click sounds and so `planOver` marks the
    // source as having sound.
    ASSERT_EQ(info["streams"].size(), 2u);
    const auto& video = info["streams"][0];
    EXPECT_EQ(video["codec_name"], "h264");
    EXPECT_EQ(video["profile"], "High");
    EXPECT_EQ(video["width"], 320);
    EXPECT_EQ(video["height"], 180);
    EXPECT_EQ(video["pix_fmt"], "yuv420p");
    EXPECT_EQ(video["color_primaries"], "bt709");
    EXPECT_EQ(video["color_transfer"], "bt709");
    EXPECT_EQ(video["color_space"], "bt709");
    EXPECT_EQ(video["nb_read_frames"], "100");
    const auto& sound = info["streams"][1];
    EXPECT_EQ(sound["codec_name"], "aac");
    EXPECT_EQ(sound["sample_rate"], "48000");
    EXPECT_EQ(sound["channels"], 2);
    // A key frame every 2 s of output (60 frames at 30 fps). The encoder starts counting its
    // first group after the opening key frame, so that one gap may be a frame longer.
    const std::vector<int> keys = keyFrames(out);
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(keys[0], 0);
    EXPECT_GE(keys[1], 60);
    EXPECT_LE(keys[1], 61);
    // Beyond the first gap, no group may run longer than 60 frames.
    for (size_t k = 2; k < keys.size(); ++k)
        EXPECT_LE(keys[k] - keys[k - 1], 60);

    // A camera-like clip has no sound: the export has none either.
    const test::RecordingSpec silentSpec;
    const auto silent = test::makeCameraClip(*dir / "silent.mp4", 1);
    const fs::path silentOut = *dir / "silent-out.mp4";
    Exporter::exportVideo(silent.path, test::planOver(silentSpec, {{0, 1, 1, Reason::normal}}), canvasOptions(), silentOut);
    const nlohmann::json silentInfo = probe(silentOut);
    ASSERT_EQ(silentInfo["streams"].size(), 1u);
    EXPECT_EQ(silentInfo["streams"][0]["codec_type"], "video");
}

// Frame by frame: which source frame each output frame shows across a 1x stretch, a cut, a 4x
// stretch, another 1x stretch and a hold; and where the sound is.
TEST_P(ExporterTest, EveryOutputFrameShowsTheSourceFrameThePlanPutsThere)
{
    // The hold segment spans 3.5 to 3.54 s of source (0.04 s); at speed 0.04 it lasts 0.04 / 0.04
    // = 1 s of output.
    const double holdSpeed = 0.04 / 1.0; // 0.04 s of source played over 1 s
    const Plan plan = test::planOver(spec, {{0, 1, 1, Reason::normal},
                                            {1, 2, 1, Reason::cut},
                                            {2, 3, 4, Reason::idle},
                                            {3, 3.5, 1, Reason::normal},
                                            {3.5, 3.54, holdSpeed, Reason::hold}});
    const fs::path out = *dir / "frames.mp4";
    ExportOptions options = canvasOptions();
    options.project.padding = 0;
    options.project.radius = 0;
    const ExportStats stats = Exporter::exportVideo(recording->path, plan, options, out);
    // The 1 s cut adds nothing, the 1 s at 4x adds 0.25 s, so 2.75 s × 30 = 82.5, rounded down to
    // 82.
    ASSERT_EQ(stats.frames, 82); // floor((1 + 0.25 + 0.5 + 1) x 30)

    const std::vector<test::ReadFrame> frames = test::readAllFrames(media::Asset::open(out));
    ASSERT_EQ(frames.size(), 82u);
    for (size_t i = 0; i < frames.size(); ++i) {
        const double t = static_cast<double>(i) / 30;
        // The expected frame is the largest source index whose output time is at or before `t`;
        // the 1e-6 absorbs rounding in `i / 30`. For example, at output frame 30 (t = 1.0) the cut
        // has taken output to source 2.0, so the answer is source frame 60 and not a frame from
        // inside the cut.
        int expected = 0;
        for (size_t k = 0; k < recording->frameTimes.size(); ++k)
            if (plan.outputTime(recording->frameTimes[k]) <= t + 1e-6)
                expected = static_cast<int>(k);
        EXPECT_EQ(frames[i].index, expected) << "output frame " << i;
    }

    const test::ReadSound sound = test::readAllSound(media::Asset::open(out));
    const std::vector<double> found = test::onsets(sound, 0.2);
    // Clicks at source 0.25 and 0.75 (1x), none in the 4x stretch (source 2 .. 3) or the hold,
    // and source 3.25 at output 1.25 + 0.25.
    const std::vector<double> expected{0.25, 0.75, 1.5};
    ASSERT_EQ(found.size(), expected.size());
    for (size_t k = 0; k < found.size(); ++k)
        EXPECT_NEAR(found[k], expected[k], 0.01) << k;
    // Output 1.0 to 1.25 is the 4x stretch, expected silent.
    EXPECT_LT(test::rms(sound, 1.0, 1.25), 0.002);
    // Output 1.75 to 2.75 is the hold; the window is trimmed a little at each end and must also be
    // quiet.
    EXPECT_LT(test::rms(sound, 1.76, 2.7), 0.002);
}

// The camera bubble, made large and square so its frames' barcodes can be read back: a camera
// that started 0.5 s after the screen follows the screen through a 2x stretch.
TEST_P(ExporterTest, TheBubbleShowsTheCameraFrameOfTheSameMoment)
{
    test::RecordingSpec cameraSpec;
    cameraSpec.width = 192;
    cameraSpec.height = 192;
    cameraSpec.duration = 3;
    // `makeRecording` gives the camera clip barcoded frames, so the bubble's content can be
    // identified.
    const auto camera = test::makeRecording(*dir / "camera.mp4", cameraSpec);
    constexpr double offset = 0.5;
    InputLog log;
    // The camera started 0.5 s after the screen, so camera time is source time minus 0.5.
    log.cameraOffset = offset;
    ExportOptions options = canvasOptions();
    options.log = log;
    options.camera = camera.path;
    options.bitrate = 3'000'000;
    options.project.cameraShape = "square";
    options.project.cameraSize = 0.9;
    options.project.cameraCorner = "mc";
    options.project.cameraMirror = false;
    const Plan plan = test::planOver(spec, {{0, 1, 1, Reason::normal}, {1, 3, 2, Reason::idle}, {3, 4, 1, Reason::normal}});
    const fs::path out = *dir / "camera-out.mp4";
    Exporter::exportVideo(recording->path, plan, options, out);

    const auto style = CameraStyle::of(options.project);
    ASSERT_TRUE(style);
    // The bubble's rectangle is worked out by the same geometry the compositor uses, for the same
    // style, canvas and scale, so the crop lands on its content.
    const auto bubble = CompositorGeometry::bubble(*style, 320, 180, 1.0 / 6, OutputFormat::youtube, false);
    const int side = static_cast<int>(bubble.rect.width);
    const int left = static_cast<int>(bubble.rect.x);
    const int top = 180 - static_cast<int>(bubble.rect.y) - side; // the geometry's origin is bottom-left
    media::VideoTrackReader reader(media::Asset::open(out));
    int checked = 0;
    for (int i = 0; auto frame = reader.next(); ++i) {
        // Frames before the camera started (c < 0) or in the last 0.1 s of its 3 s clip are
        // skipped.
        const double c = plan.sourceTime(i / 30.0) - offset;
        if (c < 0 || c > 2.9)
            continue;
        int expected = 0;
        for (size_t k = 0; k < camera.frameTimes.size(); ++k)
            if (camera.frameTimes[k] <= c + 1e-6)
                expected = static_cast<int>(k);
        const media::PixelBuffer& picture = frame->picture;
        // A square view into the BGRA plane at the bubble's top-left corner; it keeps the full row
        // stride so it can step over the rest of the canvas.
        const auto inBubble = media::ImageView::bgra(picture.data(0) + top * picture.stride(0) + 4 * left, side, side,
                                                     picture.stride(0));
        EXPECT_EQ(test::FrameBarcode::read(inBubble), expected) << "output frame " << i;
        ++checked;
    }
    // With 3 s of output at 30 fps and camera time limited to 0 … 2.9, far more than 50 frames
    // should qualify.
    EXPECT_GT(checked, 50);
}

TEST_P(ExporterTest, ColoursComeBackAsTheyWentIn)
{
    ExportOptions options = canvasOptions();
    options.project.solidColor = "3366CC";
    const fs::path out = *dir / "colour.mp4";
    Exporter::exportVideo(recording->path, test::planOver(spec, {{0, 0.5, 1, Reason::normal}}), options, out);
    media::VideoTrackReader reader(media::Asset::open(out));
    const auto frame = reader.next();
    ASSERT_TRUE(frame);
    // The backdrop's corner, far from the window and its shadow.
    const uint8_t* pixel = frame->picture.data(0) + 4 * frame->picture.stride(0) + 4 * 4;
    EXPECT_NEAR(pixel[2], 0x33, 4);
    EXPECT_NEAR(pixel[1], 0x66, 4);
    EXPECT_NEAR(pixel[0], 0xCC, 4);
}

// A recording in another matrix and range (BT.601, full range) is converted to the export's
// BT.709 limited range, not passed through as if it were in it already: its frames come out as
// the same recording's in BT.709 do.
TEST_P(ExporterTest, ASourceInAnotherMatrixAndRangeIsConverted)
{
    // The canvas name goes into the file names so the two parameter runs keep separate files.
    const std::string canvas = GetParam() == ExportCanvas::bgra ? "bgra" : "planes";
    const fs::path other = *dir / ("bt601-full-" + canvas + ".mp4");
    // Converts through RGB to BT.601 full-range YUV, encodes losslessly with `-qp 0`, and tags the
    // stream as bt470bg, pc range, so the exporter must read those tags.
    const std::string convert = "ffmpeg -v error -nostdin -y -i '" + recording->path.string() +
                                "' -an -vf format=rgb24,scale=out_color_matrix=bt601:out_range=full,format=yuv420p"
                                " -colorspace bt470bg -color_range pc -c:v libx264 -qp 0 '" + other.string() + "'";
    ASSERT_EQ(std::system(convert.c_str()), 0);

    const Plan plan = test::planOver(spec, {{0, 0.5, 1, Reason::normal}});
    const fs::path fromOriginal = *dir / ("from-bt709-" + canvas + ".mp4");
    const fs::path fromOther = *dir / ("from-bt601-" + canvas + ".mp4");
    Exporter::exportVideo(recording->path, plan, canvasOptions(), fromOriginal);
    Exporter::exportVideo(other, plan, canvasOptions(), fromOther);

    media::VideoTrackReader original(media::Asset::open(fromOriginal));
    media::VideoTrackReader converted(media::Asset::open(fromOther));
    const auto a = original.next(), b = converted.next();
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->picture.width(), b->picture.width());
    // The recording's colours taken to BT.601 and back move about two code values on average
    // (its chroma is resampled twice around sharp edges); passed through, full range read as
    // limited stretches every channel by a sixth, and the frames differ by about 7.5.
    constexpr double kMostMeanDifference = 3.0;
    double sum = 0;
    for (int y = 0; y < a->picture.height(); ++y) {
        const uint8_t* rowA = a->picture.data(0) + std::ptrdiff_t(y) * a->picture.stride(0);
        const uint8_t* rowB = b->picture.data(0) + std::ptrdiff_t(y) * b->picture.stride(0);
        // Sums absolute differences over blue, green and red, skipping every fourth (alpha) byte,
        // for a mean per channel per pixel.
        for (int x = 0; x < 4 * a->picture.width(); ++x)
            if (x % 4 != 3)
                sum += std::abs(int(rowA[x]) - int(rowB[x]));
    }
    EXPECT_LE(sum / (3.0 * a->picture.width() * a->picture.height()), kMostMeanDifference);
}

TEST_P(ExporterTest, FailuresAreClearAndLeaveAnEarlierExportAsItWas)
{
    const Plan plan = test::planOver(spec, {{0, 1, 1, Reason::normal}});
    const fs::path out = *dir / "kept.mp4";
    { std::ofstream(out) << "an earlier export"; }
    auto expectKept = [&] {
        EXPECT_EQ(contents(out), "an earlier export");
        // The folder is shared by the whole suite, so a stray ".writing" file left by any export
        // in it fails this check.
        for (const auto& entry : fs::directory_iterator(dir->path()))
            EXPECT_EQ(entry.path().filename().string().find(".writing"), std::string::npos) << entry.path();
    };

    ExportOptions badRate = canvasOptions();
    // Zero, negative, NaN and infinite frame rates must each be rejected with a `RecordError`.
    for (const double fps : {0.0, -30.0, std::nan(""), double(INFINITY)}) {
        badRate.fps = fps;
        EXPECT_THROW(Exporter::exportVideo(recording->path, plan, badRate, out), RecordError) << fps;
    }
    ExportOptions badScale = canvasOptions();
    badScale.scale = 0;
    EXPECT_THROW(Exporter::exportVideo(recording->path, plan, badScale, out), RecordError);
    expectKept();

    const fs::path soundOnly = test::makeAudioOnlyFile(*dir / "sound.m4a", {test::SoundSpec::tone(440)}, 1);
    try {
        Exporter::exportVideo(soundOnly, plan, canvasOptions(), out);
        ADD_FAILURE() << "a file without video was exported";
    } catch (const RecordError& error) {
        EXPECT_EQ(error.kind(), RecordError::Kind::noVideoTrack);
    }
    expectKept();

    const fs::path truncated = *dir / "truncated.mp4";
    fs::copy_file(recording->path, truncated, fs::copy_options::overwrite_existing);
    // Cutting the file to half its size makes reading fail; this surfaces as a
    // `media::MediaError`, not a `RecordError`.
    fs::resize_file(truncated, fs::file_size(truncated) / 2);
    EXPECT_THROW(Exporter::exportVideo(truncated, plan, canvasOptions(), out), media::MediaError);
    expectKept();

    const fs::path notAFolder = *dir / "file";
    { std::ofstream(notAFolder) << "x"; }
    try {
        // A path under a regular file cannot be created, which must show up as `writeFailed`.
        Exporter::exportVideo(recording->path, plan, canvasOptions(), notAFolder / "out.mp4");
        ADD_FAILURE() << "an export into a file's path succeeded";
    } catch (const RecordError& error) {
        EXPECT_EQ(error.kind(), RecordError::Kind::writeFailed);
        // `rfind(prefix, 0) == 0` checks that the message starts with the prefix.
        EXPECT_EQ(std::string(error.what()).rfind("Could not write the video: ", 0), 0u) << error.what();
    }
}

// A disk that fills mid-export: the child may write no file larger than 20 kB.
TEST_P(ExporterTest, AFullDiskFailsTheExportAndKeepsTheEarlierFile)
{
    test::RecordingSpec bigger = spec;
    // A silent 2 s source.
    bigger.duration = 2;
    bigger.sounds = {};
    const auto source = test::makeRecording(*dir / "full-source.mp4", bigger);
    const fs::path out = *dir / "full.mp4";
    { std::ofstream(out) << "an earlier export"; }
    const pid_t pid = fork();
    if (pid == 0) {
        // The limit applies only to the forked child. It caps each file the child writes at 20000
        // bytes.
        const rlimit limit{20000, 20000};
        setrlimit(RLIMIT_FSIZE, &limit);
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // process, so the exporter's error path runs.
        signal(SIGXFSZ, SIG_IGN);
        execl(VI_EXPORT_FILE_SIZE_CHILD, VI_EXPORT_FILE_SIZE_CHILD, source.path.c_str(), out.c_str(), nullptr);
        // Reached only when `execl` fails; 127 makes the exit-status check below fail.
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The child must exit on its own rather than die by a signal; its status 3 means a
    // `RecordError` of kind `writeFailed`.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3); // "Could not write the video: ..."
    EXPECT_EQ(contents(out), "an earlier export");
    // The export's temporary file, named from the target with a leading dot and a ".writing"
    // suffix, must have been removed after the failure.
    EXPECT_FALSE(fs::exists(*dir / ".full.mp4.writing"));
}

} // namespace
} // namespace vi
