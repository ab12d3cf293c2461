// The film (`vavod-idiriz --film`) on a 60 s recording drawn by the sample's own code, in a
// private home whose caches (the recording's analysis, the wallpaper thumbnails) an untimed
// first run has filled:
//   - the scene "2-zoom" (84 pictures of the editor window, 2880 x 1800 JPEG at quality 90) run
//     in this process through the film's own code, which times each picture's steps on the GUI
//     thread: the grab (decoding and composing the source frame), the render (the player shown
//     at that frame and the editor window drawn), the hand-over to the writer's thread (waiting
//     while it is behind) and their total, the film's pace; and on the writer's thread each
//     write (the JPEG under its temporary name, renamed);
//   - the same run as the application's own process (FILM_ONLY=2-zoom), and one that renders no
//     scene (FILM_ONLY=none), timed whole: their difference over 84 is the product's picture;
//   - the baseline, in the same run: 84 bare QImageWriter writes of a picture the film wrote, at
//     the same size and quality.
// Targets on 2 cores: a picture at most 3 times the baseline's write; the run that renders no
// scene within 2 s of the set-up alone (load, the film's edit, its settle, the filmstrip and the
// thumbnails, the first preview), timed in this process up to the film's first scene.
#include "Platform/Desktop/BackgroundWork.h"
#include "Platform/Raster/Fonts.h"
#include "SampleWriter.h"
#include "Support/TestOutput.h"
#include "VavodIdiriz/Film/Film.h"
#include "VavodIdiriz/Tools/ToolRequest.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace vi;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kRecordingSeconds = 60;
// The film's scene with a zoom and nothing edited on its way: every picture costs the same.
constexpr const char* kScene = "2-zoom";
constexpr int kScenePictures = 84;
// A scene's name no scene has: the run edits its way through all of them and renders none.
constexpr const char* kNoScene = "none";
// The picture the baseline writes: one from the scene's middle, of a usual complexity.
constexpr const char* kBaselinePicture = "0041.jpg";
constexpr int kJpegQuality = 90; // the film's 0.9
constexpr double kTargetRatio = 3;
constexpr double kTargetOverSetUpMs = 2000;
// The film of one scene takes about 20 s on 2 cores; a stuck one is stopped well after.
constexpr int kFilmLimitMs = 300000;

double msOf(std::chrono::nanoseconds span) { return std::chrono::duration<double, std::milli>(span).count(); }

double msSince(Clock::time_point start) { return msOf(Clock::now() - start); }

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto index = std::size_t(fraction * double(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

std::string spread(const std::vector<double>& values) {
    char text[96];
    std::snprintf(text, sizeof text, "median %.1f ms (p90 %.1f, max %.1f)", percentile(values, 0.5),
                  percentile(values, 0.9), percentile(values, 1.0));
    return text;
}

const char* verdict(bool met) { return met ? "met" : "NOT MET"; }

// Everything the film and its views keep goes to a home of the benchmark's own, for this process
// and the children alike.
void privateHome(const fs::path& home) {
    const auto set = [&](const char* variable, const fs::path& folder) {
        fs::create_directories(folder);
        setenv(variable, folder.c_str(), 1);
    };
    set("HOME", home);
    set("XDG_CONFIG_HOME", home / ".config");
    set("XDG_DATA_HOME", home / ".local" / "share");
    set("XDG_STATE_HOME", home / ".local" / "state");
    set("XDG_CACHE_HOME", home / ".cache");
    set("XDG_RUNTIME_DIR", home / "runtime");
    chmod((home / "runtime").c_str(), S_IRWXU); // Qt refuses a runtime folder others may enter
}

// Wall-clock milliseconds of `vavod-idiriz --film` with FILM_ONLY=only; none when it failed.
std::optional<double> filmProcessMs(const fs::path& folder, const fs::path& video, const char* only) {
    QProcess film;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FILM_ONLY"), QString::fromUtf8(only));
    film.setProcessEnvironment(environment);
    film.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const Clock::time_point start = Clock::now();
    film.start(QStringLiteral(VI_APP_BINARY), {QStringLiteral("--film"), QString::fromStdString(folder.string()),
                                               QString::fromStdString(video.string())});
    const bool finished = film.waitForFinished(kFilmLimitMs);
    const double ms = msSince(start);
    const QByteArray said = film.readAllStandardOutput();
    if (!finished || film.exitStatus() != QProcess::NormalExit || film.exitCode() != 0) {
        std::fprintf(stderr, "FilmBenchmark: --film with FILM_ONLY=%s failed (status %d):\n%s\n", only,
                     film.exitCode(), said.constData());
        return std::nullopt;
    }
    return ms;
}

struct InProcessFilm {
    double setUpMs = 0;
    std::vector<double> grab, render, handOver, total;
    std::vector<double> write; // on the writer's thread
};

// The film's own run of the scene in this process, as the application's tool runs it: from the
// event loop, with the film's timing of its set-up and of each picture.
std::optional<InProcessFilm> filmInProcess(const fs::path& folder, const fs::path& video) {
    InProcessFilm measured;
    const Clock::time_point start = Clock::now();
    app::Film::FilmTimings timings;
    timings.setUpDone = [&] { measured.setUpMs = msSince(start); };
    timings.pictured = [&](const app::Film::PictureTiming& picture) {
        measured.grab.push_back(msOf(picture.grab));
        measured.render.push_back(msOf(picture.render));
        measured.handOver.push_back(msOf(picture.handOver));
        measured.total.push_back(msOf(picture.total));
    };
    // Read once the run has ended, after the film waited for its writer.
    timings.written = [&](std::chrono::nanoseconds took) { measured.write.push_back(msOf(took)); };
    app::ToolRequest request;
    request.tool = app::Tool::Film;
    request.flag = "--film";
    request.paths = {folder, video};
    setenv("FILM_ONLY", kScene, 1);
    int status = 1;
    QTimer::singleShot(0, [&] {
        status = app::Film::run(request, timings);
        QCoreApplication::exit();
    });
    QApplication::exec();
    unsetenv("FILM_ONLY");
    if (status != 0 || int(measured.total.size()) != kScenePictures || int(measured.write.size()) != kScenePictures) {
        std::fprintf(stderr, "FilmBenchmark: the film in this process ended with %d after %zu pictures\n", status,
                     measured.total.size());
        return std::nullopt;
    }
    return measured;
}

// Milliseconds of each of `count` bare QImageWriter writes of `picture` into `folder`, as the
// film's JPEGs are written (opaque 32-bit pixels).
std::vector<double> bareJpegWrites(const QImage& picture, const fs::path& folder, int count) {
    fs::create_directories(folder);
    const QImage opaque = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) {
        const fs::path file = folder / (std::to_string(i) + ".jpg");
        const Clock::time_point start = Clock::now();
        QImageWriter writer(QString::fromStdString(file.string()), "jpeg");
        writer.setQuality(kJpegQuality);
        if (!writer.write(opaque)) std::fprintf(stderr, "FilmBenchmark: baseline write failed\n");
        ms.push_back(msSince(start));
    }
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    test::TempDir dir;
    privateHome(dir / "home");
    QApplication app(argc, argv);
    // As the application's tools name themselves: the film keeps its files under this name.
    QApplication::setApplicationName(QStringLiteral("Vavod Idiriz"));
    QApplication::setOrganizationName(QStringLiteral("Vavod Idiriz"));
    QApplication::setQuitOnLastWindowClosed(false);

    std::printf("drawing a %.0f s recording with the sample's code...\n", kRecordingSeconds);
    std::fflush(stdout);
    raster::Fonts::registerInterfaceFonts();
    const fs::path video = dir / "Recording" / "recording.mp4";
    fs::create_directories(video.parent_path());
    sample::writeSample(video, 0, kRecordingSeconds);

    // Untimed: the first run analyses the recording and draws the wallpaper thumbnails, which
    // every later run reads.
    if (!filmProcessMs(dir / "first", video, kNoScene)) return 1;
    const auto sceneProcess = filmProcessMs(dir / "process", video, kScene);
    const auto noSceneProcess = filmProcessMs(dir / "none", video, kNoScene);
    if (!sceneProcess || !noSceneProcess) return 1;

    const fs::path inProcessFolder = dir / "in-process";
    const auto film = filmInProcess(inProcessFolder, video);
    if (!film) return 1;
    const QImage picture(QString::fromStdString((inProcessFolder / kScene / kBaselinePicture).string()), "jpeg");
    if (picture.isNull()) {
        std::fprintf(stderr, "FilmBenchmark: the film's picture %s cannot be read\n", kBaselinePicture);
        return 1;
    }
    const std::vector<double> baseline = bareJpegWrites(picture, dir / "baseline", kScenePictures);
    platform::finishBackgroundWork();

    const double baselineMs = percentile(baseline, 0.5);
    const double totalMs = percentile(film->total, 0.5);
    std::printf("film, scene %s, %d pictures of %dx%d, in process, a picture: grab %s, render %s, hand-over %s, "
                "total %s; on the writer's thread: write %s\n",
                kScene, kScenePictures, picture.width(), picture.height(), spread(film->grab).c_str(),
                spread(film->render).c_str(), spread(film->handOver).c_str(), spread(film->total).c_str(),
                spread(film->write).c_str());
    std::printf("baseline, %d bare QImageWriter JPEGs of a picture the film wrote, quality %d: %s\n", kScenePictures,
                kJpegQuality, spread(baseline).c_str());
    std::printf("ratio total / baseline %.2f (target <= %.0f: %s)\n", totalMs / baselineMs, kTargetRatio,
                verdict(totalMs / baselineMs <= kTargetRatio));
    const double processPictureMs = (*sceneProcess - *noSceneProcess) / kScenePictures;
    std::printf("--film as its own process: FILM_ONLY=%s %.0f ms, FILM_ONLY=%s %.0f ms, a picture %.1f ms (the "
                "difference over %d), ratio to the baseline %.2f (target <= %.0f: %s)\n",
                kScene, *sceneProcess, kNoScene, *noSceneProcess, processPictureMs, kScenePictures,
                processPictureMs / baselineMs, kTargetRatio, verdict(processPictureMs / baselineMs <= kTargetRatio));
    const double overSetUp = *noSceneProcess - film->setUpMs;
    std::printf("FILM_ONLY=%s %.0f ms against the set-up alone %.0f ms (in process, to the first scene): %.0f ms "
                "more (target <= %.0f ms: %s)\n",
                kNoScene, *noSceneProcess, film->setUpMs, overSetUp, kTargetOverSetUpMs,
                verdict(overSetUp <= kTargetOverSetUpMs));
    return 0;
}
