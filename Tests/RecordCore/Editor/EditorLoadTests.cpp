#include "Support/Editor/EditorLoading.h"
#include "Support/Editor/ManualClock.h"
#include "RecordCore/Documents/ActivitySample.h"
#include "RecordCore/Documents/Project.h"
#include "RecordCore/Documents/ProjectRanges.h"
#include "RecordCore/Edits/Edits.h"
#include "RecordCore/Editor/KeptAnalysis.h"
#include "RecordCore/Export/ExportActivity.h"
#include "RecordCore/History/Autosave.h"
#include "Support/BackgroundDrain.h"
#include "Support/GuiEvents.h"
#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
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
        std::vector<std::string> lines;
        auto request = requestFor(source, dir / "Library");
        request.folder = dir / "rec";
        request.progress = progress.callback();
        request.environment.diagnostics = [&lines](const std::string& line) { lines.push_back(line); };
        auto result = test::loadNow(std::move(request));
        ASSERT_TRUE(result.model) << c.name << ": " << result.error;
        const auto samples = result.model->samples();
        test::release(std::move(result.model));
        // A file that is there and not used is said in the log, and why; no file is nothing to say.
        const auto told = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.starts_with("editor: ") && line.find("activity.json cannot be used (") != std::string::npos &&
                   line.ends_with("; measured the activity again");
        });
        EXPECT_EQ(told, c.file && c.analyses ? 1 : 0) << c.name;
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
    // A second strip, were one made, would be made by work that holds the model, and posted
    // before that work lets it go.
    ASSERT_TRUE(test::spinUntil([&] { return result.model.use_count() == 1; }, 60s));
    test::deliverPosted();
    EXPECT_EQ(published, 1);
    ASSERT_EQ(result.model->filmstrip().size(), 60u);
    EXPECT_EQ(result.model->filmstrip().front().width(), 240);
    EXPECT_EQ(result.model->filmstrip().front().height(), 135);
    test::release(std::move(result.model));
}

// An export has the cores: the filmstrip makes no still while one runs, and comes whole after it.
TEST(EditorLoad, TheFilmstripWaitsWhileAnExportRunsAndArrivesAfterIt) {
    test::TempDir dir;
    const auto source = recordingAt(dir / "rec" / "recording.mp4").path;
    auto request = requestFor(source, dir / "Library");
    request.folder = dir / "rec";
    auto exporting = std::make_optional<ExportActivity::Running>();
    auto result = test::loadNow(std::move(request));
    ASSERT_TRUE(result.model) << result.error;
    int published = 0;
    QObject::connect(result.model.get(), &EditorModel::filmstripChanged, [&] { ++published; });
    // The strip's work was handed to the workers as the load ended; once they are done with it
    // (parked, or the whole strip made), what it published is on its way here.
    ASSERT_TRUE(test::backgroundWorkDone());
    test::deliverPosted();
    EXPECT_EQ(published, 0) << "the filmstrip was made during the export";

    exporting.reset();
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (published == 0 && std::chrono::steady_clock::now() < deadline) test::spin(5ms);
    EXPECT_EQ(published, 1);
    EXPECT_EQ(result.model->filmstrip().size(), 60u);
    test::release(std::move(result.model));
}

namespace {

// A recording folder with its two-second video, loaded as a click on its row loads it, with the
// lines the editor wrote.
struct RecordingFolder {
    explicit RecordingFolder(double duration = 2) : video(recordingAt(folder / "recording.mp4", duration).path) {}
    test::TempDir dir;
    std::filesystem::path folder = dir / "Recording 1";
    std::filesystem::path video;
    std::vector<std::string> lines;

    std::shared_ptr<EditorModel> open() {
        auto request = requestFor(video, dir / "Library");
        request.folder = folder;
        request.environment.diagnostics = [this](const std::string& line) { lines.push_back(line); };
        auto result = test::loadNow(std::move(request));
        EXPECT_TRUE(result.model) << result.error;
        return result.model;
    }
    std::filesystem::path project() const { return folder / Autosave::fileName; }
    bool said(const std::string& part) const {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
};

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A manual speed-up list of `count` blocks of the lanes' shortest length.
Project withSpeedBlocks(std::size_t count) {
    Project p;
    std::vector<SpeedBlock> blocks;
    for (std::size_t i = 0; i < count; ++i) {
        const double start = double(i % 10) * ProjectRanges::shortestBlock;
        blocks.emplace_back(start, start + ProjectRanges::shortestBlock, 4, SpeedSegment::Reason::manual);
    }
    p.speedBlocks = std::move(blocks);
    return p;
}

} // namespace

// Told as the editor opens, and set aside then, each damaged file under a name of its own.
TEST(EditorLoad, ADamagedProjectIsToldAndSetAsideAsTheRecordingOpensNeverOverAnEarlierOne) {
    RecordingFolder r;
    Project good;
    good.title = "Demo";
    const std::string whole = good.encode();
    const auto write = [](const std::filesystem::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    };
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    } cases[] = {
        {"truncated", [&](const auto& f) { write(f, whole.substr(0, whole.size() / 2)); }},
        {"not JSON", [&](const auto& f) { write(f, "\x89PNG not a project"); }},
        {"NaN", [&](const auto& f) { write(f, R"({"padding": NaN})"); }},
        {"a folder", [](const auto& f) { std::filesystem::create_directories(f / "inside"); }},
        // (the exact bound is the unit tests'; this recording is about 2 s long)
        {"more blocks than the recording holds",
         [&](const auto& f) { write(f, withSpeedBlocks(2 * ProjectRanges::mostBlocks(2)).encode()); }},
    };
    std::vector<std::pair<std::filesystem::path, std::string>> kept; // every damaged file so far
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(r.project());
        const std::string bytes = std::filesystem::is_directory(r.project()) ? "(a folder)" : bytesOf(r.project());
        auto model = r.open();
        ASSERT_TRUE(model);
        const std::filesystem::path keptAs =
            r.folder / (kept.empty() ? std::string("project.json.bad") : "project.json.bad." + std::to_string(kept.size() + 1));
        EXPECT_EQ(model->projectNotice(), EditorModel::damagedProjectFromDefaults + keptAs.string());
        EXPECT_EQ(model->project(), Project()) << "the automatic edit";
        EXPECT_FALSE(std::filesystem::exists(r.project())) << "set aside as the editor opens";
        kept.emplace_back(keptAs, bytes);
        for (const auto& [file, was] : kept)
            EXPECT_EQ(std::filesystem::is_directory(file) ? std::string("(a folder)") : bytesOf(file), was) << file;
        test::release(std::move(model));
    }

    // A sound project says nothing.
    const std::size_t fitting = ProjectRanges::mostBlocks(1.5);
    write(r.project(), withSpeedBlocks(fitting).encode());
    auto model = r.open();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->projectNotice(), "");
    EXPECT_EQ(model->project().speedBlocks->size(), fitting);
    test::release(std::move(model));
}

TEST(EditorLoad, ValuesNoControlSetsAreReadAsTheNearestOneSaidInTheLogAndSavedSo) {
    RecordingFolder r;
    Project hostile;
    hostile.padding = 1e300;
    hostile.cursorSize = 1e6;
    hostile.maxZoom = 1000;
    hostile.trimStart = -5;
    hostile.cuts = {TimeRange{-3, -1}};
    hostile.speedBlocks = {SpeedBlock(-4, -2, 8, SpeedSegment::Reason::manual)};
    hostile.zoomBlocks = {ZoomBlock(-1, 1, 0.5, 0.5, 1000)};
    ASSERT_TRUE(hostile.save(r.project()));
    auto model = r.open();
    ASSERT_TRUE(model);
    const Project& p = model->project();
    EXPECT_EQ(p.padding, ProjectRanges::padding.high);
    EXPECT_EQ(p.cursorSize, ProjectRanges::cursorSize.high);
    EXPECT_EQ(p.maxZoom, ProjectRanges::maxZoom.high);
    EXPECT_EQ(p.trimStart, 0);
    EXPECT_TRUE(p.cuts.empty());
    EXPECT_TRUE(p.speedBlocks->empty());
    ASSERT_EQ(p.zoomBlocks->size(), 1u);
    EXPECT_EQ((*p.zoomBlocks)[0].zoom, ProjectRanges::blockZoom.high);
    EXPECT_GT(model->plan().outputDuration(), 1.5) << "the recording plays, not an empty edit";
    EXPECT_EQ(model->projectNotice(), "") << "values brought inside are no damage";
    for (const char* field : {"padding 1e+300", "cursorSize 1e+06", "maxZoom 1000", "trimStart -5", "cuts: ",
                              "speedBlocks: ", "zoomBlocks: "})
        EXPECT_TRUE(r.said(field)) << field;

    // The next save writes what the editor shows.
    Edits::shadow(*model, 0.3);
    test::release(std::move(model));
    Autosave::waitForWrites();
    const auto saved = Project::load(r.project());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->padding, ProjectRanges::padding.high);
    EXPECT_EQ(saved->maxZoom, ProjectRanges::maxZoom.high);
}

// Values the editor never writes and nothing shows: blocks that end before they start are left
// out as the project is read, with a line in the log; trims saved with the start after the end
// are said as the recording opens, with what is kept. Opening writes nothing: the file keeps what
// it holds until an edit saves what the editor shows.
TEST(EditorLoad, BlocksThatEndBeforeTheyStartAreLeftOutAndReversedTrimsAreSaid) {
    RecordingFolder r;
    const SpeedBlock fast(0.2, 0.8, 4, SpeedSegment::Reason::manual);
    const ZoomBlock zoom(1.0, 1.6, 0.4, 0.6, 2);
    Project file;
    file.speedBlocks = {SpeedBlock(1.8, 1.2, 4, SpeedSegment::Reason::manual), fast};
    file.zoomBlocks = {zoom, ZoomBlock(1.7, 0.1, 0.5, 0.5, 2)};
    file.trimStart = 1.0;
    file.trimEnd = 0.5;
    ASSERT_TRUE(file.save(r.project()));
    const std::string bytes = bytesOf(r.project());
    auto model = r.open();
    ASSERT_TRUE(model);
    const Project& p = model->project();
    EXPECT_EQ(*p.speedBlocks, std::vector<SpeedBlock>{fast});
    EXPECT_EQ(*p.zoomBlocks, std::vector<ZoomBlock>{zoom});
    EXPECT_TRUE(r.said("speedBlocks: 1 of 2 end before they start: left out"));
    EXPECT_TRUE(r.said("zoomBlocks: 1 of 2 end before they start: left out"));
    EXPECT_EQ(p.trimStart, 1.0);
    EXPECT_EQ(p.trimEnd, 1.5);
    EXPECT_EQ(model->projectNotice(), std::string(EditorModel::reversedTrims) + "0.5 s from 0:01.");
    test::release(std::move(model));
    EXPECT_EQ(bytesOf(r.project()), bytes) << "opening wrote the project";

    // Sound trims say nothing.
    file.trimStart = 0.5;
    file.trimEnd = 1.0;
    ASSERT_TRUE(file.save(r.project()));
    model = r.open();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->projectNotice(), "");
    test::release(std::move(model));
}

// However blocks are added, what the editor saves opens again as it was, with no word of damage:
// on a recording shorter than one block and on one whose lanes are filled to what they hold,
// where a further block is refused.
TEST(EditorLoad, EveryWayOfAddingBlocksSavesAProjectThatOpensAgainAsItWas) {
    // Blocks over moments of the recording one after another: every call adds one.
    constexpr int moments = 60;
    const struct {
        const char* name;
        std::function<void(EditorModel&, int)> add; // the n-th call
        bool fills;                                  // called for every moment, it fills a lane
    } ways[] = {
        {"speed up the next 5 seconds", [](EditorModel& m, int) { m.setSpeed({m.time(), m.time() + 5}, 4); }, false},
        {"speed over the whole recording", [](EditorModel& m, int) { m.setSpeed({0, m.info().duration}, 8); }, false},
        {"speed over moments one after another",
         [](EditorModel& m, int n) {
             const double step = m.info().duration / moments;
             m.setSpeed({n * step, (n + 1) * step}, 2);
         },
         true},
        {"zoom in here", [](EditorModel& m, int) { m.addZoom({m.time(), m.time() + 3}); }, false},
        {"zoom at one moment again and again", [](EditorModel& m, int) { m.addZoom({0, 0}); }, true},
        {"zooms over moments one after another, overlapping",
         [](EditorModel& m, int n) {
             const double step = m.info().duration / moments;
             m.addZoom({n * step, (n + 1) * step});
         },
         true},
        {"zoom at the end", [](EditorModel& m, int) { m.addZoom({m.info().duration, m.info().duration + 3}); }, false},
        {"every block dragged over the whole recording",
         [](EditorModel& m, int) {
             const std::vector<SpeedBlock> speeds = m.speedBlocks(); // each edit replaces the list
             for (const SpeedBlock& b : speeds)
                 m.editSpeed(b.id, std::nullopt, [&](SpeedBlock& e) { e.end = m.info().duration + 1; });
             const std::vector<ZoomBlock> zooms = m.zoomBlocks();
             for (const ZoomBlock& b : zooms)
                 m.editZoom(b.id, std::nullopt, [](ZoomBlock& e) { e.start = -1; });
         },
         false},
    };
    for (const double duration : {0.1, 4.0}) {
        SCOPED_TRACE(duration);
        RecordingFolder r(duration);
        auto model = r.open();
        ASSERT_TRUE(model);
        const std::size_t most = ProjectRanges::mostBlocks(model->info().duration);
        for (const auto& way : ways) {
            SCOPED_TRACE(way.name);
            for (int n = 0, calls = way.fills ? moments : 2; n < calls; ++n) way.add(*model, n);
            const std::size_t speeds = model->speedBlocks().size();
            const std::size_t zooms = model->zoomBlocks().size();
            EXPECT_LE(speeds, most);
            EXPECT_LE(zooms, most);
            ASSERT_TRUE(model->saveNow());
            auto reopened = r.open();
            ASSERT_TRUE(reopened);
            EXPECT_EQ(reopened->projectNotice(), "") << "the editor's own project taken for damage";
            EXPECT_EQ(reopened->project(), model->project());
            test::release(std::move(reopened));
        }
        if (duration > 1) {
            // Lanes at what they hold: one more block is refused, with a line.
            EXPECT_EQ(model->speedBlocks().size(), most);
            const Project full = model->project();
            model->setSpeed({0.5, 0.51}, 2);
            model->addZoom({0.5, 0.5});
            EXPECT_EQ(model->project(), full);
            EXPECT_TRUE(r.said("the lane holds its most blocks"));
        }
        test::release(std::move(model));
    }
}

TEST(EditorLoad, OpeningRemovesWhatAKilledWriterLeftAndNothingElse) {
    RecordingFolder r;
    const auto write = [&](const char* name, bool old) {
        std::ofstream(r.folder / name) << name;
        if (old) std::filesystem::last_write_time(r.folder / name, std::filesystem::file_time_type::clock::now() - 1h);
    };
    write(".project.json.1a2b3c4d.tmp", true);
    write(".Recording 1 \u2013 YouTube.mp4.writing", true);
    write(".input.json.0badf00d.tmp", false); // too young to tell from one being written
    write(".notes.tmp", true);
    write("notes.txt", true);
    auto model = r.open();
    ASSERT_TRUE(model);
    test::release(std::move(model));
    EXPECT_FALSE(std::filesystem::exists(r.folder / ".project.json.1a2b3c4d.tmp"));
    EXPECT_FALSE(std::filesystem::exists(r.folder / ".Recording 1 \u2013 YouTube.mp4.writing"));
    for (const char* name : {".input.json.0badf00d.tmp", ".notes.tmp", "notes.txt"})
        EXPECT_EQ(bytesOf(r.folder / name), name) << name;
    EXPECT_TRUE(r.said("removed the leftover"));
}

} // namespace vi
