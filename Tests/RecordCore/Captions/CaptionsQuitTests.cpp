// Quitting the application while captions are made for a long recording: the run stops within
// a block of sound, the captions thread is joined, and the project stays as it was. A suite of
// its own, since the quit stops the process's one captions thread for good.
#include "RecordCore/Captions/CaptionWorker.h"
#include "RecordCore/History/Autosave.h"
#include "Support/Editor/EditorFixture.h"
#include "Platform/Desktop/ReadFile.h"
#include "SpeechTest.h"
#include "Support/SpokenSound.h"
#include "Support/SyntheticRecording.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace vi {
namespace {

constexpr double kDuration = 120;
// Reads of sound before the quit comes: the engine has loaded its model and is decoding, well
// inside the first of the run's 50-second chunks (a read is one decoded packet of sound).
constexpr int kReadsBeforeQuit = 20;
// The read that sees the quit, and one that asked an instant before the quit was set and was
// counted after it.
constexpr int kMostReadsAfterQuit = 2;

const std::vector<CaptionWord> kEarlier = {{"earlier", 1, 1.5}};

// What the run did, as seen from the real transcriber's questions: it asks whether to stop
// before each read of sound. A read counts as after the quit when the quit was marked by the time
// its answer came: the quit is marked before the captions thread is told to stop, and the answer
// "stop" is given under the thread's own lock, so the read that is stopped always counts,
// whichever thread runs first or is held up.
struct RunWatch {
    std::atomic<int> reads{0};
    std::atomic<int> readsAfterQuit{0};
    std::atomic<bool> quitting{false};
    std::atomic<bool> stopped{false};
    std::atomic<bool> finished{false};
};

class CaptionsQuit : public test::SpeechTest {};

TEST_F(CaptionsQuit, AQuitDuringATwoMinuteRunStopsItAtOnceAndKeepsTheProject) {
    // Two minutes of microphone with a sentence now and then: the run would take many seconds.
    test::TempDir folder;
    const test::SpokenSound spoken =
        test::speak({{"open the window", 5}, {"close the door", 45}, {"weather is nice today", 95}}, kDuration);
    const auto sound = test::makeAudioOnlyFile(folder / "recording.m4a",
                                               {test::SoundSpec::tone(330, 0.2), spoken.sound}, kDuration);

    auto watch = std::make_shared<RunWatch>();
    test::EditorFixture base;
    base.release();
    EditorModel::Contents contents;
    contents.source = sound;
    contents.folder = base.folder.path();
    contents.info = {1920, 1080, kDuration, 60, false};
    contents.samples = test::steadyActivity(kDuration);
    // The project as saved earlier, with captions the user has turned off.
    contents.project.captions = kEarlier;
    contents.project.showCaptions = false;
    ASSERT_TRUE(contents.project.save(base.projectFile()));
    EditorModel::Environment environment = base.environment();
    // The real engine; only its questions are counted.
    environment.transcribe = [watch](const std::filesystem::path& file, const Transcriber::Options& options) {
        Transcriber::Options counted = options;
        counted.shouldStop = [watch, asked = options.shouldStop] {
            ++watch->reads;
            const bool stop = asked();
            if (watch->quitting) ++watch->readsAfterQuit;
            return stop;
        };
        try {
            auto words = Transcriber::words(file, counted);
            watch->finished = true;
            return words;
        } catch (const Transcriber::Stopped&) {
            watch->stopped = true;
            throw;
        }
    };
    base.model = EditorModel::make(std::move(contents), environment);
    EditorModel& model = *base.model;
    const auto savedBefore = platform::readWholeFile(base.projectFile());
    ASSERT_TRUE(savedBefore);

    model.generateCaptions("en");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120); // only against a hang
    while (watch->reads < kReadsBeforeQuit && !watch->finished && std::chrono::steady_clock::now() < deadline)
        test::spin(std::chrono::milliseconds(2));
    ASSERT_GE(watch->reads, kReadsBeforeQuit) << "the run never got going";

    // The application's way out: the event loop ends and, as the shell does on aboutToQuit,
    // the captions thread is stopped and joined.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [watch] {
        watch->quitting = true;
        CaptionWorker::shared().stop();
    });
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();

    // The thread is joined: what it did is final.
    EXPECT_TRUE(watch->stopped) << "the run was not stopped by the quit";
    EXPECT_FALSE(watch->finished);
    EXPECT_GE(watch->readsAfterQuit, 1);
    EXPECT_LE(watch->readsAfterQuit, kMostReadsAfterQuit) << "sound went on being read after the quit";

    base.settle();
    model.flushSave();
    Autosave::waitForWrites();
    EXPECT_EQ(model.project().captions, kEarlier);
    EXPECT_FALSE(model.project().showCaptions);
    EXPECT_FALSE(model.canUndo());
    EXPECT_EQ(platform::readWholeFile(base.projectFile()), savedBefore);
}

} // namespace
} // namespace vi
