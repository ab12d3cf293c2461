#include "VavodIdiriz/Film/Film.h"

#include "Platform/Desktop/ReadFile.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Editor/Film.h"
#include "RecordCore/Session/AppModel.h"
#include "VavodIdiriz/Film/FilmFolder.h"
#include "VavodIdiriz/Film/FilmScenes.h"
#include "VavodIdiriz/Film/FilmSet.h"
#include "VavodIdiriz/Film/FilmStills.h"
#include "VavodIdiriz/Inspector/WallpaperStore.h"
#include "VavodIdiriz/Theme/Fonts.h"
#include "VavodIdiriz/Theme/Motion.h"
#include "VavodIdiriz/Theme/Theme.h"
#include "VavodIdiriz/Tools/EditorLoading.h"
#include "VavodIdiriz/Tools/OffThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QtGlobal>

#include <chrono>
#include <cstdio>
#include <exception>
#include <system_error>

namespace vi::app::Film {

namespace {

namespace fs = std::filesystem;

// Time for the first edit's preview and the editor's background work before the first picture.
constexpr std::chrono::milliseconds settleTime{1000};
// The pictures show the editor finished, with its filmstrip and every wallpaper tile, however
// long a busy machine holds that work back. This bound only ends a run whose work never comes
// (said, and failed by its status); it takes seconds, under the sanitizers on two busy cores
// well over ten.
constexpr int backgroundWorkLimitMs = 300000;
constexpr int backgroundWorkPollMs = 10;
// Where the scenes start, in source seconds.
constexpr double scenesFrom = 34.0;
// A run that could not load its recording or write a picture says so by its status.
constexpr int failedStatus = 1;

void line(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

// The log, when one was given and reads; a film without it shows no pointer or clicks.
std::optional<InputLog> readLog(const std::optional<fs::path>& file) {
    if (!file) return std::nullopt;
    const auto bytes = platform::readWholeFile(*file);
    if (!bytes) return std::nullopt;
    try {
        return InputLog::decode(*bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The film's look: the same for every run.
void makeTheFilmsEdit(EditorModel& editor) {
    editor.update(std::nullopt, [](Project& project) {
        project.format = "16:9";
        project.wallpaperPreset = std::string("orbit");
        project.showTitle = true;
        project.title = "4 agents, one bug fixed";
        project.showClock = true;
        project.cameraShow = false;
    });
    waitForPlan(editor);
}

// Wallpaper thumbnails only: the full-size ones are drawn for the inspector's use at low
// priority, and the film's preview draws its wallpaper itself.
void loadWallpaperThumbnails() {
    ui::WallpaperSource thumbnails = ui::WallpaperSource::builtIn();
    thumbnails.fillCache = nullptr;
    ui::WallpaperStore::prepareShared(std::move(thumbnails));
    ui::WallpaperStore::shared().load();
}

// Waits for what the editor and the inspector make in the background, so no picture shows an
// empty filmstrip or blank wallpaper tiles. False, said on standard error, when it never comes.
bool waitForBackgroundWork(const EditorModel& editor) {
    const ui::WallpaperStore& store = ui::WallpaperStore::shared();
    const QDeadlineTimer deadline(backgroundWorkLimitMs);
    const auto pending = [&] {
        return editor.filmstrip().empty() || (store.thumbCount() < store.total() && !store.finished());
    };
    while (pending() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, backgroundWorkPollMs);
        QThread::msleep(1);
    }
    if (!pending()) return true;
    std::fprintf(stderr, "film: the filmstrip or the wallpaper thumbnails never came\n");
    return false;
}

int afterPictures(int failures) { return failures == 0 ? 0 : failedStatus; }

} // namespace

int run(const ToolRequest& request) { return run(request, FilmTimings{}); }

int run(const ToolRequest& request, const FilmTimings& timings) {
    vi::Film::active = true;
    ui::Fonts::registerFonts();
    ui::Theme::installApplicationStyle();
    ui::Theme::setAppearance(ui::Appearance::Dark);
    // Every picture shows the views at rest: no transition is ever half way.
    ui::Motion::setInstant(true);
    const fs::path& folder = request.paths.at(0);
    const fs::path& video = request.paths.at(1);
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    std::optional<InputLog> log = readLog(request.inputLog);
    const fs::path recordingFolder = video.parent_path().empty() ? fs::path(".") : video.parent_path();
    // Every film starts from a new project, kept away from the user's however the run ends.
    FilmFolder filmFolder(recordingFolder);
    if (!filmFolder.made()) return failedStatus; // said on the error output

    std::string error;
    auto editor = loadEditor(video, filmFolder.path(), std::move(log),
                             [](const std::string& problem) { std::fprintf(stderr, "film: %s\n", problem.c_str()); },
                             error);
    filmFolder.follow(editor);
    if (!editor) {
        std::fprintf(stderr, "film: cannot open %s: %s\n", video.c_str(), error.c_str());
        line("film: the recording didn't load");
        return failedStatus;
    }
    loadWallpaperThumbnails();
    FilmSet set(std::move(editor));
    set.app().filmShow(AppModel::Screen::editor(), set.app().hasScreenAccess());
    makeTheFilmsEdit(set.editor());
    waitFor(settleTime);
    int failures = waitForBackgroundWork(set.editor()) ? 0 : 1;
    set.previewer().rebuild(set.editor());
    if (timings.setUpDone) timings.setUpDone();

    if (qEnvironmentVariableIsSet("FILM_STILLS")) {
        failures += makeStills(set, folder);
        line("film: stills done");
        return afterPictures(failures);
    }
    std::optional<std::string> only;
    if (qEnvironmentVariableIsSet("FILM_ONLY")) {
        only = qEnvironmentVariable("FILM_ONLY").toStdString();
    } else {
        failures += makeOpening(set, folder);
    }
    set.app().filmShow(AppModel::Screen::editor(), true);
    failures += recordScenes(set, folder, set.editor().plan().outputTime(scenesFrom), only, timings);
    line("film: done");
    return afterPictures(failures);
}

} // namespace vi::app::Film
