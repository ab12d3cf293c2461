// Plays 20 s of a 1080p60 recording at 1x through the editor model into the player surface of a
// 1920x1080 window laid out as the editor (a player area of 1234x694 points), frames made at the
// area's device-pixel size, while the GUI thread also repaints a 1920x214 strip (the timeline's
// place) 30 times a second. Prints the frames painted, superseded (replaced before their paint)
// and dropped by the player, and the GUI time per paint of the surface and of the strip.
// Targets: 60 fps, under 1% of due frames not painted, a ratio of at least 0.99 against the
// baseline, and under 2 ms per paint, on 8 cores and on 2 (under taskset, with the X server).
// The baseline, in the same run: the same load and play into a sink that only counts, no window.
// Run under scripts/with-test-env; QT_SCALE_FACTOR=2 measures a device pixel ratio of 2.
#include "RecordCore/Editor/EditorModel.h"
#include "Support/CountingSink.h"
#include "Support/Editor/EditorLoading.h"
#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"
#include "VavodIdiriz/Editor/PlayerSurface.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sched.h>
#include <thread>

namespace {

using namespace vi;
using Clock = std::chrono::steady_clock;

constexpr double kSeconds = 20;
constexpr QSize kWindow{1920, 1080};
constexpr QRect kPlayerArea{343, 100, 1234, 694}; // between the sidebar and the inspector
constexpr QRect kStrip{0, 1080 - 214, 1920, 214};  // the timeline's place
constexpr int kStripRepaintMs = 33;                 // the timeline redraws about 30 times a second
constexpr double kFps = 60;

int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return CPU_COUNT(&set);
    return int(std::thread::hardware_concurrency());
}

// A stand-in for the timeline: a ruler of ticks with labels and a lane of blocks, all painted.
class Strip final : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;
    double paintSeconds = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        const auto start = Clock::now();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), QColor(0x1C, 0x1C, 0x1E));
        painter.setPen(QColor(0x8E, 0x8E, 0x93));
        for (int x = 0; x < width(); x += 16) painter.drawLine(x, 0, x, x % 160 == 0 ? 12 : 6);
        for (int x = 0; x < width(); x += 160) painter.drawText(x + 3, 26, QString::number(x / 16));
        painter.setPen(Qt::NoPen);
        for (int x = 8; x < width(); x += 240) {
            painter.setBrush(QColor(0x3A, 0x82, 0xF7, 180));
            painter.drawRoundedRect(QRectF(x, 60, 200, 56), 8, 8);
            painter.setBrush(QColor(0xFF, 0x9F, 0x0A, 180));
            painter.drawRoundedRect(QRectF(x + 30, 130, 120, 30), 6, 6);
        }
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(width() * (paints % 600) / 600.0, 0, 2, height()));
        painter.end();
        ++paints;
        paintSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
};

Project benchmarkProject() {
    Project project; // the default look but a solid background (no wallpaper cache) and 1x all through
    project.wallpaperPreset = std::nullopt;
    project.solidColor = "#1E2A44";
    project.skipWaiting = false;
    return project;
}

std::shared_ptr<EditorModel> load(const std::filesystem::path& folder, media::FrameSink* view) {
    EditorModel::LoadRequest request;
    request.source = folder / "recording.mp4";
    request.folder = folder;
    request.view = view;
    request.environment.player.sound = false; // the recording has no sound: the system clock leads
    auto result = test::loadNow(std::move(request), std::chrono::seconds(600));
    if (!result.model) {
        std::fprintf(stderr, "the recording did not load: %s\n", result.error.c_str());
        std::exit(1);
    }
    return result.model;
}

// Plays the whole recording from its start and returns the wall time it took.
double playThrough(EditorModel& model) {
    model.seek(0);
    test::spin(std::chrono::milliseconds(300)); // the paused frame, and nothing waiting
    const auto start = Clock::now();
    model.togglePlay();
    while (!model.playing()) test::spin(std::chrono::milliseconds(1));
    while (model.playing()) test::spin(std::chrono::milliseconds(2));
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Figures {
    double wall = 0;
    media::FrameScheduler::Counts player;
    double shown = 0;
};

void report(const char* name, const Figures& f) {
    const double due = double(f.player.presented + f.player.dropped + f.player.failed);
    const double missed = due - f.shown;
    std::printf("%-9s %5.1f s wall   shown %5.0f (%5.1f fps, ratio %.3f of 60)   presented %lld   dropped %lld   "
                "not shown %.2f%% of %.0f due\n",
                name, f.wall, f.shown, f.shown / f.wall, f.shown / f.wall / kFps,
                static_cast<long long>(f.player.presented), static_cast<long long>(f.player.dropped),
                due > 0 ? 100 * missed / due : 0.0, due);
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "PlayerSurfaceBenchmark needs an X display: run it under scripts/with-test-env\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    test::TempDir folder;
    std::printf("making a %gs 1080p60 recording with a 1 s key-frame interval...\n", kSeconds);
    test::makeRecording(folder / "recording.mp4", test::fullHdPlaybackSpec(kSeconds));
    if (!benchmarkProject().save(folder / "project.json")) return 1;
    std::printf("cores available: %d\n", usableCores());

    // The window first, for its device pixel ratio: the baseline makes frames of the same size.
    QWidget window;
    window.resize(kWindow);
    window.setWindowTitle(QStringLiteral("PlayerSurfaceBenchmark"));
    window.show();
    const double ratio = window.devicePixelRatioF();
    const int renderWidth = int(std::lround(kPlayerArea.width() * ratio));
    const int renderHeight = int(std::lround(kPlayerArea.height() * ratio));
    std::printf("device pixel ratio %.1f: player area %dx%d points, %dx%d device pixels\n", ratio,
                kPlayerArea.width(), kPlayerArea.height(), renderWidth, renderHeight);

    Figures baseline;
    {
        test::CountingSink sink;
        auto model = load(folder.path(), &sink);
        model->setRenderSize(renderWidth, renderHeight);
        const auto size = model->renderSize();
        std::printf("frames made at %dx%d\n", size.width, size.height);
        test::spin(std::chrono::milliseconds(300));
        const int before = sink.count();
        const auto playerBefore = model->player().counts();
        baseline.wall = playThrough(*model);
        baseline.player = model->player().counts();
        baseline.player.presented -= playerBefore.presented;
        baseline.player.dropped -= playerBefore.dropped;
        baseline.player.failed -= playerBefore.failed;
        baseline.shown = sink.count() - before;
        model->attachView(nullptr);
        test::release(std::move(model));
    }
    report("baseline", baseline);
    std::printf("  baseline shown/presented %.3f\n", baseline.shown / double(baseline.player.presented));

    auto model = load(folder.path(), nullptr);
    auto* surface = new ui::PlayerSurface(model, &window);
    surface->setGeometry(kPlayerArea);
    auto* strip = new Strip(&window);
    strip->setGeometry(kStrip);
    surface->show();
    strip->show();
    // Until the resize has settled and frames of the area's size are painted.
    test::spinUntil([&] { return surface->shownFrameSize() == QSize(model->renderSize().width, model->renderSize().height); },
                    std::chrono::seconds(10));
    QTimer stripTimer;
    QObject::connect(&stripTimer, &QTimer::timeout, strip, [strip] { strip->update(); });
    stripTimer.start(kStripRepaintMs);
    const auto surfaceBefore = surface->counts();
    const auto playerBefore = model->player().counts();
    const int stripBefore = strip->paints;
    const double stripSecondsBefore = strip->paintSeconds;
    Figures shown;
    shown.wall = playThrough(*model);
    const auto surfaceAfter = surface->counts();
    shown.player = model->player().counts();
    shown.player.presented -= playerBefore.presented;
    shown.player.dropped -= playerBefore.dropped;
    shown.player.failed -= playerBefore.failed;
    shown.shown = double(surfaceAfter.shown - surfaceBefore.shown);
    stripTimer.stop();
    report("surface", shown);
    const auto paints = surfaceAfter.paints - surfaceBefore.paints;
    std::printf("  superseded %llu   ratio against the baseline %.3f (target 0.99)\n",
                static_cast<unsigned long long>(surfaceAfter.superseded - surfaceBefore.superseded),
                (shown.shown / shown.wall) / (baseline.shown / baseline.wall));
    std::printf("  GUI per surface paint %.2f ms wall, %.2f ms processor, over %llu paints at %dx%d (target 2 ms)   "
                "per strip paint %.2f ms over %d\n",
                paints ? 1000 * (surfaceAfter.paintSeconds - surfaceBefore.paintSeconds) / double(paints) : 0.0,
                paints ? 1000 * (surfaceAfter.paintCpuSeconds - surfaceBefore.paintCpuSeconds) / double(paints) : 0.0,
                static_cast<unsigned long long>(paints), surface->shownFrameSize().width(),
                surface->shownFrameSize().height(),
                strip->paints > stripBefore ? 1000 * (strip->paintSeconds - stripSecondsBefore) / (strip->paints - stripBefore) : 0.0,
                strip->paints - stripBefore);
    delete surface;
    test::release(std::move(model));
    return 0;
}
