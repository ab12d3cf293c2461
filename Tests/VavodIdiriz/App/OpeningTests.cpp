// Opening recordings through the session model, end to end with the editor model's real loading:
// the sample installed once (and whole), the busy texts, which opening wins and what is ignored,
// and damaged inputs that leave every file as it was.
#include "Session/SessionTestWindows.h"
#include "SessionViewFixture.h"
#include "Support/FileSizeLimit.h"
#include "Support/GuiEvents.h"
#include "Support/SyntheticRecording.h"
#include "Support/X11TestWindow.h"
#include "RecordCore/Documents/ActivitySample.h"
#include "RecordCore/Documents/Project.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Editor/InterruptedFilm.h"
#include "RecordCore/Edits/Edits.h"
#include "RecordCore/History/Autosave.h"
#include "RecordCore/History/SerialWriter.h"
#include "RecordCore/Session/Recording.h"

#include <QRegularExpression>

#include <cmath>
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>

namespace vi::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto openTimeout = 60s;

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Every file under `folder` and its bytes.
std::map<fs::path, std::string> contentsOf(const fs::path& folder) {
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files[fs::relative(entry.path(), folder)] = bytesOf(entry.path());
    }
    return files;
}

// A session whose sample is a small synthetic recording, and what its screen showed.
struct Openings {
    Openings()
        : sample(makeRecording(sampleDir.path() / "sample.mp4", {.duration = 3, .motionStart = 1}).path),
          session(windows, {}, [this](SessionServices& s) {
              s.sampleVideo = [this] { return std::optional<fs::path>(sample); };
              s.chooseVideo = [this] { return chosen; };
              // The editor's lines go to the one log, as in the application.
              s.editor.diagnostics = [this](const std::string& line) { session.lines.push_back(line); };
          }) {
        QObject::connect(&session.model, &AppModel::screenChanged, [this] {
            const auto& screen = session.model.screen();
            shown.push_back(screen.kind == AppModel::Screen::Kind::working ? screen.message
                            : screen.kind == AppModel::Screen::Kind::editor ? QStringLiteral("editor")
                                                                            : QStringLiteral("home"));
        });
    }

    // An opened editor's own background work (its filmstrip) comes back before the test goes on or
    // ends, so no model outlives its test.
    ~Openings() { editorIdle(); }
    void editorIdle() {
        const auto& editor = session.model.editor();
        spinUntil([&] { return !editor || editor.use_count() == 1; }, openTimeout);
    }

    bool settled() {
        return spinUntil([&] { return session.model.screen().kind != AppModel::Screen::Kind::working; }, openTimeout);
    }

    TempDir sampleDir;
    fs::path sample;
    std::optional<fs::path> chosen; // what the open panel answers
    SessionTestWindows windows;
    SessionViews session;
    std::vector<QString> shown;
};

TEST(Opening, LeavingTheEditorPausesItsPlayerSavesAndDropsTheSession) {
    Openings openings;
    AppModel& model = openings.session.model;
    int editorChanges = 0;
    QObject::connect(&model, &AppModel::editorChanged, [&] { ++editorChanges; });
    model.openSample();
    ASSERT_TRUE(openings.settled());
    std::shared_ptr<EditorModel> editor = model.editor();
    ASSERT_TRUE(editor);
    editor->togglePlay();
    ASSERT_TRUE(editor->player().isPlaying());
    Edits::format(*editor, "1:1"); // a save waits for its delay
    editorChanges = 0;

    model.backHome();
    EXPECT_EQ(model.screen(), AppModel::Screen::home());
    EXPECT_FALSE(model.editor()) << "the session is kept after leaving";
    EXPECT_EQ(editorChanges, 1);
    EXPECT_FALSE(editor->playing());
    EXPECT_FALSE(editor->player().isPlaying()) << "the player plays on over home";
    Autosave::waitForWrites();
    const auto saved = Project::load(editor->folder() / "project.json");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->format, "1:1") << "the pending save was not written first";
    spinUntil([&] { return editor.use_count() == 1; }, openTimeout);
}

TEST(Opening, TheSampleIsInstalledOnceWithItsCardsAndTheSecondOpeningChangesNothing) {
    Openings openings;
    AppModel& model = openings.session.model;
    model.openSample();
    ASSERT_TRUE(openings.settled());
    ASSERT_EQ(model.screen(), AppModel::Screen::editor()) << (model.problem() ? model.problem()->toStdString() : "");
    const fs::path folder = openings.session.dir / "Videos" / "Vavod Idiriz" / AppModel::sampleFolderName;
    ASSERT_TRUE(fs::exists(folder / "recording.mp4"));
    EXPECT_EQ(bytesOf(folder / "recording.mp4"), bytesOf(openings.sample));
    const auto project = Project::load(folder / "project.json");
    ASSERT_TRUE(project.has_value());
    EXPECT_TRUE(project->showTitle);
    EXPECT_EQ(project->title, AppModel::sampleTitle);
    EXPECT_EQ(project->subtitle, AppModel::sampleSubtitle);
    EXPECT_TRUE(project->showEnd);
    EXPECT_TRUE(project->showClock);
    ASSERT_TRUE(model.editor());
    EXPECT_EQ(model.editor()->folder(), folder);

    // The busy texts: the words first, numbers while the video is analysed, and none after the editor.
    // The sample has no activity cache, so it is analysed frame by frame, and every report is
    // posted before the opening's end: its reports from between the first frame and the last show.
    ASSERT_FALSE(openings.shown.empty());
    EXPECT_EQ(openings.shown.front(), QStringLiteral("Watching your recording\u2026"));
    EXPECT_EQ(openings.shown.back(), QStringLiteral("editor"));
    const QRegularExpression busy(QStringLiteral("^Watching your recording\u2026( (100|[1-9]?[0-9])%)?$"));
    std::vector<int> percentages;
    for (std::size_t i = 0; i + 1 < openings.shown.size(); ++i) {
        const auto match = busy.match(openings.shown[i]);
        EXPECT_TRUE(match.hasMatch()) << openings.shown[i].toStdString();
        if (match.hasMatch() && match.hasCaptured(2)) percentages.push_back(match.captured(2).toInt());
    }
    EXPECT_TRUE(std::ranges::is_sorted(percentages)) << "the percentage went back";
    EXPECT_TRUE(std::ranges::any_of(percentages, [](int n) { return n > 0 && n < 100; }))
        << "no percentage from the middle of the analysis was shown";

    openings.editorIdle();
    EXPECT_EQ(openings.shown.back(), QStringLiteral("editor")) << "a busy text came after the editor";
    model.backHome();
    const auto before = contentsOf(folder);
    const auto written = fs::last_write_time(folder / "project.json");
    openings.shown.clear();
    model.openSample();
    ASSERT_TRUE(openings.settled());
    EXPECT_EQ(model.screen(), AppModel::Screen::editor());
    // Anything the opening would write has landed once its work is back and the one writer of
    // the editor's documents is idle.
    openings.editorIdle();
    Autosave::waitForWrites();
    EXPECT_EQ(fs::last_write_time(folder / "project.json"), written);
    EXPECT_EQ(contentsOf(folder).at("recording.mp4"), before.at("recording.mp4"));
}

// A copy of the sample cut short by a full disk leaves no "recording.mp4" (which would count as
// installed from then on); the next opening installs the sample whole.
TEST(Opening, ASampleCopyCutShortIsNotTakenForAnInstalledSample) {
    Openings openings;
    AppModel& model = openings.session.model;
    const fs::path folder = openings.session.dir / "Videos" / "Vavod Idiriz" / AppModel::sampleFolderName;
    const auto sampleSize = fs::file_size(openings.sample);
    {
        // Half the sample fits; the folder and its small project file do too.
        test::FileSizeLimit limit(sampleSize / 2);
        model.openSample();
    }
    ASSERT_TRUE(openings.settled());
    EXPECT_EQ(model.screen(), AppModel::Screen::home());
    EXPECT_TRUE(model.problem().has_value());
    EXPECT_FALSE(fs::exists(folder / "recording.mp4"));
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().filename(), "project.json") << "left behind: " << entry.path();
    }
    EXPECT_TRUE(std::ranges::any_of(openings.session.lines,
                                    [](const std::string& line) { return line.starts_with("sample: copy failed "); }));

    model.clearProblem();
    model.openSample();
    ASSERT_TRUE(openings.settled());
    ASSERT_EQ(model.screen(), AppModel::Screen::editor()) << (model.problem() ? model.problem()->toStdString() : "");
    EXPECT_EQ(bytesOf(folder / "recording.mp4"), bytesOf(openings.sample));
    const auto project = Project::load(folder / "project.json");
    ASSERT_TRUE(project.has_value());
    EXPECT_EQ(project->title, AppModel::sampleTitle);
}

// What an opening request does, each from the same session in turn: ignored while a recording
// starts or runs; a folder's input log only for that folder's own recording; and of two openings
// the later decides, with nothing of the earlier one shown after it.
TEST(Opening, WhatEachRequestOpensAndWhichOfTwoDecides) {
    Openings openings;
    AppModel& model = openings.session.model;
    ASSERT_TRUE(spinUntil([&] { return !model.displays().empty() && model.displayID(); }, openTimeout));
    const fs::path root = openings.session.dir / "Videos" / "Vavod Idiriz";
    // A library recording with its input log and an export saved beside it. The activity cache
    // beside both means their openings report no progress, so any number shown is another's.
    const fs::path folder = root / "Recording 2026-12-11 at 14.05.00";
    fs::create_directories(folder);
    const fs::path recorded = makeRecording(folder / "recording.mp4", {.duration = 2}).path;
    const fs::path exported = makeRecording(folder / "export.mp4", {.width = 240, .duration = 2}).path;
    const InputLog inputLog({{0.5, 0.25, 0.75}, {1.0, 0.5, 0.5}}, {}, true);
    inputLog.save(folder / "input.json");
    ActivitySample::saveList(folder / "activity.json", {{0, 0.1, std::nullopt}, {1, 0.4, std::nullopt}});
    const Recording recording{folder, recorded, Recording::distantPast};

    const auto everyRequest = [&] {
        model.open(recording);
        model.openSample();
        model.openVideo(recorded);
    };
    struct Case {
        std::string name;
        std::function<void()> act;
        std::vector<std::string> loaded;  // the files the requests load and their folders, in order
        std::vector<std::string> busyTexts; // the opening texts shown, "editor" for the editor
        std::optional<fs::path> source;   // the editor's video after; none: the editor is as it was
        std::optional<InputLog> log;
    };
    const std::string watching = "Watching your recording\u2026";
    const std::string editor = "editor";
    const std::vector<Case> cases{
        {"while a recording starts and runs",
         [&] {
             X11TestWindow canvas({{0, 0, 1920, 1080}, 0x204060, "Canvas", "Canvas", 0, true});
             model.startRecording();
             ASSERT_TRUE(model.isStarting());
             everyRequest();
             ASSERT_TRUE(spinUntil([&] { return model.isRecording() || !model.isStarting(); }, openTimeout));
             ASSERT_TRUE(model.isRecording()) << (model.problem() ? model.problem()->toStdString() : "");
             everyRequest();
             model.stopRecording();
             ASSERT_TRUE(spinUntil([&] { return model.screen() == AppModel::Screen::home(); }, openTimeout));
             EXPECT_FALSE(fs::exists(root / AppModel::sampleFolderName)) << "the sample was installed";
         },
         {}, {}, std::nullopt, std::nullopt},
        {"a folder's recording with its input log", [&] { model.openVideo(recorded); }, {"recording.mp4 from " + folder.string()},
         {watching, editor}, recorded, inputLog},
        {"an export beside it without", [&] { model.openVideo(exported); }, {"export.mp4 from " + folder.string()}, {watching, editor},
         exported, std::nullopt},
        {"the later of two openings",
         [&] {
             model.openVideo(openings.sample);
             // The GUI thread is held until the first opening's analysis is over (its default
             // folder is made right after), so every progress report it made is still waiting
             // when the second opening starts.
             ASSERT_TRUE(waitUntil([&] { return fs::exists(root / "sample"); }, openTimeout));
             model.openVideo(recorded);
         },
         {"sample.mp4 from " + openings.sampleDir.path().string(), "recording.mp4 from " + folder.string()},
         {watching, watching, editor}, recorded, inputLog},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t linesBefore = openings.session.lines.size();
        const EditorModel* editorBefore = model.editor().get();
        openings.shown.clear();
        c.act();
        ASSERT_TRUE(openings.settled());
        openings.editorIdle(); // a late report or result of either opening has come by now
        std::vector<std::string> loaded;
        for (std::size_t i = linesBefore; i < openings.session.lines.size(); ++i) {
            const std::string& line = openings.session.lines[i];
            if (line.starts_with("editor: loading ")) loaded.push_back(line.substr(16));
        }
        EXPECT_EQ(loaded, c.loaded);
        std::vector<std::string> busyTexts;
        for (const QString& shown : openings.shown) {
            const std::string text = shown.toStdString();
            if (text.starts_with(watching) || text == editor) busyTexts.push_back(text);
        }
        EXPECT_EQ(busyTexts, c.busyTexts);
        if (c.source) {
            ASSERT_EQ(model.screen(), AppModel::Screen::editor())
                << (model.problem() ? model.problem()->toStdString() : "");
            EXPECT_EQ(model.editor()->source(), *c.source);
            const auto& log = model.editor()->log();
            EXPECT_EQ(log.has_value(), c.log.has_value());
            if (log && c.log) {
                EXPECT_TRUE(*log == *c.log) << "not the folder's input log";
            }
        } else {
            EXPECT_EQ(model.editor().get(), editorBefore);
        }
        model.backHome();
    }
}

// The video of a library recording, opened by its path (the open panel, the command line, a
// running copy handed a link to it), opens that recording as its row does: its folder with the
// edits saved there and its input log. Any other video keeps a folder of its own.
TEST(Opening, ALibraryRecordingsVideoOpensThatRecordingWithItsEdits) {
    Openings openings;
    AppModel& model = openings.session.model;
    const fs::path root = openings.session.dir / "Videos" / "Vavod Idiriz";
    const fs::path folder = root / "Recording 2026-12-11 at 14.05.00";
    fs::create_directories(folder);
    const fs::path recorded = makeRecording(folder / "recording.mp4", {.duration = 2}).path;
    const InputLog inputLog({{0.5, 0.25, 0.75}, {1.0, 0.5, 0.5}}, {}, true);
    inputLog.save(folder / "input.json");
    ActivitySample::saveList(folder / "activity.json", {{0, 0.1, std::nullopt}, {1, 0.4, std::nullopt}});
    Project edited;
    edited.showTitle = true;
    edited.title = "The card I set";
    ASSERT_TRUE(edited.save(folder / "project.json"));
    fs::create_symlink(recorded, openings.sampleDir / "shortcut.mp4");
    const fs::path other = makeRecording(openings.sampleDir / "recording.mp4", {.duration = 2}).path;

    struct Case {
        std::string name;
        std::function<void()> open;
        fs::path folder;                // where the editor keeps the project and writes exports
        std::optional<std::string> title; // the title card's text; none: a new project's
    };
    const std::vector<Case> cases{
        {"Open Video\u2026", [&] { openings.chosen = recorded; model.openFile(); }, folder, edited.title},
        {"its path as typed", [&] { model.openVideo(root / "." / folder.filename() / "recording.mp4"); }, folder,
         edited.title},
        {"a link to it", [&] { model.openVideo(openings.sampleDir / "shortcut.mp4"); }, folder, edited.title},
        {"another recording.mp4", [&] { model.openVideo(other); }, root / "recording", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        ASSERT_TRUE(openings.settled());
        ASSERT_EQ(model.screen(), AppModel::Screen::editor()) << (model.problem() ? model.problem()->toStdString() : "");
        const auto& editor = *model.editor();
        EXPECT_EQ(editor.folder(), c.folder);
        EXPECT_EQ(editor.title(), c.folder.filename().string());
        EXPECT_EQ(editor.project().title, c.title.value_or(Project().title));
        if (c.folder == folder) {
            EXPECT_EQ(editor.source(), recorded);
            ASSERT_TRUE(editor.log().has_value()) << "not the recording's input log";
            EXPECT_TRUE(*editor.log() == inputLog);
        }
        openings.editorIdle();
        model.backHome();
    }
    EXPECT_EQ(Project::load(folder / "project.json").value_or(Project()).title, edited.title);
    EXPECT_FALSE(fs::exists(folder / "source.json")) << "a library recording's folder names its video already";
}

TEST(Opening, BusyTextsTruncateTowardZeroAndSayNoNumberForANonFiniteReport) {
    struct Case {
        double fraction;
        const char* text;
    };
    const Case cases[] = {{0.0, "Watching your recording\u2026 0%"},      {0.426, "Watching your recording\u2026 42%"},
                          {0.999, "Watching your recording\u2026 99%"},   {1.0, "Watching your recording\u2026 100%"},
                          {std::nan(""), "Watching your recording\u2026"}, {INFINITY, "Watching your recording\u2026"}};
    for (const Case& c : cases) EXPECT_EQ(AppModel::watchingText(c.fraction), QString::fromUtf8(c.text)) << c.fraction;
}

// What cannot be opened says why in plain words, gives the home screen, and leaves the folder as
// it was; the log has the technical reason, once, not the path twice.
TEST(Opening, DamagedInputsSayWhyAndLeaveEveryFileAsItWas) {
    Openings openings;
    AppModel& model = openings.session.model;
    const fs::path root = openings.session.dir / "Videos" / "Vavod Idiriz";
    const auto folderWith = [&](const std::string& name, const std::function<void(const fs::path&)>& make) {
        const fs::path folder = root / name;
        fs::create_directories(folder);
        make(folder / "recording.mp4");
        std::ofstream(folder / "input.json") << "{\"not\": \"an input log\"";
        return folder;
    };
    struct Case {
        std::string name;
        fs::path folder;
        std::string problem;
        std::string logged; // the log's reason after "editor: failed to read <video>: " (empty: none)
    };
    const std::string couldnt = "Couldn't open that video: ";
    std::vector<Case> cases{
        {"truncated", folderWith("Truncated", [&](const fs::path& video) {
             const std::string whole = bytesOf(makeRecording(video, {.duration = 2}).path);
             std::ofstream(video, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 3);
         }), couldnt + "The video is cut short or damaged.", "it is damaged (avformat_open_input: Invalid data"},
        {"sound only", folderWith("Sound only", [&](const fs::path& video) {
             makeAudioOnlyFile(video, {SoundSpec{}}, 1);
         }), couldnt + "The file has no video track.", ""},
        {"text", folderWith("Text", [&](const fs::path& video) { std::ofstream(video) << "just some words\n"; }),
         couldnt + "It isn't a video this computer can read.", "it is not a video or sound file that can be read ("},
        {"empty", folderWith("Empty", [&](const fs::path& video) { std::ofstream{video}; }),
         couldnt + "The file is empty.", "the file is empty (0 bytes)"},
        {"missing", folderWith("Missing", [&](const fs::path&) {}),
         couldnt + "The file isn't there: it was moved, renamed or deleted.", "it does not exist (no such file)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = contentsOf(c.folder);
        const std::size_t linesBefore = openings.session.lines.size();
        model.open(Recording{c.folder, c.folder / "recording.mp4", Recording::distantPast});
        ASSERT_TRUE(openings.settled());
        EXPECT_EQ(model.screen(), AppModel::Screen::home());
        ASSERT_TRUE(model.problem().has_value());
        EXPECT_EQ(model.problem()->toStdString(), c.problem);
        const std::vector<std::string> lines(openings.session.lines.begin() + static_cast<std::ptrdiff_t>(linesBefore),
                                             openings.session.lines.end());
        const std::string video = (c.folder / "recording.mp4").string();
        const std::string readFailure = "editor: failed to read " + video + ": ";
        const auto failure = std::ranges::find_if(lines, [&](const std::string& line) { return line.starts_with(readFailure); });
        if (!c.logged.empty()) {
            ASSERT_NE(failure, lines.end());
            EXPECT_TRUE(failure->substr(readFailure.size()).starts_with(c.logged)) << *failure;
            EXPECT_EQ(failure->find(video, readFailure.size()), std::string::npos) << "the path twice: " << *failure;
        }
        EXPECT_TRUE(std::ranges::count(lines, "editor: failed: " + c.problem.substr(couldnt.size())) == 1);
        // The failed opening's work is over (its answer came last); saves go through the one writer.
        Autosave::waitForWrites();
        EXPECT_EQ(contentsOf(c.folder), before);
        model.clearProblem();
    }
}

// An input log that is there but cannot be used (cut short, numbers JSON cannot hold) is passed
// over, says why in the log, and stays as it was; the editor knows it could not be read (its
// Cursor panel says so) rather than taking the recording for one with the pointer in its picture.
TEST(Opening, ABadInputLogOpensWithoutOneSaysWhyAndIsKept) {
    Openings openings;
    AppModel& model = openings.session.model;
    const fs::path folder = openings.session.dir / "Videos" / "Vavod Idiriz" / "Recording 2026-12-11 at 14.05.00";
    fs::create_directories(folder);
    makeRecording(folder / "recording.mp4", {.duration = 2});
    const std::string cursor = R"({"cursor":[{"t":0,"x":0.5,"y":0.5}],"events":[{"t":0.5,"kind":"click","x":)";
    for (const std::string& bad : {std::string("[1, 2"), cursor + "NaN,\"y\":0.5}]}", cursor + "1e999,\"y\":0.5}]}"}) {
        SCOPED_TRACE(bad);
        std::ofstream(folder / "input.json", std::ios::trunc) << bad;
        const std::size_t linesBefore = openings.session.lines.size();
        model.openVideo(folder / "recording.mp4");
        ASSERT_TRUE(openings.settled());
        ASSERT_EQ(model.screen(), AppModel::Screen::editor()) << (model.problem() ? model.problem()->toStdString() : "");
        EXPECT_FALSE(model.editor()->log().has_value());
        EXPECT_EQ(bytesOf(folder / "input.json"), bad);
        const std::string notUsed = "editor: input log " + (folder / "input.json").string() + " not used: ";
        const auto said = std::find_if(openings.session.lines.begin() + static_cast<std::ptrdiff_t>(linesBefore),
                                       openings.session.lines.end(),
                                       [&](const std::string& line) { return line.starts_with(notUsed); });
        ASSERT_NE(said, openings.session.lines.end());
        EXPECT_GT(said->size(), notUsed.size()) << "no reason given";
        EXPECT_TRUE(model.editor()->logUnreadable());
        openings.editorIdle();
        model.backHome();
    }

    // Without the file there is nothing that could not be read.
    fs::remove(folder / "input.json");
    model.openVideo(folder / "recording.mp4");
    ASSERT_TRUE(openings.settled());
    ASSERT_EQ(model.screen(), AppModel::Screen::editor());
    EXPECT_FALSE(model.editor()->logUnreadable());
    openings.editorIdle();
    model.backHome();
}

// While the editor's edits cannot be saved, every way out of it at the user's word asks first;
// keeping on editing changes nothing, and once they can be saved, leaving loses nothing.
TEST(Opening, EditsThatCannotBeSavedAreNeverLeftBehindWithoutAsking) {
    Openings openings;
    AppModel& model = openings.session.model;
    SessionTestWindows& windows = openings.windows;
    model.openSample();
    ASSERT_TRUE(openings.settled());
    std::shared_ptr<EditorModel> editor = model.editor();
    ASSERT_TRUE(editor);
    const fs::path project = editor->folder() / Autosave::fileName;
    const auto failingEdit = [&](double padding) {
        Edits::padding(*editor, padding);
        ASSERT_TRUE(spinUntil([&] { return !editor->saveProblem().empty(); }, openTimeout));
    };
    const std::string full = std::string(Autosave::problemPrefix) + "the file is too large for the disk";
    {
        // The disk is full (every write of this process past 64 bytes fails).
        const FileSizeLimit limit(64);
        failingEdit(0.2);
        EXPECT_EQ(editor->saveProblem(), full);
        windows.leaveAnswer = false; // "Keep Editing"
        model.leaveEditor();
        model.startRecording();
        model.openVideo(openings.sample);
        EXPECT_EQ(windows.count("leave?"), 3);
        EXPECT_EQ(windows.leaveProblems, std::vector<std::string>(3, full));
        EXPECT_EQ(model.screen(), AppModel::Screen::editor());
        EXPECT_EQ(model.editor(), editor);
        EXPECT_FALSE(model.isStarting());
    }
    // Room again: leaving writes the edit that failed and asks nothing.
    model.leaveEditor();
    EXPECT_EQ(windows.count("leave?"), 3);
    EXPECT_EQ(model.screen(), AppModel::Screen::home());
    Autosave::waitForWrites();
    EXPECT_DOUBLE_EQ(Project::load(project).value_or(Project()).padding, 0.2);
    openings.editorIdle();
    editor.reset();

    // "Leave and Lose Them" leaves, and only that edit is lost.
    model.openSample();
    ASSERT_TRUE(openings.settled());
    editor = model.editor();
    ASSERT_TRUE(editor);
    {
        const FileSizeLimit limit(64);
        failingEdit(0.15);
        windows.leaveAnswer = true;
        model.leaveEditor();
        EXPECT_EQ(windows.count("leave?"), 4);
        EXPECT_EQ(model.screen(), AppModel::Screen::home());
        EXPECT_FALSE(model.editor());
        openings.editorIdle();
        spinUntil([&] { return editor.use_count() == 1; }, openTimeout);
        editor.reset();
        Autosave::waitForWrites();
    }
    EXPECT_DOUBLE_EQ(Project::load(project).value_or(Project()).padding, 0.2);
}

// Open Video… of a library recording opens that recording: one way out, so one question.
TEST(Opening, OpeningALibraryRecordingsVideoWhileSavesFailAsksOnce) {
    Openings openings;
    AppModel& model = openings.session.model;
    SessionTestWindows& windows = openings.windows;
    model.openSample();
    ASSERT_TRUE(openings.settled());
    std::shared_ptr<EditorModel> editor = model.editor();
    ASSERT_TRUE(editor);
    const fs::path video = editor->folder() / "recording.mp4"; // the sample's, in the library
    {
        const FileSizeLimit limit(64);
        Edits::padding(*editor, 0.2);
        ASSERT_TRUE(spinUntil([&] { return !editor->saveProblem().empty(); }, openTimeout));
        windows.leaveAnswer = false;
        model.openVideo(video);
        EXPECT_EQ(windows.count("leave?"), 1);
        EXPECT_EQ(model.editor(), editor);
        windows.leaveAnswer = true;
        model.openVideo(video);
        EXPECT_EQ(windows.count("leave?"), 2) << "one way out asked more than once";
    }
    ASSERT_TRUE(openings.settled());
    EXPECT_EQ(model.screen(), AppModel::Screen::editor());
    EXPECT_NE(model.editor(), editor) << "leaving opened the recording again";
    openings.editorIdle();
    spinUntil([&] { return editor.use_count() == 1; }, openTimeout);
}

// The one writer busy with a write that does not end, as on a mount that no longer answers: a
// job of another file waits until released. It ends by itself after `guard`, so that a wait
// without a bound fails the test instead of hanging it.
class StuckWriter {
public:
    static constexpr auto guard = 60s;

    StuckWriter() : state_(std::make_shared<State>()) {
        SerialWriter::shared().submit("stuck writer of a test", [state = state_] {
            std::unique_lock lock(state->mutex);
            state->started = true;
            state->changed.notify_all();
            state->outwaited = !state->changed.wait_for(lock, guard, [&] { return state->released; });
        });
        std::unique_lock lock(state_->mutex);
        state_->changed.wait(lock, [this] { return state_->started; });
    }
    ~StuckWriter() {
        release();
        SerialWriter::shared().waitUntilIdle();
    }
    void release() {
        const std::lock_guard lock(state_->mutex);
        state_->released = true;
        state_->changed.notify_all();
    }
    // Whether the write is still stuck: nobody released it and it did not end by itself.
    bool stuck() const {
        const std::lock_guard lock(state_->mutex);
        return !state_->released && !state_->outwaited;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool started = false;
        bool released = false;
        bool outwaited = false;
    };
    std::shared_ptr<State> state_;
};

// Leaving never waits long on the GUI thread: not at all with nothing unsaved, and a moment for a
// save that does not end, which then counts as failing and is asked about.
TEST(Opening, LeavingWaitsForNoOtherWriteAndOnlyAMomentForItsOwn) {
    Openings openings;
    AppModel& model = openings.session.model;
    SessionTestWindows& windows = openings.windows;
    model.openSample();
    ASSERT_TRUE(openings.settled());
    std::shared_ptr<EditorModel> editor = model.editor();
    ASSERT_TRUE(editor);
    const fs::path project = editor->folder() / Autosave::fileName;
    {
        StuckWriter stuck;
        model.leaveEditor();
        EXPECT_TRUE(stuck.stuck()) << "leaving with nothing unsaved waited for another file's write";
        EXPECT_EQ(model.screen(), AppModel::Screen::home());
        EXPECT_EQ(windows.count("leave?"), 0);
        openings.editorIdle();
        spinUntil([&] { return editor.use_count() == 1; }, openTimeout);
    }

    model.openSample();
    ASSERT_TRUE(openings.settled());
    editor = model.editor();
    ASSERT_TRUE(editor);
    {
        StuckWriter stuck;
        Edits::padding(*editor, 0.2);
        windows.leaveAnswer = false;
        model.leaveEditor();
        EXPECT_TRUE(stuck.stuck()) << "leaving waited for a save that does not end";
        const std::string notAnswering = std::string(Autosave::problemPrefix) + "its folder isn't answering";
        EXPECT_EQ(windows.leaveProblems, std::vector<std::string>{notAnswering});
        EXPECT_EQ(model.screen(), AppModel::Screen::editor());
        EXPECT_EQ(editor->saveProblem(), notAnswering);
    }
    // The write ended after all: leaving asks nothing, and the edit is on disk.
    ASSERT_TRUE(spinUntil([&] { return editor->saveProblem().empty(); }, openTimeout));
    model.leaveEditor();
    EXPECT_EQ(windows.count("leave?"), 1);
    EXPECT_EQ(model.screen(), AppModel::Screen::home());
    EXPECT_DOUBLE_EQ(Project::load(project).value_or(Project()).padding, 0.2);
    openings.editorIdle();
    spinUntil([&] { return editor.use_count() == 1; }, openTimeout);
}

// A damaged project is told as the recording opens, with where the old file was kept.
TEST(Opening, ADamagedProjectIsToldAsTheRecordingOpens) {
    Openings openings;
    AppModel& model = openings.session.model;
    model.openSample();
    ASSERT_TRUE(openings.settled());
    const fs::path folder = model.editor()->folder();
    EXPECT_FALSE(model.problem()) << "the sample's own project is sound";
    openings.editorIdle();
    model.backHome();
    std::ofstream(folder / Autosave::fileName, std::ios::trunc) << "{\"padding\": 0.1, \"for";

    model.openSample();
    ASSERT_TRUE(openings.settled());
    ASSERT_EQ(model.screen(), AppModel::Screen::editor());
    const fs::path kept = folder / Autosave::damagedName;
    ASSERT_TRUE(model.problem().has_value());
    EXPECT_EQ(model.problem()->toStdString(), EditorModel::damagedProjectFromDefaults + kept.string());
    EXPECT_EQ(bytesOf(kept), "{\"padding\": 0.1, \"for");
    EXPECT_FALSE(fs::exists(folder / Autosave::fileName));
}

// A folder a film left as it was killed (its own project in place of the user's, which it had
// kept aside) gets the user's project back as the recording opens, and says so.
TEST(Opening, TheProjectAnInterruptedFilmKeptAsideComesBackAndIsTold) {
    Openings openings;
    AppModel& model = openings.session.model;
    model.openSample();
    ASSERT_TRUE(openings.settled());
    const fs::path folder = model.editor()->folder();
    openings.editorIdle();
    model.backHome();
    Project users = Project::load(folder / Autosave::fileName).value_or(Project());
    users.format = "9:16";
    users.title = "My own title";
    ASSERT_TRUE(users.save(folder / "project.before-film.json"));
    Project films;
    films.format = "16:9";
    films.title = "4 agents, one bug fixed";
    ASSERT_TRUE(films.save(folder / Autosave::fileName));
    ASSERT_TRUE(films.save(folder / Autosave::backupName));
    const std::string usersBytes = bytesOf(folder / "project.before-film.json");
    const std::string filmsBytes = bytesOf(folder / Autosave::fileName);

    model.openSample();
    ASSERT_TRUE(openings.settled());
    ASSERT_EQ(model.screen(), AppModel::Screen::editor());
    const fs::path kept = folder / Autosave::damagedName;
    ASSERT_TRUE(model.problem().has_value());
    EXPECT_EQ(model.problem()->toStdString(),
              std::string(InterruptedFilm::restoredNotice) + InterruptedFilm::replacedNotice + kept.string());
    EXPECT_EQ(model.editor()->project(), users);
    EXPECT_EQ(bytesOf(folder / Autosave::fileName), usersBytes);
    EXPECT_EQ(bytesOf(kept), filmsBytes);
    EXPECT_FALSE(fs::exists(folder / "project.before-film.json"));

    // The session's first save keeps the user's project as its backup, no longer the film's.
    model.editor()->update(std::nullopt, [](Project& p) { p.padding = 0.2; });
    ASSERT_TRUE(model.editor()->saveNow());
    EXPECT_EQ(bytesOf(folder / Autosave::backupName), usersBytes);
    openings.editorIdle();
    model.backHome();
    model.clearProblem(); // the user read it
    model.openSample();
    ASSERT_TRUE(openings.settled());
    EXPECT_FALSE(model.problem()) << "told once";
    EXPECT_EQ(model.editor()->project().title, "My own title");
    EXPECT_DOUBLE_EQ(model.editor()->project().padding, 0.2);
}

} // namespace
} // namespace vi::test
