// The film fixture as `make-sample --film-fixture` writes it: a recording folder the
// application's own lookups and the editor's loader take for one its recorder left.
#include "FilmFixture.h"
#include "FixtureInput.h"
#include "FixtureSound.h"
#include "Platform/Media/Asset.h"
#include "Platform/Media/AudioTrackReader.h"
#include "RecordCore/Documents/ActivitySample.h"
#include "RecordCore/Documents/InputLog.h"
#include "RecordCore/Planning/Planner.h"
#include "RecordCore/Recording/InputRecorder.h"
#include "RecordCore/Session/Library.h"
#include "Support/Editor/EditorLoading.h"
#include "Support/Editor/ManualClock.h"
#include "Support/TestOutput.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace vi {
namespace {

namespace fs = std::filesystem;
using sample::FilmFixture;

// Long enough to reach the prompt's typing (from 2 s), short enough to make quickly.
constexpr double fixtureSeconds = 3;
// The prompt's first key is pressed a ninth of a second after typing starts at 2 s.
constexpr double typingStart = 2.0;
// A file's duration may end on the last whole frame or audio packet.
constexpr double durationSlack = 0.05;

// status is -1 when the tool did not exit normally, as a crash would leave it.
struct ToolRun {
    int status = -1;
    QString errors;
};

ToolRun makeSample(const QStringList& arguments) {
    QProcess process;
    // VI_MAKE_SAMPLE is the tool's path, given to the build.
    process.start(QStringLiteral(VI_MAKE_SAMPLE), arguments);
    // No limit of its own: a tool that hangs is stopped by the suite's timeout.
    process.waitForFinished(-1);
    // A tool that crashed reports -1 rather than its exit code, so no test mistakes a crash for
    // success or for a usage error.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

// Converts a filesystem path to a Qt string for the tool's arguments.
QString text(const fs::path& path) { return QString::fromStdString(path.string()); }

// The largest sample of a stretch of a file's sound, as a share of full scale.
double peakBetween(const fs::path& file, double from, double until) {
    // The reader starts at `from`, and chunks at or after `until` end the scan. A stretch that
    // ends before any chunk gives 0.
    media::AudioTrackReader reader(media::Asset::open(file), {.track = 0, .start = from});
    int peak = 0;
    while (const auto chunk = reader.next()) {
        if (chunk->time.seconds() >= until) break;
        // Samples are interleaved, so one chunk holds frameCount times the channel count of them.
        for (int i = 0; i < chunk->frameCount * media::kAudioChannels; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(chunk->samples[i])));
    }
    // 32767 is the largest positive 16-bit sample. A peak of 655 gives about 0.02, and -32768
    // gives slightly over 1.
    return peak / 32767.0;
}

// One fixture, made once by the real tool, for every test that reads it.
class FilmFixtureFolder : public testing::Test {
protected:
    static void SetUpTestSuite() {
        library_ = std::make_unique<test::TempDir>();
        // The folder takes the library's own name for a recording made now, so
        // Library::recordings() finds it as one the recorder left.
        folder_ = library_->path() / Library::folderName(std::chrono::system_clock::now());
        const ToolRun run = makeSample({QStringLiteral("--film-fixture"), text(folder_),
                                        QString::number(fixtureSeconds)});
        // A failed run is only recorded here. Each test's SetUp then stops with the tool's error
        // output rather than setup failing with no message.
        made_ = run.status == 0;
        errors_ = run.errors;
    }
    // Removing the temporary library deletes the fixture after the last test.
    static void TearDownTestSuite() { library_.reset(); }

    // ASSERT in SetUp ends the test before its body runs.
    void SetUp() override { ASSERT_TRUE(made_) << errors_.toStdString(); }

    static fs::path video() { return folder_ / FilmFixture::videoName; }
    static InputLog log() { return InputLog::load(folder_ / FilmFixture::inputLogName); }

    // Static members are shared by every test of the suite, so the tool runs once for all of them.
    static inline std::unique_ptr<test::TempDir> library_;
    static inline fs::path folder_;
    static inline bool made_ = false;
    static inline QString errors_;
};

TEST_F(FilmFixtureFolder, IsARecordingOfTheLibraryWithItsInputLog) {
    const auto recordings = Library::recordings(library_->path());
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_EQ(recordings[0].folder, folder_);
    EXPECT_EQ(recordings[0].video, video());
    EXPECT_EQ(recordings[0].log(), folder_ / FilmFixture::inputLogName);
    // A leftover ".partial" file would mean a file was not renamed after being written whole.
    for (const auto& entry : fs::directory_iterator(folder_))
        EXPECT_NE(entry.path().extension(), ".partial") << "every file took its name once whole";
}

TEST_F(FilmFixtureFolder, VideoCarriesTheSamplesPicturesWithQuietSystemSound) {
    const auto asset = media::Asset::open(video());
    ASSERT_EQ(asset.videoTracks().size(), 1u);
    EXPECT_EQ(asset.videoTracks()[0].uprightWidth, 1920);
    EXPECT_EQ(asset.videoTracks()[0].uprightHeight, 1080);
    // durationSlack of 0.05 s lets the file end on the last whole frame or audio packet before 3
    // s.
    EXPECT_NEAR(asset.durationSeconds(), fixtureSeconds, durationSlack);
    ASSERT_EQ(asset.audioTracks().size(), 1u) << "the system sound, as the recorder writes it";
    EXPECT_EQ(asset.audioTracks()[0].codec, "aac");
    EXPECT_NEAR(asset.audioTracks()[0].duration.seconds(), fixtureSeconds, durationSlack);

    const double beforeTyping = peakBetween(video(), 0, typingStart);
    // The stretch starts at 2.1 s, just before the first key at about 2.11 s, and runs to the end
    // of the file.
    const double whileTyping = peakBetween(video(), typingStart + 0.1, fixtureSeconds);
    // 0.002 of full scale is a peak of about 66.
    EXPECT_GT(beforeTyping, 0.002) << "a hum: never dead silence";
    EXPECT_GT(whileTyping, 3 * beforeTyping) << "the keys of the prompt are heard";
    EXPECT_LE(whileTyping, sample::FixtureSound::loudest) << "system sound stays quiet";
}

TEST_F(FilmFixtureFolder, InputLogIsTheRecordersOverTheWholeVideo) {
    const InputLog input = log();
    ASSERT_TRUE(input.cameraOffset.has_value());
    EXPECT_DOUBLE_EQ(*input.cameraOffset, FilmFixture::cameraOffset);
    EXPECT_EQ(input.cursorInVideo, std::optional<bool>(false));
    EXPECT_EQ(input.keysTracked, std::optional<bool>(true));

    const auto& cursor = input.cursor();
    ASSERT_FALSE(cursor.empty());
    EXPECT_EQ(cursor.front().t, 0);
    EXPECT_DOUBLE_EQ(cursor.back().t, fixtureSeconds) << "the last sample is taken at the stop";
    // Samples may come closer than one period but never further apart; 1e-9 absorbs rounding in
    // the stored times.
    const double period = 1.0 / InputRecorder::samplesPerSecond;
    for (std::size_t i = 1; i < cursor.size(); ++i) {
        ASSERT_GT(cursor[i].t, cursor[i - 1].t);
        ASSERT_LE(cursor[i].t - cursor[i - 1].t, period + 1e-9) << "at " << cursor[i].t;
        // Cursor positions are kept as shares of the screen, between 0 and 1.
        ASSERT_TRUE(cursor[i].x >= 0 && cursor[i].x <= 1 && cursor[i].y >= 0 && cursor[i].y <= 1);
    }
    // Only key events strictly inside the typing stretch count. At nine a second from about 2.11
    // s, roughly eight characters fall before 3 s, so asking for 5 leaves room.
    const auto keys = std::count_if(input.events().begin(), input.events().end(), [](const InputLog::Event& e) {
        return e.kind == InputLog::Event::Kind::key && e.t > typingStart && e.t < fixtureSeconds;
    });
    EXPECT_GE(keys, 5) << "the prompt is typed at nine characters a second";
}

TEST_F(FilmFixtureFolder, CameraIsASmallClipThatEndsWithTheScreen) {
    const auto asset = media::Asset::open(folder_ / FilmFixture::cameraName);
    const auto tracks = asset.videoTracks();
    ASSERT_EQ(tracks.size(), 1u);
    const auto& track = tracks[0];
    EXPECT_EQ(track.codec, "h264");
    EXPECT_LE(track.uprightWidth, 640);
    EXPECT_LE(track.uprightHeight, 360);
    EXPECT_DOUBLE_EQ(track.nominalFrameRate, 30);
    EXPECT_FALSE(asset.hasAudio());
    // A camera offset of 0.5 s, for instance, needs a 2.5 s clip to end at 3 s.
    EXPECT_NEAR(asset.durationSeconds() + FilmFixture::cameraOffset, fixtureSeconds, durationSlack)
        << "the camera starts late by its offset and stops with the screen";
}

TEST_F(FilmFixtureFolder, EditorOpensItWithActivityLogAndCamera) {
    EditorModel::LoadRequest request;
    request.source = video();
    request.log = log();
    request.folder = folder_;
    request.libraryRoot = library_->path();
    // A manual clock keeps playback from advancing on its own, and sound is off so no audio device
    // is needed.
    request.environment.clock = std::make_shared<test::ManualClock>();
    request.environment.player.sound = false;
    auto loaded = test::loadNow(std::move(request));
    ASSERT_TRUE(loaded.model) << loaded.error;
    const EditorModel& model = *loaded.model;
    EXPECT_NEAR(model.info().duration, fixtureSeconds, durationSlack);
    EXPECT_TRUE(model.info().hasAudio);
    EXPECT_EQ(model.cameraURL(), folder_ / FilmFixture::cameraName);
    EXPECT_EQ(model.samples(), ActivitySample::loadList(folder_ / FilmFixture::activityName))
        << "the activity measured while writing, not an analysis of the file";
    // The model goes back to the helper that loaded it, not to an ordinary destructor.
    test::release(std::move(loaded.model));
}

// What the film's zoom scene relies on: at the full length, the automatic edit zooms where the
// user clicks, near 20 s, at 30 s and between 34 and 40 s.
TEST(FilmFixtureInput, ItsClicksMakeTheAutomaticZooms) {
    // This test builds the input log in memory at the full default length, not from the 3 s
    // folder, so it needs no tool run.
    const InputLog input = sample::fixtureInput(FilmFixture::defaultSeconds, FilmFixture::cameraOffset);
    const SourceInfo info{1920, 1080, FilmFixture::defaultSeconds, 30, true};
    const auto zooms = Planner::autoZoomBlocks(info, {}, input, info.aspect(), 1.7);
    std::string found;
    for (const ZoomBlock& z : zooms) found += std::to_string(z.start) + "-" + std::to_string(z.end) + " ";
    SCOPED_TRACE(found);
    struct Window {
        double from;
        double until;
    };
    // A zoom counts for a window when it overlaps it: a block from 20 to 22 s overlaps 19.5 to
    // 21.5 s because 20 < 21.5 and 22 > 19.5.
    for (const Window w : {Window{19.5, 21.5}, Window{29.0, 31.0}, Window{34.0, 40.0}}) {
        const bool zoomed = std::any_of(zooms.begin(), zooms.end(), [&](const ZoomBlock& z) {
            return z.zoom > 1 && z.start < w.until && z.end > w.from;
        });
        EXPECT_TRUE(zoomed) << "a zoom between " << w.from << " and " << w.until << " s";
    }
}

// Mistakes in the command line write nothing and say how it is used.
TEST(MakeSampleCommandLine, RefusesWhatItCannotMake) {
    const test::TempDir dir;
    const QString folder = text(dir / "fixture");
    // The cases are: no folder, zero seconds, seconds that are not a number, 500 seconds, an extra
    // argument and no arguments at all.
    const QStringList cases[] = {
        {QStringLiteral("--film-fixture")},
        {QStringLiteral("--film-fixture"), folder, QStringLiteral("0")},
        {QStringLiteral("--film-fixture"), folder, QStringLiteral("ten")},
        {QStringLiteral("--film-fixture"), folder, QStringLiteral("500")},
        {QStringLiteral("--film-fixture"), folder, QStringLiteral("3"), QStringLiteral("more")},
        {},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ToolRun run = makeSample(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.errors.contains(QStringLiteral("usage:")));
        // The folder must not exist afterwards, so a refused run leaves no partial fixture behind.
        EXPECT_FALSE(fs::exists(dir / "fixture"));
    }
}

} // namespace
} // namespace vi
