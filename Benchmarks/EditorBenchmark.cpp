// The editor model on a one-hour recording: a 1080p video written with variable frame times as
// capture writes a mostly still screen (or the "recording.mp4" of a folder given on the command
// line, made there when the folder holds none), the samples and input log of a synthetic
// session, and a project with 300 cuts, 200 blocks and 10,000 caption words. Each figure is
// printed with its ratio against a baseline measured in the same run:
//   load with "activity.json" until the model exists   / the same file reads, decoding and first plan
//   a look edit while paused, time on the GUI thread     / one plan
//   a look edit while paused, until its frame is shown   / plan + scene + compositor + one composed frame
//   a cut while paused, until the same moment is shown   / a preview build + a paused seek
//   a slider drag of 600 edits at 60 Hz                  / (the last value shown, the longest GUI block)
//   a "Closest speed" drag at 60 Hz, GUI thread per edit    / plan + automatic speed blocks alone
//   with the timeline's read of the speed blocks (and the
//   longest block while its plans arrive)
//   200 history steps                                    / one project's size
//   the filmstrip                                        / decoding the 60 key frames
#include "Platform/Media/Asset.h"
#include "Platform/Media/Player.h"
#include "Platform/Media/VideoTrackReader.h"
#include "Platform/Desktop/ReadFile.h"
#include "RecordCore/Analysis/ActivityAnalyzer.h"
#include "RecordCore/Composing/Scene.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Edits/Edits.h"
#include "RecordCore/History/Autosave.h"
#include "RecordCore/History/EditHistory.h"
#include "RecordCore/Planning/Planner.h"
#include "RecordCore/Preview/Preview.h"
#include "ThreadHeap.h"
#include "Support/Editor/HourEdit.h"
#include "Support/FrameBarcode.h"
#include "Support/GuiEvents.h"
#include "Support/StolenTime.h"
#include "Support/SyntheticRecording.h"
#include "Support/SyntheticSession.h"
#include "Support/TestOutput.h"

#include <QGuiApplication>


#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace {

using namespace vi;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr double kSeconds = test::hourSeconds;
constexpr int kDragEdits = 600;
constexpr int kHistorySteps = 200;

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// Notes when frames arrive and what output time they show.
class TimingSink final : public media::FrameSink {
public:
    void present(const media::PixelBuffer&, media::MediaTime time) override {
        {
            std::lock_guard lock(mutex_);
            ++count_;
            lastTime_ = time.seconds();
            lastAt_ = Clock::now();
        }
        arrived_.notify_all();
    }
    int count() {
        std::lock_guard lock(mutex_);
        return count_;
    }
    // Waits (running the GUI thread's events) for a frame after `seen` that `wanted` accepts.
    std::optional<Clock::time_point> waitFor(int seen, const std::function<bool(double)>& wanted,
                                             std::chrono::seconds timeout = 30s) {
        const auto deadline = Clock::now() + timeout;
        while (Clock::now() < deadline) {
            {
                std::lock_guard lock(mutex_);
                if (count_ > seen && wanted(lastTime_)) return lastAt_;
            }
            test::spin(1ms);
        }
        return std::nullopt;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    int count_ = 0;
    double lastTime_ = -1;
    Clock::time_point lastAt_;
};

// The heap this thread holds, less what it freed of other threads' allocations: only a
// difference of two readings means anything, and other threads cannot disturb it.
long long heapInUse() { return vi::bench::threadHeapInUse(); }

std::shared_ptr<EditorModel> loadModel(const std::filesystem::path& folder, const InputLog& log, TimingSink& sink,
                                       double& loadMs, double& firstFrameMs) {
    EditorModel::LoadRequest request;
    request.source = folder / "recording.mp4";
    request.folder = folder;
    request.log = log;
    request.view = &sink;
    request.environment.player.sound = false;
    std::optional<EditorModel::LoadResult> result;
    const auto start = Clock::now();
    EditorModel::load(request, [&](EditorModel::LoadResult r) {
        loadMs = msSince(start);
        result = std::move(r);
    });
    while (!result) test::spin(1ms);
    const auto shown = sink.waitFor(0, [](double) { return true; });
    firstFrameMs = shown ? std::chrono::duration<double, std::milli>(*shown - start).count() : -1;
    if (!result->model) std::fprintf(stderr, "the load failed: %s\n", result->error.c_str());
    return result->model;
}

// The longest stretch the GUI thread spent in one call, on the clock.
struct GuiHold {
    double ms = 0;
    template <typename Work>
    void time(Work&& work) {
        const auto start = Clock::now();
        work();
        ms = std::max(ms, msSince(start));
    }
};

// Waits until no background work of the model is running.
void settle(const std::shared_ptr<EditorModel>& model) {
    while (model.use_count() > 1) test::spin(1ms);
}

} // namespace

int main(int argc, char** argv) {
    // Nothing here is shown: without a platform asked for, the offscreen one serves, so the
    // benchmark runs on a machine without a display as the headless tools do.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    test::TempDir scratch;
    std::filesystem::path folder = argc > 1 ? std::filesystem::path(argv[1]) : scratch.path();
    // A bad folder is answered in one line with status 2, as the other benchmarks do.
    std::error_code made;
    if (!folder.empty()) std::filesystem::create_directories(folder, made);
    if (folder.empty() || made || !std::filesystem::is_directory(folder) || access(folder.c_str(), W_OK) != 0) {
        std::fprintf(stderr, "EditorBenchmark: cannot write in \"%s\" (usage: EditorBenchmark [folder])\n", folder.c_str());
        return 2;
    }
    const auto session = test::makeSyntheticSession(kSeconds);
    test::makeHourRecording(folder / "recording.mp4");
    ActivitySample::saveList(folder / "activity.json", session.samples);
    const Project project = test::hourProject();
    project.save(folder / Autosave::fileName);
    // One project's size: the heap that ten independent copies take, over ten. Copies made by assignment would share the lists, so each is
    // decoded from the saved form.
    size_t oneProject = 0;
    {
        constexpr int kCopies = 10;
        const std::string saved = project.encode();
        const long long before = heapInUse();
        std::vector<Project> copies;
        copies.reserve(kCopies);
        for (int i = 0; i < kCopies; ++i) copies.push_back(*Project::decode(saved));
        oneProject = size_t(std::max(0LL, heapInUse() - before)) / kCopies;
    }

    // ---- load ----
    const auto baseStart = Clock::now();
    const auto samples = ActivitySample::loadList(folder / "activity.json");
    const auto loaded = Project::load(folder / Autosave::fileName);
    const SourceInfo info = ActivityAnalyzer::sourceInfo(media::Asset::open(folder / "recording.mp4"));
    const double aspect = EditorModel::viewportAspect(*loaded, info);
    const Plan firstPlan = Planner::plan(info, samples, session.log, *loaded, aspect);
    const double baseLoad = msSince(baseStart);
    TimingSink sink;
    double loadMs = 0, firstFrameMs = 0;
    auto model = loadModel(folder, session.log, sink, loadMs, firstFrameMs);
    if (!model) return 1;
    std::printf("load with activity.json: %.0f ms (baseline reads + decoding + first plan %.0f ms, ratio %.2f; "
                "target < 200 ms, ratio <= 1.2); first frame shown %.0f ms (target < 300 ms)\n",
                loadMs, baseLoad, loadMs / baseLoad, firstFrameMs);

    // ---- filmstrip ----
    {
        const auto start = Clock::now();
        bool arrived = !model->filmstrip().empty();
        QObject::connect(model.get(), &EditorModel::filmstripChanged, [&] { arrived = true; });
        while (!arrived) test::spin(1ms);
        const double stripMs = msSince(start) + loadMs; // it starts as the load ends
        const auto decodeStart = Clock::now();
        media::VideoTrackReader reader(media::Asset::open(folder / "recording.mp4"));
        for (int i = 0; i < 60; ++i) {
            const double t = (i + 0.5) * info.duration / 60;
            const auto key = reader.keyFrameAtOrBefore(media::MediaTime::fromSeconds(t));
            reader.seek(key ? key->seconds() : t);
            reader.next();
        }
        const double decodeMs = msSince(decodeStart);
        std::printf("filmstrip: %zu stills after %.0f ms from the load's start (baseline decoding 60 key frames %.0f ms, "
                    "ratio %.2f; target <= 1.3)\n",
                    model->filmstrip().size(), stripMs, decodeMs, stripMs / decodeMs);
    }
    settle(model);
    model->seek(model->plan().outputTime(1800.5));
    sink.waitFor(sink.count() - 1, [](double) { return true; });
    test::spin(200ms);

    // ---- a look edit while paused ----
    {
        const auto planStart = Clock::now();
        const Plan plan = Planner::plan(info, samples, session.log, model->project(), aspect);
        const double planMs = msSince(planStart);
        const auto sceneStart = Clock::now();
        auto scene = std::make_shared<const Scene>(plan, model->project(), session.log, Preview::frameRate);
        auto compositor = Preview::compositor(plan, model->project(), false);
        const double sceneMs = msSince(sceneStart);
        const int seen = sink.count();
        const auto editStart = Clock::now();
        model->update(std::nullopt, [](Project& p) { p.solidColor = "#2A1E44"; });
        const double guiMs = msSince(editStart);
        const auto shown = sink.waitFor(seen, [](double) { return true; });
        const double shownMs = shown ? std::chrono::duration<double, std::milli>(*shown - editStart).count() : -1;
        settle(model);
        // One composed frame: as the player makes it, timed by a second paused show.
        const int again = sink.count();
        const auto frameStart = Clock::now();
        model->player().seek(model->time());
        const auto frameShown = sink.waitFor(again, [](double) { return true; });
        const double frameMs = frameShown ? std::chrono::duration<double, std::milli>(*frameShown - frameStart).count() : -1;
        const double baseline = planMs + sceneMs + frameMs;
        std::printf("look edit, paused: GUI thread %.1f ms (baseline plan %.1f ms, ratio %.2f; target <= 1.2)\n", guiMs,
                    planMs, guiMs / planMs);
        std::printf("look edit, paused: new frame shown after %.0f ms (baseline plan + scene + compositor + one frame "
                    "%.0f ms, ratio %.2f; target <= 50 ms, ratio <= 1.3)\n",
                    shownMs, baseline, shownMs / baseline);
    }

    // ---- a cut while paused ----
    {
        const double moment = model->plan().sourceTime(model->time());
        Project cutProject = model->project();
        cutProject.cuts.edit().push_back({1700, 1750});
        const Plan cutPlan = Planner::plan(info, samples, session.log, cutProject, aspect);
        const auto buildStart = Clock::now();
        auto built = Preview::build(folder / "recording.mp4", cutPlan, cutProject, session.log, std::nullopt);
        TimingSink baseSink;
        media::PlayerOptions options;
        options.sound = false;
        media::Player player(baseSink, options);
        player.replaceItem(built.composition, built.videoComposition);
        player.seek(cutPlan.outputTime(moment));
        const double target = cutPlan.outputTime(moment);
        const auto baseShown = baseSink.waitFor(0, [&](double t) { return std::abs(t - target) < 0.02; });
        const double baseMs = baseShown ? std::chrono::duration<double, std::milli>(*baseShown - buildStart).count() : -1;

        const int seen = sink.count();
        const auto editStart = Clock::now();
        model->update(std::nullopt, [](Project& p) { p.cuts.edit().push_back({1700, 1750}); });
        const auto shown = sink.waitFor(seen, [&](double t) { return std::abs(t - target) < 0.02; });
        const double shownMs = shown ? std::chrono::duration<double, std::milli>(*shown - editStart).count() : -1;
        settle(model);
        std::printf("cut, paused: the same source moment shown after %.0f ms, still over the change: %s (baseline "
                    "build + paused seek %.0f ms, ratio %.2f; target <= 1.3)\n",
                    shownMs, model->frozenFrame().isNull() ? "gone" : "up", baseMs, shownMs / baseMs);
    }

    // ---- a slider drag ----
    {
        const auto events = [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 2); };
        // The baseline: the same loop for as long with nothing of the model running, so that
        // what the machine itself does to the GUI thread (a core taken by other work, or by the
        // hypervisor of a virtual machine) is seen beside what the drag does.
        GuiHold idle;
        const test::StolenTime stolenIdle;
        const auto idleEnd = Clock::now() + std::chrono::microseconds(kDragEdits * 1000000 / 60);
        while (Clock::now() < idleEnd) idle.time(events);
        const double idleStolen = stolenIdle.fraction();

        GuiHold between; // running the GUI thread's events between edits
        GuiHold edit;    // one edit
        const test::StolenTime stolen;
        const auto dragStart = Clock::now();
        for (int i = 0; i < kDragEdits; ++i) {
            const auto due = dragStart + std::chrono::microseconds(i * 1000000 / 60);
            while (Clock::now() < due) between.time(events);
            edit.time([&] { model->update("padding", [i](Project& p) { p.padding = 0.02 + 0.1 * i / kDragEdits; }); });
        }
        const auto lastEdit = Clock::now();
        const int seen = sink.count();
        while (model.use_count() > 1) between.time(events);
        const double dragStolen = stolen.fraction();
        const auto shown = sink.waitFor(seen - 1, [](double) { return true; }, 5s);
        const double lastMs = shown ? std::max(0.0, std::chrono::duration<double, std::milli>(*shown - lastEdit).count()) : -1;
        std::printf("slider drag, %d edits at 60 Hz: last value shown %.0f ms after the last edit (target <= 100 ms); "
                    "longest GUI-thread block %.1f ms in an edit, %.1f ms between edits (target <= 16 ms; the same "
                    "event loop idle as long: %.1f ms); the hypervisor took %.0f %% of the cores during the drag, "
                    "%.0f %% while idle\n",
                    kDragEdits, lastMs, edit.ms, between.ms, idle.ms, 100 * dragStolen, 100 * idleStolen);
    }

    // ---- a "Closest speed" drag over the automatic speed-ups ----
    // Edits at 60 Hz, each followed by the timeline's read of the speed blocks; their plans are
    // made on a worker and handled as they arrive, between edits.
    {
        constexpr int kSpeedSteps = 12;
        model->resetSpeed();
        settle(model);
        const auto capOf = [](int i) { return 8.0 + 2 * i; };
        double baselineMs = 0;
        for (int i = 0; i < kSpeedSteps; ++i) {
            Project alone = model->project();
            alone.maxSpeed = capOf(i);
            const auto baselineStart = Clock::now();
            const Plan plan = Planner::plan(info, samples, session.log, alone, aspect);
            const auto blocks = Planner::autoSpeedBlocks(info.duration, samples, session.log, capOf(i));
            baselineMs += msSince(baselineStart);
        }
        double editMs = 0, longestEditMs = 0;
        GuiHold between;
        const auto slice = [&between] { between.time([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 2); }); };
        const auto dragStart = Clock::now();
        for (int i = 0; i < kSpeedSteps; ++i) {
            while (Clock::now() < dragStart + std::chrono::microseconds(i * 1000000 / 60)) slice();
            const auto editStart = Clock::now();
            Edits::maxSpeed(*model, capOf(i));
            const size_t shown = model->speedBlocks().size(); // the timeline's redraw
            (void)shown;
            const double ms = msSince(editStart);
            editMs += ms;
            longestEditMs = std::max(longestEditMs, ms);
        }
        const auto lastEdit = Clock::now();
        while (model->planPending()) slice();
        const double planShownMs = msSince(lastEdit);
        settle(model);
        // The slider drag above changed the padding, and with it the video window's aspect.
        const auto blocks = Planner::autoSpeedBlocks(info.duration, samples, session.log, capOf(kSpeedSteps - 1));
        const Plan plan = Planner::plan(info, samples, session.log, model->project(),
                                        EditorModel::viewportAspect(model->project(), info));
        if (model->speedBlocks().size() != blocks.size()) std::printf("(the drag's speed blocks differ from planning alone)\n");
        if (!(model->plan() == plan)) std::printf("(the drag's plan differs from planning alone)\n");
        std::printf("\"Closest speed\" drag, %d edits at 60 Hz: GUI thread %.2f ms an edit with the timeline's read, "
                    "longest %.2f ms, longest block between edits %.1f ms; last plan in place %.0f ms after the last "
                    "edit (baseline plan + automatic speed blocks %.1f ms, ratio %.2f; target <= 1.2 and < 16 ms)\n",
                    kSpeedSteps, editMs / kSpeedSteps, longestEditMs, between.ms, planShownMs,
                    baselineMs / kSpeedSteps, editMs / baselineMs);
    }

    // ---- history ----
    {
        // The steps alone, as the model keeps them: the edited project before each of 200 edits,
        // in the model's own history type, counted on this thread alone. Measured around the
        // model's updates, or by the whole process's heap, it also counted the preview work each
        // edit starts, what that replaces and what the player and workers allocate meanwhile:
        // runs read anything from "0.0 MB" to 2.5 MB.
        settle(model);
        Project current = model->project();
        EditHistory steps;
        const long long historyBefore = heapInUse();
        for (int i = 0; i < kHistorySteps; ++i) {
            Project next = current;
            next.radius = 0.001 * (i + 1);
            steps.record(current, std::nullopt, double(i));
            current = std::move(next);
        }
        const auto history = double(heapInUse()) - double(historyBefore);
        if (steps.undoCount() != size_t(kHistorySteps)) std::printf("(the history kept %zu steps)\n", steps.undoCount());
        std::printf("%d history steps: %.2f MB (baseline one project %.2f MB, ratio %.2f; target <= 3)\n", kHistorySteps,
                    history / 1e6, oneProject / 1e6, history / double(oneProject));
    }
    model->attachView(nullptr);
    model.reset();
    test::spin(100ms);
    Autosave::waitForWrites();
    return 0;
}
