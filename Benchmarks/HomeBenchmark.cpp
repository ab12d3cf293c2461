// The home screen with a library of 200 small recordings, under the test environment's X server:
//   from showing the main window to the first painted home screen with the list, against the same
//   with an empty library; the time until every thumbnail shows; the GUI thread's longest stall
//   while they load, against the same span of the empty home screen; frames a second and the
//   longest frame while wheel-scrolling the list for 3 s as the thumbnails load, against the same
//   scroll once they are all in (no loading); and the decodes of a second showing (a new list
//   model and column over the same library, as the cache serves them).
//
// Run:  scripts/with-test-env build/release/bench/HomeBenchmark

#include "RecordCore/Session/Library.h"
#include "RecordCore/Session/RecordingListModel.h"
#include "RecordCore/Session/SessionWindows.h"
#include "RecordCore/Session/ThumbnailCache.h"
#include "Support/GuiEvents.h"
#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"
#include "VavodIdiriz/App/MainWindow.h"
#include "VavodIdiriz/App/RootView.h"
#include "VavodIdiriz/Home/HomeView.h"
#include "VavodIdiriz/Home/RecentRow.h"
#include "VavodIdiriz/Home/RecentsColumn.h"
#include "VavodIdiriz/Session/SessionViewFixture.h"
#include "VavodIdiriz/Theme/Fonts.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QApplication>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <set>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

constexpr int libraryRecordings = 200;
constexpr double firstPaintTargetMs = 300;
// One frame at 60 Hz: a longer stall shows as a dropped frame.
constexpr double stallTargetMs = 16.7;
constexpr auto scrollSpan = 3s;
constexpr double scrollFpsTarget = 58;
constexpr double longestFrameTargetMs = 33;
// A wheel event every display frame, a third of a notch each, as a touchpad's smooth scroll sends.
constexpr int wheelIntervalMs = 16;
constexpr int wheelDelta = 40;
// How often the stall probe looks at the GUI thread.
constexpr int probeIntervalMs = 4;
constexpr auto loadTimeout = 120s;
// A second showing has had time to decode anything it would.
constexpr auto secondShowingSettle = 1s;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
const char* verdict(bool met) { return met ? "met" : "NOT met"; }

class NoWindows final : public vi::SessionWindows {
public:
    void hideMainWindows() override {}
    Shown showMainWindows() override { return {}; }
    void showCountdown(const std::optional<vi::capture::PixelRect>&) override {}
    void closeCountdown() override {}
    void showRecordingPanel(const std::optional<vi::capture::PixelRect>&) override {}
    void closeRecordingPanel() override {}
    bool confirmDiscard(double) override { return true; }
    bool confirmLeavingEditor(const std::string&) override { return true; }
};

// Notes when a watched widget has been painted: the first turn of the event loop after its paint
// event, when the frame it belongs to has gone to the screen.
class PaintWatch : public QObject {
public:
    std::vector<Clock::time_point> painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !pending_) {
            pending_ = true;
            QTimer::singleShot(0, this, [this] {
                pending_ = false;
                painted.push_back(Clock::now());
            });
        }
        return false;
    }

private:
    bool pending_ = false;
};

// The GUI thread's longest gap between two turns of a short timer while it runs.
class StallProbe {
public:
    StallProbe() {
        timer_.setInterval(probeIntervalMs);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const auto now = Clock::now();
            longest_ = std::max(longest_, ms(now - last_));
            last_ = now;
        });
        last_ = Clock::now();
        timer_.start();
    }
    double longest() const { return longest_; }

private:
    QTimer timer_;
    Clock::time_point last_;
    double longest_ = 0;
};

// One showing of the home screen over a library.
struct Home {
    explicit Home(const fs::path& library) : windows(), views(windows, {}, [&](vi::SessionServices& s) {
        s.libraryRoot = [library] { return library; };
    }), root(library) {
        recordings.setRecordings(vi::Library::recordings(root));
        QObject::connect(&recordings, &QAbstractItemModel::dataChanged, [this](const QModelIndex& first, const QModelIndex&) {
            answered.insert(first.row());
            if (static_cast<int>(answered.size()) == libraryRecordings && allIn == Clock::time_point{}) allIn = Clock::now();
        });
        view = new vi::app::RootView(views.model, views.microphones, views.cameraPreview, &recordings, root);
        window.setCentralWidget(view);
        window.resize(1320, 840);
    }
    vi::ui::RecentsColumn& column() { return *view->home()->recents(); }
    QScrollArea& scroll() { return *column().findChild<QScrollArea*>(); }

    NoWindows windows;
    vi::test::SessionViews views;
    fs::path root;
    vi::RecordingListModel recordings;
    vi::app::MainWindow window;
    vi::app::RootView* view = nullptr;
    std::set<int> answered;
    Clock::time_point allIn; // when the last row's thumbnail came
};

// Shows the window and waits for the column's first painted frame: the list's first row, or the
// empty column's note.
double showToFirstPaint(Home& home) {
    PaintWatch watch;
    QWidget* watched = home.column().rows().empty() ? static_cast<QWidget*>(&home.column())
                                                     : static_cast<QWidget*>(home.column().rows().front());
    watched->installEventFilter(&watch);
    const auto shown = Clock::now();
    home.window.show();
    vi::test::spinUntil([&] { return !watch.painted.empty(); }, std::chrono::duration_cast<std::chrono::milliseconds>(loadTimeout));
    watched->removeEventFilter(&watch);
    return watch.painted.empty() ? -1 : ms(watch.painted.front() - shown);
}

struct ScrollFigures {
    double fps = 0;
    double longestFrameMs = 0;
};

// Wheel-scrolls the list for the span, turning at either end, and counts the viewport's frames.
ScrollFigures wheelScroll(Home& home) {
    QWidget* viewport = home.scroll().viewport();
    PaintWatch watch;
    viewport->installEventFilter(&watch);
    int direction = -1; // down
    QTimer wheel;
    wheel.setInterval(wheelIntervalMs);
    wheel.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wheel, &QTimer::timeout, [&] {
        const QScrollBar* bar = home.scroll().verticalScrollBar();
        if (bar->value() >= bar->maximum()) direction = 1;
        if (bar->value() <= bar->minimum()) direction = -1;
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(0, direction * wheelDelta), QPoint(0, direction * wheelDelta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &event);
    });
    const auto start = Clock::now();
    wheel.start();
    vi::test::spin(std::chrono::duration_cast<std::chrono::milliseconds>(scrollSpan));
    wheel.stop();
    const auto end = Clock::now();
    viewport->removeEventFilter(&watch);
    ScrollFigures figures;
    figures.fps = static_cast<double>(watch.painted.size()) / std::chrono::duration<double>(end - start).count();
    auto previous = start;
    for (const auto& at : watch.painted) {
        figures.longestFrameMs = std::max(figures.longestFrameMs, ms(at - previous));
        previous = at;
    }
    figures.longestFrameMs = std::max(figures.longestFrameMs, ms(end - previous));
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    vi::ui::Fonts::registerFonts();
    vi::ui::Theme::installApplicationStyle();
    vi::test::TempDir dir;

    // 200 recordings of one small file (hard links: the listing and the decoding are the same
    // work as for 200 files, without writing 200 videos).
    const fs::path library = dir / "Videos" / "Vavod Idiriz";
    const fs::path empty = dir / "Empty" / "Vavod Idiriz";
    fs::create_directories(empty);
    const auto small = vi::test::makeRecording(dir / "small.mp4", {});
    for (int i = 0; i < libraryRecordings; ++i) {
        const fs::path folder = library / ("Recording 2025-03-03 at 14.05." + std::to_string(10 + i));
        fs::create_directories(folder);
        fs::create_hard_link(small.path, folder / "recording.mp4");
    }

    double fullPaint = 0;
    double fullStall = 0;
    double loadSpanMs = 0;
    ScrollFigures loading;
    ScrollFigures loaded;
    {
        Home full(library);
        const auto shown = Clock::now();
        fullPaint = showToFirstPaint(full);
        // From the first frame on: making the window and its first frame is one stall of its own.
        std::optional<StallProbe> probe(std::in_place);
        loading = wheelScroll(full);
        vi::test::spinUntil([&] { return static_cast<int>(full.answered.size()) >= libraryRecordings; },
                            std::chrono::duration_cast<std::chrono::milliseconds>(loadTimeout));
        loadSpanMs = ms(full.allIn - shown);
        fullStall = probe->longest();
        probe.reset();
        if (static_cast<int>(full.answered.size()) < libraryRecordings) {
            std::fprintf(stderr, "only %zu of %d thumbnails came\n", full.answered.size(), libraryRecordings);
            return 1;
        }
        loaded = wheelScroll(full);
    }
    // A second showing over the same library, with a list model and a column of its own: every
    // preview comes from the cache, none is decoded again.
    int secondDecodes = 0;
    {
        const std::size_t decodedBefore = vi::ThumbnailCache::shared().stored();
        Home again(library);
        showToFirstPaint(again);
        vi::test::spinUntil([&] { return static_cast<int>(again.answered.size()) >= libraryRecordings; },
                            std::chrono::duration_cast<std::chrono::milliseconds>(loadTimeout));
        vi::test::spin(std::chrono::duration_cast<std::chrono::milliseconds>(secondShowingSettle));
        secondDecodes = static_cast<int>(vi::ThumbnailCache::shared().stored() - decodedBefore);
    }
    // The empty library: its first paint, and the GUI thread over as long as the full one loaded.
    double emptyPaint = 0;
    double emptyStall = 0;
    {
        Home none(empty);
        emptyPaint = showToFirstPaint(none);
        const StallProbe probe;
        vi::test::spin(std::chrono::milliseconds(static_cast<int>(std::max(loadSpanMs, ms(scrollSpan)))));
        emptyStall = probe.longest();
    }

    std::printf("first painted home screen: %.1f ms with %d recordings, %.1f ms empty, ratio %.2f "
                "(target <= %.0f ms: %s)\n",
                fullPaint, libraryRecordings, emptyPaint, fullPaint / std::max(emptyPaint, 1e-3), firstPaintTargetMs,
                verdict(fullPaint >= 0 && fullPaint <= firstPaintTargetMs));
    std::printf("every thumbnail shown %.1f ms after the window (a 3 s scroll running from its first frame)\n", loadSpanMs);
    std::printf("GUI thread's longest stall after the first frame while they load and the list scrolls: %.1f ms, empty home screen over as long %.1f ms, "
                "ratio %.2f (target <= %.1f ms: %s)\n",
                fullStall, emptyStall, fullStall / std::max(emptyStall, 1e-3), stallTargetMs,
                verdict(fullStall <= stallTargetMs));
    std::printf("wheel scroll, 3 s: %.1f frames/s, longest frame %.1f ms while loading; %.1f frames/s, longest "
                "%.1f ms with loading done; fps ratio %.2f (targets >= %.0f fps and <= %.0f ms: %s)\n",
                loading.fps, loading.longestFrameMs, loaded.fps, loaded.longestFrameMs,
                loading.fps / std::max(loaded.fps, 1e-3), scrollFpsTarget, longestFrameTargetMs,
                verdict(loading.fps >= scrollFpsTarget && loading.longestFrameMs <= longestFrameTargetMs));
    std::printf("decodes on a second showing: %d (target 0: %s)\n", secondDecodes, verdict(secondDecodes == 0));
    return 0;
}
