// The editor's export driver against the exporter called directly: three formats (16:9, 4:5 and
// 9:16 at 1080p60) of the export benchmark's 60 s recording, each planned as the driver plans
// it, timed in the same run. While the driver runs, the longest stretch in which the GUI thread
// did not get back to its event loop is measured too.
// Targets: driver / direct <= 1.05; the GUI thread never held for more than 16 ms.
//
// For each stretch over the target it prints where the time went, from the GUI thread's own
// clocks: its processor time (CLOCK_THREAD_CPUTIME_ID), the time it was ready to run but waited
// for a core (the kernel's run-queue delay for the thread), and the rest, asleep; and of the
// stretch, how much passed handling events and how much in the loop's 1 ms sleep. A hold by our
// code shows as processor time while handling events; a thread kept off its core shows as waiting.
// Halfway through the run it lists the process's threads by name with their nice value, their
// scheduling policy and the processor time they used since the run started, to show which run
// below the interface's priority. The direct exports run on a thread at the priority the driver
// gives its run, so that on a machine shared with other programs the ratio still shows the
// driver's cost and not the priority's, while the main thread spins the same measured loop: both
// sides pay for it alike, and its stretches there show what the export alone, with no driver and
// no model, does to a thread that only waits for events.
//
// The drag case: while the driver writes one format, the zoom factor slider of a zoom block's
// panel, shown in a window, is dragged back and forth at 60 moves a second, each move one edit of
// the project (replanned off the GUI thread, the preview rebuilt), as a hand would while waiting
// for an export. Every stretch between two returns to the event loop during the drag counts;
// targets: 99th percentile <= 16.7 ms, longest <= 50 ms. Beside them it prints the share of the
// cores the hypervisor took during the drag (steal time), since that stretches them too.
//
// Then an export of 16:9 at 1080p60 started at once after opening the recording, while the
// filmstrip would still be decoding, against the same export opened afresh once the filmstrip is
// there: the filmstrip waits while an export runs (target <= 1.10).
//
// Usage: ExportDriverBenchmark <recording folder with recording.mp4 and input.json, as
// ExportBenchmark leaves it> [drag | filmstrip]  (with "drag" only the drag case, with
// "filmstrip" only the last comparison)

#include "Platform/Desktop/ReadFile.h"
#include "Platform/Desktop/ThreadPriority.h"
#include "Platform/Desktop/ThreadTimes.h"
#include "Platform/Media/Asset.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Export/Exporter.h"
#include "RecordCore/Planning/Planner.h"
#include "Support/GuiEvents.h"
#include "Support/StolenTime.h"
#include "VavodIdiriz/DesignSystem/SliderRow.h"
#include "VavodIdiriz/Inspector/Panels/ZoomPanel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using namespace vi;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kFps = 60;
constexpr double kRatioTarget = 1.05, kGuiTargetMs = 16;
// The drag case: its targets, its pace and length, and the panel's size in the inspector.
constexpr double kDragP99TargetMs = 16.7, kDragMaxTargetMs = 50;
constexpr double kDragMovesPerSecond = 60;
constexpr int kDragMoves = 600;
constexpr int kDragSweepMoves = 120; // one sweep back and forth over the slider
const QSize kPanelSize{318, 600};

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }
double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// How many of the longest stretches over the target are printed one by one.
constexpr std::size_t kGapsShown = 12, kDirectGapsShown = 4;
constexpr auto kLoopSleep = std::chrono::milliseconds(1); // as the tests' event spinning sleeps

// The calling thread's clocks at one moment.
struct ThreadClocks {
    Clock::time_point wall;
    double cpuMs = 0;     // on a core
    double waitingMs = 0; // ready to run, waiting for a core
};

// The second field of a task's schedstat: nanoseconds spent runnable on a run queue.
double runQueueMs(const std::string& schedstat) {
    std::istringstream fields(schedstat);
    double onCpu = 0, waiting = 0;
    fields >> onCpu >> waiting;
    return waiting * 1e-6;
}

ThreadClocks threadClocks() {
    ThreadClocks clocks;
    clocks.cpuMs = platform::threadCpuSeconds() * 1e3;
    if (const auto schedstat = platform::readWholeFile("/proc/thread-self/schedstat"))
        clocks.waitingMs = runQueueMs(*schedstat);
    clocks.wall = Clock::now();
    return clocks;
}

// One stretch between two returns to the event loop.
struct Gap {
    double atSeconds = 0; // since the run started
    std::string label;    // the export label then
    double wallMs = 0, cpuMs = 0, waitingMs = 0;
    double eventsMs = 0, eventsCpuMs = 0; // of which handling events
    double sleepMs = 0;                   // of which in the loop's sleep
    double heldMs() const { return wallMs - std::chrono::duration<double, std::milli>(kLoopSleep).count(); }
};

void printGap(const Gap& gap) {
    std::printf("  held %.1f ms at %.1f s (%s): GUI thread on its core %.1f ms, waiting for a core %.1f ms, "
                "asleep %.1f ms; handling events %.1f ms (%.1f ms on its core), loop sleep of 1 ms took %.1f ms\n",
                gap.heldMs(), gap.atSeconds, gap.label.c_str(), gap.cpuMs, gap.waitingMs,
                std::max(0.0, gap.wallMs - gap.cpuMs - gap.waitingMs), gap.eventsMs, gap.eventsCpuMs, gap.sleepMs);
}

// The main thread's event loop spun as the tests spin it (its events, then a 1 ms sleep), each
// stretch between two returns to it measured by the thread's own clocks.
class EventLoopWatch {
public:
    EventLoopWatch(Clock::time_point origin, std::function<std::string()> label)
        : origin_(origin), label_(std::move(label)), last_(threadClocks()) {}

    // `work` runs first, inside the stretch that ends at the next return (a delivered input event).
    void spinOnce(const std::function<void()>& work = {}) {
        if (work) work();
        const ThreadClocks before = threadClocks();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const ThreadClocks handled = threadClocks();
        std::this_thread::sleep_for(kLoopSleep);
        const ThreadClocks now = threadClocks();
        Gap gap;
        gap.atSeconds = std::chrono::duration<double>(now.wall - origin_).count();
        gap.wallMs = msBetween(last_.wall, now.wall);
        gap.cpuMs = now.cpuMs - last_.cpuMs;
        gap.waitingMs = now.waitingMs - last_.waitingMs;
        gap.eventsMs = msBetween(before.wall, handled.wall);
        gap.eventsCpuMs = handled.cpuMs - before.cpuMs;
        gap.sleepMs = msBetween(handled.wall, now.wall);
        last_ = now;
        longestMs_ = std::max(longestMs_, gap.heldMs());
        held_.push_back(gap.heldMs());
        if (gap.heldMs() > kGuiTargetMs) {
            gap.label = label_();
            longGaps_.push_back(std::move(gap));
        }
    }

    double longestMs() const { return longestMs_; }
    // The stretch that `share` of all stretches are at most (0.99: the 99th percentile).
    double percentileMs(double share) const {
        if (held_.empty()) return 0;
        std::vector<double> sorted = held_;
        std::sort(sorted.begin(), sorted.end());
        const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(sorted.size())));
        return sorted[std::min(sorted.size() - 1, rank == 0 ? 0 : rank - 1)];
    }
    std::size_t stretches() const { return held_.size(); }

    // "stretches over 16 ms: N" and the longest `shown` of them, one a line.
    void print(std::size_t shown) {
        std::sort(longGaps_.begin(), longGaps_.end(), [](const Gap& a, const Gap& b) { return a.wallMs > b.wallMs; });
        shown = std::min(shown, longGaps_.size());
        std::printf("stretches over %.0f ms: %zu%s\n", kGuiTargetMs, longGaps_.size(),
                    shown ? ("; the longest " + std::to_string(shown) + ", by the GUI thread's own clocks:").c_str() : "");
        for (std::size_t i = 0; i < shown; ++i) printGap(longGaps_[i]);
    }

private:
    Clock::time_point origin_;
    std::function<std::string()> label_;
    ThreadClocks last_;
    double longestMs_ = 0;
    std::vector<double> held_;
    std::vector<Gap> longGaps_;
};

// One thread of the process: its name, nice value and scheduling policy, and its processor time.
struct ThreadState {
    std::string name;
    std::string nice;
    std::string policy;
    double cpuSeconds = 0;
};

std::map<std::string, ThreadState> threadStates() {
    const std::string gui = std::to_string(gettid()); // called on the GUI thread
    std::map<std::string, ThreadState> threads;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/self/task", error)) {
        const auto stat = platform::readWholeFile(task.path() / "stat");
        if (!stat) continue; // the thread ended meanwhile
        const auto open = stat->find('('), close = stat->rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        ThreadState thread;
        thread.name = task.path().filename() == gui ? "GUI thread" : stat->substr(open + 1, close - open - 1);
        // The fields after the name, from the third (state): nice is the 19th, policy the 41st.
        std::istringstream fields(stat->substr(close + 2));
        std::vector<std::string> values;
        for (std::string value; fields >> value;) values.push_back(value);
        if (values.size() < 39) continue;
        thread.nice = values[19 - 3];
        const std::string& policy = values[41 - 3];
        thread.policy = policy == "0" ? "normal" : policy == "3" ? "batch" : policy == "5" ? "idle" : "other";
        if (const auto schedstat = platform::readWholeFile(task.path() / "schedstat")) {
            std::istringstream times(*schedstat);
            times >> thread.cpuSeconds;
            thread.cpuSeconds *= 1e-9;
        }
        threads[task.path().filename().string()] = thread;
    }
    return threads;
}

// "name nice N policy: threads, processor seconds since `since`", grouped.
std::string threadSummary(const std::map<std::string, ThreadState>& now, const std::map<std::string, ThreadState>& since) {
    struct Group {
        int threads = 0;
        double cpuSeconds = 0;
    };
    std::map<std::string, Group> groups;
    for (const auto& [id, thread] : now) {
        const auto before = since.find(id);
        Group& group = groups[thread.name + " nice " + thread.nice + " " + thread.policy];
        ++group.threads;
        group.cpuSeconds += thread.cpuSeconds - (before == since.end() ? 0.0 : before->second.cpuSeconds);
    }
    std::string text;
    char line[160];
    for (const auto& [key, group] : groups) {
        std::snprintf(line, sizeof line, " %s: %d, %.1f s;", key.c_str(), group.threads, group.cpuSeconds);
        text += line;
    }
    return text;
}

void sendMouse(QWidget* target, QEvent::Type type, double x, Qt::MouseButton button, Qt::MouseButtons held) {
    const QPointF local(x, target->height() / 2.0);
    QMouseEvent event(type, local, target->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// The drag case (see the top): one format exported while the zoom panel's slider is dragged.
void dragDuringExport(const std::shared_ptr<EditorModel>& model) {
    if (model->zoomBlocks().empty()) model->addZoom({1, 3});
    const Uuid id = model->zoomBlocks().front().id;
    model->setSelection(EditorSelection::zoom(id));
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* panel = new ui::ZoomPanel(model, id);
    column->addWidget(panel);
    window.resize(kPanelSize);
    window.show();
    const auto shown = Clock::now();
    while (!panel->property("snapshotReady").toBool() && secondsSince(shown) < 10) test::spin(std::chrono::milliseconds(5));

    model->setExportFormats({OutputFormat::youtube});
    model->exportVideos();
    // The drag starts once every thread of the run is at work.
    const auto started = Clock::now();
    while (model->exportProgress() && *model->exportProgress() < 0.05 && secondsSince(started) < 60)
        test::spin(std::chrono::milliseconds(5));
    ui::SliderRow* slider = panel->zoomSlider();
    const double width = slider->width();
    const auto xAt = [&](int move) {
        const double phase = 2 * M_PI * move / kDragSweepMoves;
        return width * (0.2 + 0.6 * (0.5 - 0.5 * std::cos(phase)));
    };
    const test::StolenTime stolen;
    const auto dragStart = Clock::now();
    EventLoopWatch watch(dragStart, [&] { return model->exportLabel(); });
    watch.spinOnce([&] { sendMouse(slider, QEvent::MouseButtonPress, xAt(0), Qt::LeftButton, Qt::LeftButton); });
    int moves = 0;
    for (; moves < kDragMoves && model->exportProgress(); ++moves) {
        const auto due = dragStart + std::chrono::microseconds(static_cast<long long>(moves * 1e6 / kDragMovesPerSecond));
        while (Clock::now() < due) watch.spinOnce();
        watch.spinOnce([&] { sendMouse(slider, QEvent::MouseMove, xAt(moves), Qt::NoButton, Qt::LeftButton); });
    }
    watch.spinOnce([&] { sendMouse(slider, QEvent::MouseButtonRelease, xAt(moves), Qt::LeftButton, Qt::NoButton); });
    const double stolenShare = stolen.fraction();
    const double dragSeconds = secondsSince(dragStart);
    std::printf("drag during an export: %d slider moves in %.1f s while one format was written; stretches between "
                "returns to the event loop: %zu, 99th percentile %.1f ms (target <= %.1f), longest %.1f ms (target <= %.0f); "
                "the hypervisor took %.0f %% of the cores meanwhile\n",
                moves, dragSeconds, watch.stretches(), watch.percentileMs(0.99), kDragP99TargetMs, watch.longestMs(),
                kDragMaxTargetMs, 100 * stolenShare);
    watch.print(kDirectGapsShown);
    while (model->exportProgress()) test::spin(std::chrono::milliseconds(10));
    model->setSelection(EditorSelection::none());
}

constexpr double kFilmstripRatioTarget = 1.10;

// Opens the recording as the editor does, into a folder of its own, with one format to export.
std::shared_ptr<EditorModel> openForExport(const fs::path& source, const fs::path& folder, const InputLog& log) {
    fs::create_directories(folder);
    EditorModel::LoadRequest request;
    request.source = source;
    request.folder = folder;
    request.log = log;
    request.environment.player.sound = false;
    std::optional<EditorModel::LoadResult> result;
    EditorModel::load(request, [&](EditorModel::LoadResult loaded) { result = std::move(loaded); });
    while (!result) test::spin(std::chrono::milliseconds(1));
    if (!result->model) {
        std::fprintf(stderr, "ExportDriverBenchmark: the recording did not open: %s\n", result->error.c_str());
        return nullptr;
    }
    result->model->setExportFormats({OutputFormat::youtube});
    result->model->setExportFPS(kFps);
    return result->model;
}

double exportSeconds(EditorModel& model) {
    const auto start = Clock::now();
    model.exportVideos();
    while (model.exportProgress()) test::spin(std::chrono::milliseconds(5));
    return secondsSince(start);
}

// Seconds until the model's filmstrip is there, at most `limit`.
double waitForFilmstrip(EditorModel& model, double limit) {
    const auto start = Clock::now();
    while (model.filmstrip().empty() && secondsSince(start) < limit) test::spin(std::chrono::milliseconds(10));
    return secondsSince(start);
}

int filmstripRace(const fs::path& folder) {
    constexpr double kFilmstripLimit = 120;
    const fs::path source = folder / "recording.mp4";
    const InputLog log = InputLog::load(folder / "input.json");
    double atOnce = 0, stripAfter = 0, afterStrip = 0;
    {
        const auto model = openForExport(source, folder / "export-at-once", log);
        if (!model) return 1;
        atOnce = exportSeconds(*model);
        stripAfter = waitForFilmstrip(*model, kFilmstripLimit);
    }
    {
        const auto model = openForExport(source, folder / "export-after-filmstrip", log);
        if (!model) return 1;
        waitForFilmstrip(*model, kFilmstripLimit);
        afterStrip = exportSeconds(*model);
    }
    test::spin(std::chrono::milliseconds(200));
    std::printf("16:9 export started at once after opening: %.2f s, the filmstrip there %.2f s after it ended; "
                "the same export once the filmstrip was there: %.2f s; ratio %.3f (target <= %.2f)\n",
                atOnce, stripAfter, afterStrip, atOnce / afterStrip, kFilmstripRatioTarget);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: ExportDriverBenchmark <recording folder> [drag | filmstrip]\n");
        return 2;
    }
    const fs::path folder = argv[1];
    const fs::path source = folder / "recording.mp4";
    // It writes its exports beside the recording: a folder without one, or one it cannot write
    // in, is answered in one line with status 2.
    if (folder.empty() || !fs::is_regular_file(source) || access(folder.c_str(), W_OK) != 0) {
        std::fprintf(stderr, "ExportDriverBenchmark: \"%s\" is not a writable folder holding recording.mp4\n",
                     folder.c_str());
        return 2;
    }
    const bool dragOnly = argc > 2 && std::string(argv[2]) == "drag";
    const bool filmstripOnly = argc > 2 && std::string(argv[2]) == "filmstrip";
    if (argc > 2 && !dragOnly && !filmstripOnly) {
        std::fprintf(stderr, "ExportDriverBenchmark: the second argument can only be \"drag\" or \"filmstrip\", not \"%s\"\n", argv[2]);
        return 2;
    }
    if (filmstripOnly) return filmstripRace(folder);
    const media::Asset asset = media::Asset::open(source);
    const media::TrackInfo video = asset.videoTracks().at(0);

    EditorModel::Contents contents;
    contents.source = source;
    contents.folder = folder / "driver";
    fs::create_directories(contents.folder);
    contents.info = {video.uprightWidth, video.uprightHeight, asset.durationSeconds(), video.nominalFrameRate,
                     asset.hasAudio()};
    contents.log = InputLog::load(folder / "input.json");
    const std::vector<OutputFormat> formats{OutputFormat::youtube, OutputFormat::x, OutputFormat::shorts};
    // A model whose first preview and filmstrip are made: they are not part of what is measured.
    const auto settledModel = [&] {
        EditorModel::Environment environment;
        environment.player.sound = false;
        auto made = EditorModel::make(contents, environment);
        const auto settleStart = Clock::now();
        while (made->filmstrip().empty() && secondsSince(settleStart) < 30) test::spin(std::chrono::milliseconds(10));
        test::spin(std::chrono::milliseconds(500));
        return made;
    };
    if (dragOnly) {
        auto model = settledModel();
        dragDuringExport(model);
        model.reset();
        test::spin(std::chrono::milliseconds(200));
        return 0;
    }

    // Directly: each format planned and exported in turn, as the driver does, on a thread at the
    // priority the driver gives its run, while this thread spins its event loop as it does
    // during the driver's run, so both sides share that loop's cost.
    const auto directStart = Clock::now();
    std::atomic<bool> directDone{false};
    std::thread direct([&] {
        platform::yieldToInterface();
        for (OutputFormat format : formats) {
            Project project = contents.project;
            project.format = std::string(format.rawValue());
            const Plan plan = Planner::plan(contents.info, contents.samples, contents.log, project,
                                            EditorModel::viewportAspect(project, contents.info));
            Exporter::exportVideo(source, plan, ExportOptions(project, contents.log, kFps, 1),
                                  folder / ("direct-" + std::string(format.label()) + ".mp4"));
        }
        directDone = true;
    });
    EventLoopWatch directWatch(directStart, [] { return std::string("direct"); });
    while (!directDone) directWatch.spinOnce();
    direct.join();
    const double directSeconds = secondsSince(directStart);

    auto model = settledModel();
    model->setExportFormats(formats);
    model->setExportFPS(kFps);
    const auto threadsBefore = threadStates();
    const auto driverStart = Clock::now();
    model->exportVideos();
    const double startMs = std::chrono::duration<double, std::milli>(Clock::now() - driverStart).count();
    // The longest stretch without a return to the event loop: while the run goes on, and in the
    // moments after it (showing the files).
    EventLoopWatch watch(driverStart, [&] { return model->exportLabel(); });
    std::string threadsHalfway;
    while (model->exportProgress()) {
        watch.spinOnce();
        if (threadsHalfway.empty() && *model->exportProgress() >= 0.5)
            threadsHalfway = threadSummary(threadStates(), threadsBefore);
    }
    const double driverSeconds = secondsSince(driverStart);
    const auto ended = Clock::now();
    EventLoopWatch after(ended, [] { return std::string("after the run"); });
    while (Clock::now() - ended < std::chrono::milliseconds(500)) after.spinOnce();
    std::printf("three formats: driver %.2f s, direct %.2f s, ratio %.3f (target <= %.2f); exported %zu, failed %zu; "
                "GUI thread held %.1f ms by the start, at most %.1f ms during the run, %.1f ms in the 500 ms after it "
                "(target <= %.0f)\n",
                driverSeconds, directSeconds, driverSeconds / directSeconds, kRatioTarget, model->exported().size(),
                model->exportFailures().size(), startMs, watch.longestMs(), after.longestMs(), kGuiTargetMs);
    watch.print(kGapsShown);
    std::printf("threads halfway through the run (name, nice, policy: threads, processor seconds since the run "
                "started):%s\n",
                threadsHalfway.c_str());
    std::printf("the same loop while the direct exports ran (no driver, no model): GUI thread held at most %.1f ms; ",
                directWatch.longestMs());
    directWatch.print(kDirectGapsShown);
    dragDuringExport(model);
    model.reset();
    test::spin(std::chrono::milliseconds(200));
    return filmstripRace(folder);
}
