#include "Support/Editor/EditorLoading.h"
#include "Support/Editor/ManualClock.h"
#include "RecordCore/Documents/ActivitySample.h"
#include "RecordCore/Documents/Project.h"
#include "RecordCore/Editor/KeptAnalysis.h"
#include "RecordCore/Export/ExportActivity.h"
#include "RecordCore/History/Autosave.h"
#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <fstream>
#include <mutex>
#include <optional>

namespace vi {
namespace {

using namespace std::chrono_literals;

test::SyntheticRecording recordingAt(const std::filesystem::path& path, double duration = 2) {
    std::filesystem::create_directories(path.parent_path());
    test::RecordingSpec spec;
    spec.duration = duration;
    return test::makeRecording(path, spec);
}

EditorModel::LoadRequest requestFor(const std::filesystem::path& source, const std::filesystem::path& library) {
    EditorModel::LoadRequest request;
    request.source = source;
    request.libraryRoot = library;
    request.environment.clock = std::make_shared<test::ManualClock>();
    request.environment.player.sound = false;
    return request;
}

// Every fraction a load reported, in order.
struct ProgressLog {
    std::mutex mutex;
    std::vector<double> fractions;
    EditorModel::Progress callback() {
        return [this](double f) {
            std::lock_guard lock(mutex);
            fractions.push_back(f);
        };
    }
};

} // namespace

TEST(EditorLoad, TitlesAndFoldersFollowTheSourceAndTheFolderGiven) {
    test::TempDir dir;
    const auto library = dir / "Library";
    struct Case {
        std::filesystem::path source;
        std::optional<std::filesystem::path> folder;
        std::filesystem::path expectedFolder;
        std::string title;
    };
    const auto named = dir / "Recording 2025-01-02 at 10.11.12";
    const Case cases[] = {
        {named / "recording.mp4", named, named, "Recording 2025-01-02 at 10.11.12"},
        {dir / "elsewhere" / "Demo.mp4", std::nullopt, library / "Demo", "Demo"},
        {dir / "loose" / "recording.mp4", std::nullopt, library / "recording", "recording"},
    };
    for (const auto& c : cases) {
        recordingAt(c.source);
        auto request = requestFor(c.source, library);
        request.folder = c.folder;
        auto result = test::loadNow(std::move(request));
        ASSERT_TRUE(result.model) << c.source << ": " << result.error;
        EXPECT_EQ(result.model->title(), c.title);
        EXPECT_EQ(result.model->folder(), c.expectedFolder);
        EXPECT_TRUE(std::filesystem::is_directory(c.expectedFolder));
        EXPECT_GT(result.model->player().duration(), 0) << "the first preview is in the player";
        EXPECT_FALSE(result.model->playing());
        EXPECT_NEAR(result.model->info().duration, 2, 0.1);
        test::release(std::move(result.model));
    }
}

TEST(EditorLoad, TheDefaultFolderNeverBelongsToAnotherRecording) {
    test::TempDir dir;
    const auto library = dir / "Library";
    recordingAt(library / "Demo" / "recording.mp4");     // another recording named Demo
    std::filesystem::create_directories(library / "Demo 2"); // a folder without a recording is free
    const auto source = recordingAt(dir / "Demo.mp4").path;
    auto result = test::loadNow(requestFor(source, library));
    ASSERT_TRUE(result.model) << result.error;
    EXPECT_EQ(result.model->folder(), library / "Demo 2");
    test::release(std::move(result.model));

    // The recording's own folder is its own.
    const auto own = library / "Demo" / "recording.mp4";
    auto request = requestFor(own, library);
    auto reopened = test::loadNow(std::move(request));
    ASSERT_TRUE(reopened.model) << reopened.error;
    EXPECT_EQ(reopened.model->folder(), library / "recording") << "named after the source, recording.mp4";
    test::release(std::move(reopened.model));
}

// A folder made for a video opened by itself serves that video alone: another video of the same
// name gets the next free name, and the same video (opened again, or moved) its own folder again,
// with its own edits.
TEST(EditorLoad, TwoVideosOfOneNameNeverShareAFolderOrItsEdits) {
    test::TempDir dir;
    const auto library = dir / "Library";
    const auto first = recordingAt(dir / "one" / "recording.mp4").path;
    const auto second = recordingAt(dir / "two" / "recording.mp4").path;
    const auto open = [&](const std::filesystem::path& source) {
        auto result = test::loadNow(requestFor(source, library));
        EXPECT_TRUE(result.model) << source << ": " << result.error;
        std::pair<std::filesystem::path, double> opened{{}, -1};
        if (result.model) opened = {result.model->folder(), result.model->project().padding};
        test::release(std::move(result.model));
        return opened;
    };
    ASSERT_EQ(open(first).first, library / "recording");
    Project edited;
    edited.padding = 0.2;
    ASSERT_TRUE(edited.save(library / "recording" / "project.json"));

    const auto other = open(second);
    EXPECT_EQ(other.first, library / "recording 2");
    EXPECT_NE(other.second, 0.2) << "another video's edits";
    EXPECT_EQ(open(first), std::make_pair(library / "recording", 0.2)) << "the same video again";
    EXPECT_EQ(open(second).first, library / "recording 2");
    std::filesystem::create_directories(dir / "moved");
    std::filesystem::rename(first, dir / "moved" / "recording.mp4");
    EXPECT_EQ(open(dir / "moved" / "recording.mp4"), std::make_pair(library / "recording", 0.2)) << "moved";

    // A folder that holds something without naming a video is not taken for one.
    std::filesystem::create_directories(library / "Notes");
    std::ofstream(library / "Notes" / "todo.txt") << "mine\n";
    EXPECT_EQ(open(recordingAt(dir / "Notes.mp4").path).first, library / "Notes 2");
}

// A video without "activity.json" is analysed once: the analysis is kept in the folder the editor
// owns for it (never beside the video) and taken from there while the video is unchanged.
TEST(EditorLoad, TheAnalysisIsKeptInTheEditorsFolderAndReusedWhileTheVideoIsUnchanged) {
    test::TempDir dir;
    const auto library = dir / "Library";
    const auto source = recordingAt(dir / "outside" / "Demo.mp4").path;
    const auto open = [&](std::vector<ActivitySample>* samples = nullptr) {
        ProgressLog progress;
        auto request = requestFor(source, library);
        request.progress = progress.callback();
        auto result = test::loadNow(std::move(request));
        EXPECT_TRUE(result.model) << result.error;
        if (result.model && samples) *samples = result.model->samples();
        test::release(std::move(result.model));
        std::lock_guard lock(progress.mutex);
        return !progress.fractions.empty(); // analysed
    };
    std::vector<ActivitySample> measured, kept;
    ASSERT_TRUE(open(&measured));
    EXPECT_TRUE(std::filesystem::exists(library / "Demo" / KeptAnalysis::fileName));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "outside"), {}), 1) << "written beside the video";
    EXPECT_FALSE(open(&kept)) << "analysed again";
    EXPECT_EQ(kept, measured);

    // A changed video (its modification time) is analysed again, and so is one whose kept
    // analysis does not read back.
    std::filesystem::last_write_time(source, std::filesystem::last_write_time(source) + 1s);
    EXPECT_TRUE(open());
    EXPECT_FALSE(open());
    std::ofstream(library / "Demo" / KeptAnalysis::fileName, std::ios::trunc) << "{\"size\": 1, \"samp";
    EXPECT_TRUE(open());
}

TEST(EditorLoad, TheActivityCacheIsUsedExactlyWhenItHoldsOrderedSamples) {
    struct Case {
        const char* name;
        std::optional<std::string> file; // none: no file
        bool analyses;
    };
    const std::vector<ActivitySample> cached{{0, 0.1, std::nullopt}, {0.5, 0.3, NRect(0.1, 0.1, 0.2, 0.2)}, {1.0, 0, std::nullopt}};
    const Case cases[] = {
        {"a usable cache", ActivitySample::encodeList(cached), false},
        {"no cache", std::nullopt, true},
        {"an empty list", std::string("[]"), true},
        {"a damaged file", std::string("[{\"t\": 0, \"energy\""), true},
        {"samples out of order", std::string("[{\"t\": 1, \"energy\": 0.1}, {\"t\": 0.5, \"energy\": 0.1}]"), true},
        // JSON has no infinity; a number too large for a double is the nearest a file comes to one.
        {"a time that is not finite",
         std::string("[{\"t\": 0, \"energy\": 0.1}, {\"t\": 1e999, \"energy\": 0.1}]"), true},
        {"a focus that is not finite",
         std::string("[{\"t\": 0, \"energy\": 0.1, \"focus\": {\"x\": -1e999, \"y\": 0, \"w\": 0.2, \"h\": 0.2}}]"), true},
    };
    test::TempDir dir;
    const auto source = recordingAt(dir / "rec" / "recording.mp4").path;
    for (const auto& c : cases) {
        std::filesystem::remove(dir / "rec" / "activity.json");
        std::filesystem::remove(dir / "rec" / KeptAnalysis::fileName); // an earlier case's analysis
        if (c.file) std::ofstream(dir / "rec" / "activity.json") << *c.file;
        ProgressLog progress;
        auto request = requestFor(source, dir / "Library");
        request.folder = dir / "rec";
        request.progress = progress.callback();
        auto result = test::loadNow(std::move(request));
        ASSERT_TRUE(result.model) << c.name << ": " << result.error;
        const auto samples = result.model->samples();
        test::release(std::move(result.model));
        std::lock_guard lock(progress.mutex);
        if (!c.analyses) {
            EXPECT_TRUE(progress.fractions.empty()) << c.name;
            EXPECT_EQ(samples, cached) << c.name;
            continue;
        }
        ASSERT_FALSE(progress.fractions.empty()) << c.name;
        EXPECT_GE(progress.fractions.front(), 0) << c.name;
        EXPECT_EQ(progress.fractions.back(), 1) << c.name;
        EXPECT_TRUE(std::is_sorted(progress.fractions.begin(), progress.fractions.end())) << c.name;
        EXPECT_GT(samples.size(), 20u) << c.name;
    }
}

TEST(EditorLoad, ACancelStopsTheAnalysisAtTheNextFrameAndLeavesNothing) {
    test::TempDir dir;
    const auto source = recordingAt(dir / "Long.mp4", 20).path;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    std::atomic<int> reportsAfterCancel{0};
    auto request = requestFor(source, dir / "Library");
    request.cancel = cancel;
    // Promptness is counted in frames, not in time, so a busy machine cannot fail it: the
    // analysis measures no frame after the one during which the cancel came.
    request.progress = [&](double fraction) {
        if (cancel->load()) ++reportsAfterCancel;
        if (fraction > 0.05) cancel->store(true);
    };
    const auto result = test::loadNow(std::move(request));
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.model);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(reportsAfterCancel.load(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "Library")) << "no folder made";
}

TEST(EditorLoad, AFileWithoutVideoFailsWithTheMessageToShow) {
    test::TempDir dir;
    const auto sound = test::makeAudioOnlyFile(dir / "sound.mp4", {test::SoundSpec::tone(440)}, 1);
    auto result = test::loadNow(requestFor(sound, dir / "Library"));
    EXPECT_FALSE(result.model);
    EXPECT_EQ(result.error, "The file has no video track.");
    std::ofstream(dir / "junk.mp4") << "not a video";
    result = test::loadNow(requestFor(dir / "junk.mp4", dir / "Library"));
    EXPECT_FALSE(result.model);
    EXPECT_EQ(result.error, "It isn't a video this computer can read.");
}

TEST(EditorLoad, TheFilmstripArrivesOnceWithSixtyStills) {
    test::TempDir dir;
    const auto source = recordingAt(dir / "rec" / "recording.mp4").path;
    auto request = requestFor(source, dir / "Library");
    request.folder = dir / "rec";
    auto result = test::loadNow(std::move(request));
    ASSERT_TRUE(result.model) << result.error;
    int published = 0;
    QObject::connect(result.model.get(), &EditorModel::filmstripChanged, [&] { ++published; });
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (published == 0 && std::chrono::steady_clock::now() < deadline) test::spin(5ms);
    test::spin(20ms);
    EXPECT_EQ(published, 1);
    ASSERT_EQ(result.model->filmstrip().size(), 60u);
    EXPECT_EQ(result.model->filmstrip().front().width(), 240);
    EXPECT_EQ(result.model->filmstrip().front().height(), 135);
    test::release(std::move(result.model));
}

// An export has the cores: the filmstrip makes no still while one runs, and comes whole after it.
TEST(EditorLoad, TheFilmstripWaitsWhileAnExportRunsAndArrivesAfterIt) {
    // Well beyond the moment the filmstrip of this short recording arrives when nothing runs.
    constexpr auto kHeld = 1500ms;
    test::TempDir dir;
    const auto source = recordingAt(dir / "rec" / "recording.mp4").path;
    auto request = requestFor(source, dir / "Library");
    request.folder = dir / "rec";
    auto exporting = std::make_optional<ExportActivity::Running>();
    auto result = test::loadNow(std::move(request));
    ASSERT_TRUE(result.model) << result.error;
    int published = 0;
    QObject::connect(result.model.get(), &EditorModel::filmstripChanged, [&] { ++published; });
    test::spin(kHeld);
    EXPECT_EQ(published, 0) << "the filmstrip was made during the export";

    exporting.reset();
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (published == 0 && std::chrono::steady_clock::now() < deadline) test::spin(5ms);
    EXPECT_EQ(published, 1);
    EXPECT_EQ(result.model->filmstrip().size(), 60u);
    test::release(std::move(result.model));
}

} // namespace vi
