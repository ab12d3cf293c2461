// The Background panel's wallpaper thumbnails. Prints the time from the store's load() to all 18
// thumbnails in when their files are kept from an earlier run, against drawing the 18 with the
// wallpaper painter in the same run (the first-run cost the kept files save), and the time from
// showing the Background panel to its first paint with every tile filled (target 100 ms). The
// store works at nice 10, so on a busy machine its time is mostly waiting for a core; the same
// reads on the benchmark's own thread are printed beside it.
#include "RecordCore/Look/Wallpapers.h"
#include "Support/Editor/EditorFixture.h"
#include "Support/TestOutput.h"
#include "VavodIdiriz/App/Fonts.h"
#include "VavodIdiriz/DesignSystem/SliderField.h"
#include "VavodIdiriz/Inspector/Panels/BackgroundPanel.h"
#include "VavodIdiriz/Inspector/WallpaperStore.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 5;

using vi::ui::WallpaperSource;
using vi::ui::WallpaperStore;

WallpaperSource keptIn(const std::filesystem::path& folder) {
    WallpaperSource source = WallpaperSource::builtIn();
    source.fillCache = [](const std::string&) {}; // the full-size files are not what is measured
    source.folder = folder;
    return source;
}

double waitAllIn(WallpaperStore& store) {
    QElapsedTimer clock;
    clock.start();
    store.load();
    while (store.thumbCount() < store.total() && !store.finished()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return double(clock.nsecsElapsed()) * 1e-6;
}

// Notes the first paint the watched widget gets.
class FirstPaint : public QObject {
public:
    QElapsedTimer* clock = nullptr;
    double at = -1;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && at < 0) {
            at = double(clock->nsecsElapsed()) * 1e-6;
        }
        return false;
    }
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    vi::app::Fonts::registerFonts();
    vi::ui::Theme::installApplicationStyle();
    vi::test::TempDir folder;

    // Baseline: every thumbnail drawn by the painter, one after another, as a first run does.
    std::vector<double> drawn;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        for (const auto& item : vi::Wallpapers::all()) {
            (void)vi::Wallpapers::render(item.id, WallpaperSource::thumbWidth, WallpaperSource::thumbHeight);
        }
        drawn.push_back(double(clock.nsecsElapsed()) * 1e-6);
    }
    {
        WallpaperStore first(keptIn(folder.path()));
        std::printf("first run, thumbnails drawn and kept: %.1f ms\n", waitAllIn(first));
        while (!first.finished()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    std::vector<double> kept;
    for (int round = 0; round < kRounds; ++round) {
        WallpaperStore store(keptIn(folder.path()));
        kept.push_back(waitAllIn(store));
        while (!store.finished()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    // The same reads on this thread at its own priority: the work itself, without the wait for
    // a core that the store's lower priority brings on a busy machine.
    std::vector<double> read;
    const WallpaperSource source = keptIn(folder.path());
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        for (const std::string& id : source.ids) {
            (void)source.readKept(id);
        }
        read.push_back(double(clock.nsecsElapsed()) * 1e-6);
    }
    std::printf("reading the 18 kept files on this thread: median %.1f ms, ratio to drawing %.3f\n", median(read),
                median(read) / median(drawn));
    const double drawnMs = median(drawn);
    const double keptMs = median(kept);
    std::printf("load() to 18 thumbnails in, files kept: median %.1f ms of %d (drawing them: median %.1f ms), ratio %.3f\n",
                keptMs, kRounds, drawnMs, keptMs / drawnMs);

    // What a quit during the cache pass may wait for: one full-size wallpaper, at this thread's
    // priority (the store's own thread is at nice 10).
    {
        QElapsedTimer clock;
        clock.start();
        (void)vi::Wallpapers::render(vi::Wallpapers::all().front().id, vi::Wallpapers::cachedWidth,
                                     vi::Wallpapers::cachedHeight);
        std::printf("one full-size wallpaper (%d x %d) drawn: %.1f ms\n", vi::Wallpapers::cachedWidth,
                    vi::Wallpapers::cachedHeight, double(clock.nsecsElapsed()) * 1e-6);
    }
    WallpaperStore store(keptIn(folder.path()));
    waitAllIn(store);
    vi::test::EditorFixture fixture;
    std::vector<double> shown;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* panel = new vi::ui::BackgroundPanel(fixture.model, store);
        column->addWidget(panel);
        FirstPaint watch;
        watch.clock = &clock;
        // The slider is made last, so it paints last: by then every tile has painted.
        panel->blurSlider()->installEventFilter(&watch);
        window.resize(344, 900);
        window.show();
        while (watch.at < 0) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        shown.push_back(watch.at);
    }
    std::printf("Background panel made and shown to its first paint, every tile filled: median %.1f ms, longest %.1f ms "
                "of %d (target 100 ms)\n",
                median(shown), *std::max_element(shown.begin(), shown.end()), kRounds);
    return 0;
}
