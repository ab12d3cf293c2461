// The real executable's --film on the film's fixture recording (sound, camera, input log), each
// run in a private folder: the stills, the scenes' lines and folders, one scene's pictures, the
// user's folder left as it was however the film ends, and a recording that does not load.
#include "RecordCore/Editor/InterruptedFilm.h"
#include "Support/PrivateTmpdir.h"
#include "Support/TestOutput.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>

namespace vi::test {
namespace {

namespace fs = std::filesystem;

// A whole stills run or one scene under the sanitizers on a loaded machine takes well under
// this; `timeout` ends a run that hangs.
constexpr int filmTimeoutSeconds = 600;
constexpr QSize pictureSize{2880, 1800};

struct FilmRun {
    int status = -1;
    std::string output;
    std::string errors;
};

// The fixture copied into a folder of the test's own, since the film saves its project there.
struct Recording {
    TempDir dir;
    fs::path video = dir / "recording.mp4";
    fs::path log = dir / "input.json";
    Recording() {
        for (const char* name : {"recording.mp4", "input.json", "activity.json", "camera.mp4"})
            fs::copy_file(fs::path(VI_FILM_FIXTURE) / name, dir / name);
    }
};

QString text(const fs::path& path) { return QString::fromStdString(path.string()); }

// The film's environment: a home of its own, no display, and `variables`.
QProcessEnvironment filmEnvironment(const TempDir& home, const std::map<QString, QString>& variables) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), text(home.path()));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), text(home / "config"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), text(home / "state"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), text(home / "cache"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char* name : {"FILM_STILLS", "FILM_ONLY", "FILM_NOCAM"}) environment.remove(QString::fromLatin1(name));
    for (const auto& [name, value] : variables) environment.insert(name, value);
    return environment;
}

QStringList filmArguments(const fs::path& folder, const fs::path& video, const std::optional<fs::path>& log) {
    QStringList arguments{QStringLiteral("--film"), text(folder), text(video)};
    if (log) arguments << text(*log);
    return arguments;
}

FilmRun film(const fs::path& folder, const fs::path& video, const std::optional<fs::path>& log,
             const std::map<QString, QString>& variables) {
    TempDir home;
    QProcess process;
    process.setProcessEnvironment(filmEnvironment(home, variables));
    process.start(QStringLiteral("timeout"), QStringList{QString::number(filmTimeoutSeconds), QStringLiteral(VI_APP_BINARY)} +
                                                 filmArguments(folder, video, log));
    process.waitForFinished((filmTimeoutSeconds + 10) * 1000);
    FilmRun run;
    run.output = process.readAllStandardOutput().toStdString();
    run.errors = process.readAllStandardError().toStdString();
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream input(text);
    for (std::string line; std::getline(input, line);) all.push_back(line);
    return all;
}

std::set<std::string> entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

QImage picture(const fs::path& file) { return QImage(QString::fromStdString(file.string())); }

std::string bytesOf(const fs::path& file) {
    std::ifstream input(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(input), {}};
}

// Every file in `folder` and its bytes.
std::map<std::string, std::string> contentsOf(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) files[entry.path().filename().string()] = bytesOf(entry.path());
    return files;
}

// The names of the files that `after` adds, removes or changes.
std::vector<std::string> changes(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
    std::set<std::string> names;
    for (const auto& [name, bytes] : before) names.insert(name);
    for (const auto& [name, bytes] : after) names.insert(name);
    std::vector<std::string> changed;
    for (const auto& name : names)
        if (!before.contains(name) || !after.contains(name) || before.at(name) != after.at(name)) changed.push_back(name);
    return changed;
}

// Kept for a person to look at.
void keep(const QImage& image, const std::string& name) {
    image.save(QString::fromStdString((outputDirectory() / (name + ".jpg")).string()));
}

// How far apart two pictures are inside `area`: the mean absolute difference of their channels.
double difference(const QImage& a, const QImage& b, const QRect& area) {
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * area.width() * area.height());
}

// How many pixels inside `area` differ clearly (by more than the JPEG's noise in a channel).
int changedPixels(const QImage& a, const QImage& b, const QRect& area) {
    constexpr int clearly = 48;
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) > clearly)
                ++changed;
        }
    }
    return changed;
}

// How many pixels inside `area` differ from its first by more than a JPEG's noise on a plain
// fill: none for a lane of one colour.
int unlikeTheFirst(const QImage& image, const QRect& area) {
    constexpr int noise = 6;
    const QRgb first = image.pixel(area.topLeft());
    int unlike = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::max({std::abs(qRed(p) - qRed(first)), std::abs(qGreen(p) - qGreen(first)),
                          std::abs(qBlue(p) - qBlue(first))}) > noise)
                ++unlike;
        }
    }
    return unlike;
}

// Inside the timeline's clip lane, under its handles: the filmstrip's pictures, when it is there.
constexpr QRect clipLane(2 * 130, 2 * 740, 2 * 1260, 2 * 45);
// The fixture's screens are dark, so its stills differ from the lane's ground in their text and
// edges: over a tenth of the lane. An empty lane, a plain fill, differs under a hundredth.
constexpr int filmstripShown = clipLane.width() * clipLane.height() / 20;

TEST(FilmEndToEnd, StillsAreTheTwelvePicturesAndTheCameraBubbleFollowsNoCam) {
    Recording recording;
    // The folder as a film of an earlier version left it when it was killed: the user's project
    // kept aside, the film's in its place. This film starts from a new project of its own, and
    // the user's comes back, with the film's kept beside it.
    const std::string userProject = R"({"format":"9:16","cuts":[{"start":1,"end":9}]})";
    const std::string filmsProject = R"({"format":"16:9","title":"4 agents, one bug fixed"})";
    std::ofstream(recording.dir / "project.before-film.json") << userProject;
    std::ofstream(recording.dir / "project.json") << filmsProject;
    TempDir out;
    const PrivateTmpdir temporary; // the film's own project is kept there while it runs
    const FilmRun run = film(out.path(), recording.video, recording.log, {{"FILM_STILLS", ""}});
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    ASSERT_FALSE(lines(run.output).empty());
    EXPECT_EQ(lines(run.output).back(), "film: stills done");
    const std::set<std::string> stills{"still-background.jpg", "still-frame.jpg", "still-cursor.jpg",
                                       "still-camera.jpg",     "still-captions.jpg", "still-auto.jpg",
                                       "still-text.jpg",       "still-settings.jpg", "light-background.jpg",
                                       "light-settings.jpg",   "home.jpg",           "light-home.jpg"};
    EXPECT_EQ(entries(out.path()), stills) << "the stills and nothing else: no scene folder";
    for (const auto& name : stills) EXPECT_EQ(picture(out / name).size(), pictureSize) << name;
    EXPECT_EQ(bytesOf(recording.dir / "project.json"), userProject) << "the user's project is not back";
    EXPECT_EQ(bytesOf(recording.dir / "project.json.bad"), filmsProject);
    EXPECT_FALSE(fs::exists(recording.dir / "project.before-film.json"));
    EXPECT_NE(run.errors.find(std::string("film: ") + InterruptedFilm::restoredNotice), std::string::npos) << run.errors;
    EXPECT_EQ(temporary.leftovers(), std::vector<std::string>()) << "the film's own project stayed";
    keep(picture(out / "still-captions.jpg"), "film-still-captions");

    // The second run is of another build: its Settings still names that build's version, as
    // the window does, where the tools once showed 0.0.0 whatever the build.
    const TempDir otherBuild;
    const fs::path resources = otherBuild / "Resources";
    fs::copy(std::getenv("VI_RESOURCES"), resources, fs::copy_options::recursive);
    std::ofstream(resources / "info.json", std::ios::trunc)
        << R"({"CFBundleShortVersionString": "97.98.99", "CFBundleVersion": "979899"})";
    TempDir withoutCamera;
    const FilmRun noCam = film(withoutCamera.path(), recording.video, recording.log,
                               {{"FILM_STILLS", "1"}, {"FILM_NOCAM", ""}, {"VI_RESOURCES", QString::fromStdString(resources.string())}});
    ASSERT_EQ(noCam.status, 0) << noCam.output << noCam.errors;
    const QRect inspectorColumn(2 * 60, 2 * 60, 2 * 330, 2 * 560);
    EXPECT_GT(changedPixels(picture(out / "still-settings.jpg"), picture(withoutCamera / "still-settings.jpg"),
                            inspectorColumn),
              100)
        << "the version line differs";
    // Only the bubble differs between the two: somewhere in the player, clearly; the inspector's
    // column and the timeline not at all beyond the JPEG's noise.
    const QImage with = picture(out / "still-background.jpg");
    const QImage without = picture(withoutCamera / "still-background.jpg");
    // However long a busy machine held the filmstrip back, the stills show it.
    EXPECT_GT(unlikeTheFirst(with, clipLane), filmstripShown) << "no filmstrip in the timeline";
    EXPECT_GT(unlikeTheFirst(without, clipLane), filmstripShown) << "no filmstrip in the timeline";
    const QRect player(2 * 410, 2 * 110, 2 * 1020, 2 * 520);
    const QRect timeline(0, 2 * 700, pictureSize.width(), 2 * 200);
    EXPECT_GT(difference(with, without, player), 0.5);
    EXPECT_LT(difference(with, without, timeline), 0.2);
    keep(without, "film-still-nocam");
}

TEST(FilmEndToEnd, WithNoSceneChosenEverySceneMakesItsEditsAndLineButNoPicture) {
    Recording recording;
    TempDir out;
    const FilmRun run = film(out.path(), recording.video, recording.log, {{"FILM_ONLY", "none"}});
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    const auto said = lines(run.output);
    const std::vector<std::pair<std::string, int>> scenes{{"1-skip", 150},   {"2-zoom", 84},  {"3-wallpapers", 135},
                                                          {"4-formats", 120}, {"5-camera", 105}, {"6-cut", 130},
                                                          {"7-export", 66}};
    ASSERT_EQ(said.size(), scenes.size() + 1) << run.output;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const std::string start = "film: " + scenes[i].first + " " + std::to_string(scenes[i].second) + " frames, ends at ";
        EXPECT_EQ(said[i].rfind(start, 0), 0u) << said[i];
        EXPECT_TRUE(fs::is_directory(out / scenes[i].first));
        EXPECT_TRUE(fs::is_empty(out / scenes[i].first)) << scenes[i].first;
    }
    EXPECT_EQ(said.back(), "film: done");
    EXPECT_EQ(entries(out.path()).size(), scenes.size()) << "no opening pictures when a scene is chosen";
    EXPECT_FALSE(fs::exists(recording.dir / "project.json")) << "the film's edits stayed as the recording's project";
}

TEST(FilmEndToEnd, TheExportSceneAloneShowsTheProgressFullThenTheThreeFiles) {
    Recording recording;
    TempDir out;
    const FilmRun run = film(out.path(), recording.video, recording.log, {{"FILM_ONLY", "7-export"}});
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    std::set<std::string> frames;
    for (int i = 0; i < 66; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.jpg", i);
        frames.insert(name);
    }
    EXPECT_EQ(entries(out / "7-export"), frames);
    for (const char* other : {"1-skip", "2-zoom", "3-wallpapers", "4-formats", "5-camera", "6-cut"})
        EXPECT_TRUE(fs::is_empty(out / other)) << other;
    const QImage full = picture(out / "7-export" / "0045.jpg");
    const QImage done = picture(out / "7-export" / "0046.jpg");
    ASSERT_EQ(full.size(), pictureSize);
    // The export control at the title bar's right changes; the rest of the window stays.
    const QRect exportControl(2 * 1100, 0, 2 * 340, 2 * 50);
    const QRect inspector(2 * 60, 2 * 60, 2 * 330, 2 * 560);
    EXPECT_GT(difference(full, done, exportControl), 2.0);
    EXPECT_LT(difference(full, done, inspector), 0.2);
    keep(full, "film-export-45");
    keep(done, "film-export-46");
}

// A film killed at any moment leaves the recording's folder as it was, byte for byte: the user's
// project, its backup and the recording.
TEST(FilmEndToEnd, AFilmKilledAtAnyMomentLeavesTheUsersFolderAsItWas) {
    struct Moment {
        const char* name;
        std::map<QString, QString> variables;
        // What shows that the run has come that far, in its picture folder or in the temporary one.
        std::function<bool(const fs::path& out, const fs::path& temporary)> reached;
        int signal;
    };
    const auto pictureWritten = [](const char* name) {
        return [name](const fs::path& out, const fs::path&) { return fs::exists(out / name); };
    };
    const auto ownProjectSaved = [](const fs::path&, const fs::path& temporary) {
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(temporary, error))
            if (entry.path().filename() == "project.json") return true;
        return false;
    };
    const std::vector<Moment> moments{
        {"set up, the first picture written", {}, pictureWritten("home.jpg"), SIGKILL},
        {"in the middle of a scene, by Ctrl+C", {{"FILM_ONLY", "1-skip"}}, pictureWritten("1-skip/0010.jpg"), SIGINT},
        {"in the middle of the export scene", {{"FILM_ONLY", "7-export"}}, pictureWritten("7-export/0010.jpg"), SIGKILL},
        {"as soon as its own project is saved", {}, ownProjectSaved, SIGKILL},
    };
    // A film on a loaded machine under the sanitizers comes this far well within it.
    constexpr auto momentLimit = std::chrono::seconds(filmTimeoutSeconds);
    for (const auto& moment : moments) {
        Recording recording;
        std::ofstream(recording.dir / "project.json") << R"({"format":"9:16","title":"My own title"})";
        std::ofstream(recording.dir / "project.json.bak") << R"({"format":"4:5","title":"My earlier title"})";
        const auto before = contentsOf(recording.dir.path());
        TempDir out;
        TempDir home;
        TempDir temporary;
        std::map<QString, QString> variables = moment.variables;
        variables[QStringLiteral("TMPDIR")] = text(temporary.path());
        QProcess process;
        process.setProcessEnvironment(filmEnvironment(home, variables));
        process.start(QStringLiteral(VI_APP_BINARY), filmArguments(out.path(), recording.video, recording.log));
        ASSERT_TRUE(process.waitForStarted()) << moment.name;
        const auto deadline = std::chrono::steady_clock::now() + momentLimit;
        bool reached = false;
        while (!(reached = moment.reached(out.path(), temporary.path())) && process.state() == QProcess::Running &&
               std::chrono::steady_clock::now() < deadline)
            process.waitForFinished(20);
        ASSERT_EQ(process.state(), QProcess::Running) << moment.name << ": the film ended first\n"
                                                      << process.readAllStandardOutput().toStdString()
                                                      << process.readAllStandardError().toStdString();
        EXPECT_TRUE(reached) << moment.name << ": never came";
        ::kill(pid_t(process.processId()), moment.signal);
        ASSERT_TRUE(process.waitForFinished(60000)) << moment.name;
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit) << moment.name;
        EXPECT_EQ(changes(before, contentsOf(recording.dir.path())), std::vector<std::string>())
            << moment.name << ": the folder holds " << testing::PrintToString(entries(recording.dir.path()));
    }
}

TEST(FilmEndToEnd, ARecordingThatDoesNotLoadSaysSoOnceAndWritesNothing) {
    TempDir dir;
    std::ofstream(dir / "broken.mp4") << "not a video";
    const std::string userProject = R"({"format":"4:5"})";
    std::ofstream(dir / "project.json") << userProject;
    TempDir out;
    const FilmRun run = film(out / "pictures", dir / "broken.mp4", std::nullopt, {});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "film: the recording didn't load\n");
    EXPECT_TRUE(fs::is_directory(out / "pictures"));
    EXPECT_TRUE(fs::is_empty(out / "pictures"));
    EXPECT_EQ(bytesOf(dir / "project.json"), userProject) << "the user's project is not back";
    EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"broken.mp4", "project.json"}));
}

} // namespace
} // namespace vi::test
