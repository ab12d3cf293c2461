// Opening recordings through the session model, end to end with the editor model's real loading:
// the sample installed once (and whole), the busy texts, and damaged inputs that leave every file
// as it was.
#include "Session/SessionTestWindows.h"
#include "SessionViewFixture.h"
#include "Support/FileSizeLimit.h"
#include "Support/GuiEvents.h"
#include "Support/SyntheticRecording.h"
#include "RecordCore/Documents/Project.h"
#include "RecordCore/Session/Recording.h"

#include <QRegularExpression>

#include <cmath>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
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
    SessionTestWindows windows;
    SessionViews session;
    std::vector<QString> shown;
};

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
    ASSERT_FALSE(openings.shown.empty());
    EXPECT_EQ(openings.shown.front(), QStringLiteral("Watching your recording\u2026"));
    EXPECT_EQ(openings.shown.back(), QStringLiteral("editor"));
    const QRegularExpression busy(QStringLiteral("^Watching your recording\u2026( (100|[1-9]?[0-9])%)?$"));
    for (std::size_t i = 0; i + 1 < openings.shown.size(); ++i) {
        EXPECT_TRUE(busy.match(openings.shown[i]).hasMatch()) << openings.shown[i].toStdString();
    }

    openings.editorIdle();
    model.backHome();
    const auto before = contentsOf(folder);
    const auto written = fs::last_write_time(folder / "project.json");
    openings.shown.clear();
    model.openSample();
    ASSERT_TRUE(openings.settled());
    EXPECT_EQ(model.screen(), AppModel::Screen::editor());
    spin(200ms); // anything the opening would write lands by now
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

// What cannot be opened gives the message and the home screen, and leaves the folder as it was.
TEST(Opening, DamagedInputsGiveTheMessageAndLeaveEveryFileAsItWas) {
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
        std::string problemStart;
    };
    const std::string couldnt = "Couldn't open that video: ";
    std::vector<Case> cases{
        {"truncated", folderWith("Truncated", [&](const fs::path& video) {
             const std::string whole = bytesOf(makeRecording(video, {.duration = 2}).path);
             std::ofstream(video, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 3);
         }), couldnt},
        {"sound only", folderWith("Sound only", [&](const fs::path& video) {
             makeAudioOnlyFile(video, {SoundSpec{}}, 1);
         }), couldnt + "The file has no video track."},
        {"text", folderWith("Text", [&](const fs::path& video) { std::ofstream(video) << "just some words\n"; }),
         couldnt},
    };
    for (const Case& c : cases) {
        const auto before = contentsOf(c.folder);
        model.open(Recording{c.folder, c.folder / "recording.mp4", Recording::distantPast});
        ASSERT_TRUE(openings.settled()) << c.name;
        EXPECT_EQ(model.screen(), AppModel::Screen::home()) << c.name;
        ASSERT_TRUE(model.problem().has_value()) << c.name;
        EXPECT_TRUE(model.problem()->toStdString().starts_with(c.problemStart)) << c.name << ": "
                                                                                << model.problem()->toStdString();
        if (c.problemStart != couldnt) {
            EXPECT_EQ(model.problem()->toStdString(), c.problemStart) << c.name;
        }
        spin(200ms);
        EXPECT_EQ(contentsOf(c.folder), before) << c.name;
        model.clearProblem();
    }
}

// An input log that does not decode is passed over, and stays as it was.
TEST(Opening, ABadInputLogOpensWithoutOneAndIsKept) {
    Openings openings;
    AppModel& model = openings.session.model;
    const fs::path folder = openings.session.dir / "Videos" / "Vavod Idiriz" / "Recording 2026-12-11 at 14.05.00";
    fs::create_directories(folder);
    makeRecording(folder / "recording.mp4", {.duration = 2});
    std::ofstream(folder / "input.json") << "[1, 2";
    const std::string log = bytesOf(folder / "input.json");
    model.openVideo(folder / "recording.mp4");
    ASSERT_TRUE(openings.settled());
    ASSERT_EQ(model.screen(), AppModel::Screen::editor()) << (model.problem() ? model.problem()->toStdString() : "");
    EXPECT_FALSE(model.editor()->log().has_value());
    EXPECT_EQ(bytesOf(folder / "input.json"), log);
}

} // namespace
} // namespace vi::test
