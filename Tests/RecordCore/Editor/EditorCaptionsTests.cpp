#include "Support/Editor/EditorFixture.h"
#include "Platform/Media/MediaError.h"
#include "Support/FilmMode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace vi {
namespace {

using Transcribe = std::function<std::vector<CaptionWord>(const std::filesystem::path&, const Transcriber::Options&)>;

const std::vector<CaptionWord> kEarlier = {{"earlier", 1, 1.5}};
const std::vector<CaptionWord> kHeard = {{"open", 2, 2.4}, {"the", 2.4, 2.5}, {"window", 2.5, 3}};

// A model whose speech comes from `transcribe`, with earlier captions that are off.
struct CaptionFixture {
    test::EditorFixture base;
    // Incremented from the worker thread that runs the transcriber and read on the GUI thread,
    // hence atomic.
    std::atomic<int> calls{0};

    explicit CaptionFixture(Transcribe transcribe) {
        Project project;
        project.captions = kEarlier;
        project.showCaptions = false;
        base.release();
        EditorModel::Contents contents;
        contents.source = base.folder / "recording.mp4";
        contents.folder = base.folder.path();
        contents.info = {1920, 1080, 60, 60, false};
        contents.samples = test::steadyActivity(60);
        contents.project = project;
        auto environment = base.environment();
        // Each call is counted before it is passed on, so a run that throws or returns nothing
        // still counts once.
        environment.transcribe = [this, transcribe](const std::filesystem::path& file, const Transcriber::Options& options) {
            ++calls;
            return transcribe(file, options);
        };
        base.model = EditorModel::make(std::move(contents), environment);
    }

    EditorModel& model() { return *base.model; }
    bool working() { return std::holds_alternative<CaptionState::Working>(model().captionState().value); }
    // Spins the GUI thread's events in 2 ms steps while the state is Working, for at most 20 s. It
    // returns at once if no run is working, so a run must already have been started.
    void waitForOutcome() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (working() && std::chrono::steady_clock::now() < deadline) test::spin(std::chrono::milliseconds(2));
    }
};

CaptionState failed(const std::string& message) { return CaptionState{CaptionState::Failed{message}}; }

// The observed states must be exactly Working{0}, then one Working per progress value, then Done.
// After undo, the earlier captions and showCaptions=false return together and canUndo is false,
// which shows the replacement and the switch-on were a single step.
TEST(EditorCaptions, HeardWordsReplaceTheCaptionsAsOneUndoStepAndTurnThemOn) {
    CaptionFixture f([](const auto&, const Transcriber::Options& options) {
        EXPECT_EQ(options.language, std::optional<std::string>("en-GB"));
        options.progress(0.5);
        options.progress(1.0);
        return kHeard;
    });
    std::vector<CaptionState> seen;
    QObject::connect(&f.model(), &EditorModel::captionStateChanged, [&] { seen.push_back(f.model().captionState()); });
    f.model().generateCaptions("en-GB");
    EXPECT_TRUE(f.working());
    f.waitForOutcome();
    EXPECT_EQ(f.model().captionState(), CaptionState{CaptionState::Done{}});
    EXPECT_EQ(f.model().project().captions, kHeard);
    EXPECT_TRUE(f.model().project().showCaptions);
    const std::vector<CaptionState> expected = {
        CaptionState{CaptionState::Working{0}}, CaptionState{CaptionState::Working{0.5}},
        CaptionState{CaptionState::Working{1.0}}, CaptionState{CaptionState::Done{}}};
    EXPECT_EQ(seen, expected);

    f.model().undo();
    EXPECT_EQ(f.model().project().captions, kEarlier);
    EXPECT_FALSE(f.model().project().showCaptions);
    EXPECT_FALSE(f.model().canUndo());
}

// An empty word list fails with kNoSpeechFound, a Transcriber::Failure keeps its own message, and
// a MediaError becomes kUnreadableSound. None of them leaves an undo step.
TEST(EditorCaptions, FailuresAndSilenceLeaveTheProjectAsItWas) {
    struct Case {
        Transcribe transcribe;
        std::string message;
    };
    const media::MediaError unreadable(media::MediaErrorKind::openFailed, "the file is missing");
    const Case cases[] = {
        {[](const auto&, const auto&) -> std::vector<CaptionWord> { return {}; }, EditorModel::kNoSpeechFound},
        {[](const auto&, const auto&) -> std::vector<CaptionWord> { throw Transcriber::Failure(Transcriber::kNoSound); },
         Transcriber::kNoSound},
        {[unreadable](const auto&, const auto&) -> std::vector<CaptionWord> { throw unreadable; },
         Transcriber::kUnreadableSound},
    };
    for (const Case& c : cases) {
        CaptionFixture f(c.transcribe);
        f.model().generateCaptions(std::nullopt);
        f.waitForOutcome();
        EXPECT_EQ(f.model().captionState(), failed(c.message));
        EXPECT_EQ(f.model().project().captions, kEarlier);
        EXPECT_FALSE(f.model().canUndo());
    }
}

TEST(EditorCaptions, OneRunAtATimeNoneInFilmModeAndLateProgressChangesNothing) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::function<void(double)> firstProgress;
    std::mutex mutex;
    // Blocks the worker on `released` so that the second generateCaptions call lands while the
    // first run is still Working. The first run's progress callback is kept under the mutex
    // because it is written on the worker thread.
    CaptionFixture f([&](const auto&, const Transcriber::Options& options) {
        {
            std::lock_guard lock(mutex);
            if (!firstProgress) firstProgress = options.progress;
        }
        released.wait();
        return kHeard;
    });

    {
        // Inside the FilmMode scope the call does nothing: the state stays default-constructed and
        // the transcriber is never called.
        const test::FilmMode film;
        f.model().generateCaptions(std::nullopt);
    }
    EXPECT_EQ(f.model().captionState(), CaptionState{});
    EXPECT_EQ(f.calls, 0);

    f.model().generateCaptions(std::nullopt);
    f.model().generateCaptions(std::nullopt); // while working: nothing
    release.set_value();
    f.waitForOutcome();
    // One call, not two: the call made while working was ignored.
    EXPECT_EQ(f.calls, 1);
    EXPECT_EQ(f.model().captionState(), CaptionState{CaptionState::Done{}});

    // A progress value that comes after the outcome is dropped.
    std::function<void(double)> late;
    {
        std::lock_guard lock(mutex);
        late = firstProgress;
    }
    // `late` is the first run's callback; its value posted after Done must not bring the state
    // back to Working.
    late(0.3);
    test::deliverPosted(); // the value, posted to the GUI thread as it was given
    EXPECT_EQ(f.model().captionState(), CaptionState{CaptionState::Done{}});

    // A new run after the outcome starts anew; an earlier run's progress does not touch it.
    f.model().generateCaptions(std::nullopt);
    // `released` is already set, so the second run's transcriber returns at once. The first run's
    // callback is fired during this second run and must not be taken as the new run's progress.
    late(0.7);
    test::deliverPosted();
    f.waitForOutcome();
    EXPECT_EQ(f.calls, 2);
    EXPECT_EQ(f.model().captionState(), CaptionState{CaptionState::Done{}});
}

} // namespace
} // namespace vi
