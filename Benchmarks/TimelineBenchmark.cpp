// The timeline painting a 1440 x 214 view of real editor models (offscreen): a one-minute and a
// one-hour synthetic recording, the hour once with its project's 300 cuts and 200 blocks and
// once with the block lists absent, so the automatic blocks are drawn. Each figure is the median
// of many paints, printed with its ratio against a baseline measured in the same run:
//   (a) the hour at zoom 1 (1 pt/s, the densest picture), with the GUI thread's processor time
//   (b) the hour at the minute's zoom-1 scale, scrolled to its middle / the minute at that scale
//   (c) one speed-block edge step and the next paint on the GUI thread, and the time from the
//       step until its plan arrives and is painted, against the same on a minute cut and
//       blocked as densely as the hour
#include "Platform/Desktop/BackgroundWork.h"
#include "Support/Editor/EditorLoading.h"
#include "Support/Editor/HourEdit.h"
#include "Support/GuiEvents.h"
#include "Support/SyntheticRecording.h"
#include "Support/SyntheticSession.h"
#include "Support/TestOutput.h"
#include "RecordCore/Documents/ActivitySample.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Edits/Edits.h"
#include "VavodIdiriz/Theme/Fonts.h"
#include "VavodIdiriz/Theme/Theme.h"
#include "VavodIdiriz/Timeline/TimelineEditor.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <ctime>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace vi;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kPaints = 60;
constexpr QSize kView{1440, 214};
constexpr int kSteps = 20;

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// Processor time of the calling thread, so a paint's own work shows apart from waiting for a core.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::shared_ptr<EditorModel> open(const std::filesystem::path& recording, const std::filesystem::path& folder,
                                  const Project& project) {
    std::filesystem::create_directories(folder);
    project.save(folder / "project.json");
    EditorModel::LoadRequest request;
    request.source = recording;
    request.folder = folder;
    request.environment.player.sound = false;
    auto result = test::loadNow(std::move(request), std::chrono::seconds(600));
    if (!result.model) {
        std::fprintf(stderr, "the load failed: %s\n", result.error.c_str());
        std::exit(1);
    }
    test::spinUntil([&] { return !result.model->filmstrip().empty(); }, std::chrono::seconds(120));
    test::waitForPlan(*result.model);
    // The first preview build and the thumbnails are done before anything is timed: the figures
    // are of painting, not of a busy machine.
    test::spinUntil([&] { return result.model.use_count() == 1; }, std::chrono::seconds(300));
    return result.model;
}

// A shown timeline over `model` at the view's size.
std::unique_ptr<ui::TimelineEditor> shown(const std::shared_ptr<EditorModel>& model) {
    auto editor = std::make_unique<ui::TimelineEditor>(model);
    editor->resize(kView);
    editor->show();
    test::spin(20ms);
    return editor;
}

// The median wall and GUI-thread processor time of a whole paint of the timeline.
struct PaintTime {
    double wall = 0;
    double cpu = 0;
};

PaintTime paintTime(ui::TimelineEditor& editor) {
    QImage image(kView, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> times, cpu;
    for (int i = 0; i < kPaints; ++i) {
        const auto start = Clock::now();
        const double cpuStart = threadCpuMs();
        editor.render(&image);
        cpu.push_back(threadCpuMs() - cpuStart);
        times.push_back(msSince(start));
    }
    return {median(times), median(cpu)};
}

double paintMs(ui::TimelineEditor& editor) { return paintTime(editor).wall; }

// (c): edge steps of a model's first speed block, each with the next paint (GUI thread), and
// each until its plan is painted.
struct StepTime {
    double step = 0;
    double stepCpu = 0;
    double replanned = 0;
};

StepTime stepTime(EditorModel& model, ui::TimelineEditor& view) {
    const SpeedBlock block = model.speedBlocks().front();
    QImage image(kView, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> step, stepCpu, replanned;
    for (int i = 0; i < kSteps; ++i) {
        test::waitForPlan(model);
        const auto start = Clock::now();
        const double cpuStart = threadCpuMs();
        Edits::speedEdge(model, block.id, false, block.end + 0.5 * (i % 2 ? 1 : -1));
        view.render(&image);
        stepCpu.push_back(threadCpuMs() - cpuStart);
        step.push_back(msSince(start));
        test::waitForPlan(model);
        view.render(&image);
        replanned.push_back(msSince(start));
    }
    return {median(step), median(stepCpu), median(replanned)};
}

// The hour's edits at the hour's density over the first minute: a cut every 12 s, a speed and a
// zoom block every 36 s.
Project minuteProject() {
    const Project hour = test::hourProject();
    Project project = hour;
    constexpr double minuteEnd = 60;
    project.cuts.edit().clear();
    for (const TimeRange& cut : hour.cuts)
        if (cut.end <= minuteEnd) project.cuts.edit().push_back(cut);
    std::vector<SpeedBlock> speed;
    for (const SpeedBlock& block : *hour.speedBlocks)
        if (block.end <= minuteEnd) speed.push_back(block);
    std::vector<ZoomBlock> zoom;
    for (const ZoomBlock& block : *hour.zoomBlocks)
        if (block.end <= minuteEnd) zoom.push_back(block);
    project.speedBlocks = speed;
    project.zoomBlocks = zoom;
    project.captions = std::vector<CaptionWord>();
    for (const CaptionWord& word : *hour.captions)
        if (word.end <= minuteEnd) project.captions->edit().push_back(word);
    return project;
}

void scrollToMiddle(ui::TimelineEditor& editor) {
    if (auto* area = editor.findChild<QScrollArea*>()) {
        QScrollBar* bar = area->horizontalScrollBar();
        bar->setValue((bar->minimum() + bar->maximum()) / 2);
    }
    test::spin(5ms);
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_FONT_DPI", "96", 1);
    QApplication application(argc, argv);
    ui::Fonts::registerFonts();
    ui::Theme::installApplicationStyle();
    test::TempDir scratch;
    const std::filesystem::path folder = argc > 1 ? std::filesystem::path(argv[1]) : scratch.path();
    const auto hourFile = folder / "recording.mp4";
    test::makeHourRecording(hourFile);
    ActivitySample::saveList(folder / "activity.json", test::makeSyntheticSession(test::hourSeconds).samples);
    const auto minuteFile = folder / "minute" / "recording.mp4";
    if (!std::filesystem::exists(minuteFile)) {
        std::filesystem::create_directories(minuteFile.parent_path());
        test::RecordingSpec spec;
        spec.duration = 60;
        spec.fps = 10;
        test::makeRecording(minuteFile, spec);
    }

    auto minute = open(minuteFile, folder / "minute-edit", Project{});
    auto minuteView = shown(minute);
    const double minuteZoomOne = paintMs(*minuteView);
    const double minutePPS = minuteView->pps();
    // The edit step on the minute edited as densely as the hour: the baseline of (c).
    StepTime minuteStep;
    {
        auto edited = open(minuteFile, folder / "minute-edited", minuteProject());
        auto view = shown(edited);
        minuteStep = stepTime(*edited, *view);
        std::printf("the minute at zoom 1 (%.2f pt/s): %.2f ms a paint; cut and blocked like the hour, one speed edge "
                    "step and the next paint %.2f ms (GUI thread processor %.2f ms), step to its plan painted %.2f ms\n",
                    minutePPS, minuteZoomOne, minuteStep.step, minuteStep.stepCpu, minuteStep.replanned);
        view.reset();
        test::release(std::move(edited));
    }

    Project automatic = test::hourProject();
    automatic.speedBlocks.reset();
    automatic.zoomBlocks.reset();
    struct Variant {
        const char* name;
        Project project;
    };
    for (const Variant& variant : {Variant{"own blocks", test::hourProject()}, Variant{"automatic blocks", automatic}}) {
        auto hour = open(hourFile, folder / (std::string("hour-") + (variant.project.speedBlocks ? "own" : "auto")),
                         variant.project);
        auto view = shown(hour);
        const PaintTime zoomOne = paintTime(*view);
        std::printf("(a) the hour, %s, at zoom 1 (%.2f pt/s, %zu speed and %zu zoom blocks): %.2f ms a paint, GUI "
                    "thread processor %.2f ms (target <= 8 ms, ratio %.2f; the minute at zoom 1 %.2f ms)\n",
                    variant.name, view->pps(), hour->speedBlocks().size(), hour->zoomBlocks().size(), zoomOne.wall,
                    zoomOne.cpu, zoomOne.wall / 8.0, minuteZoomOne);
        hour->setTimelineZoom(minutePPS / view->pps());
        test::spin(5ms);
        scrollToMiddle(*view);
        const double held = paintMs(*view);
        std::printf("(b) the hour, %s, at the minute's %.2f pt/s in its middle: %.2f ms a paint (the minute %.2f ms, "
                    "ratio %.2f; target ratio <= 1.3)\n",
                    variant.name, view->pps(), held, minuteZoomOne, held / minuteZoomOne);

        // (c) edge steps of the first speed block in view.
        hour->setTimelineZoom(1);
        test::spin(5ms);
        if (hour->speedBlocks().empty()) continue;
        const StepTime steps = stepTime(*hour, *view);
        std::printf("(c) the hour, %s, one speed edge step and the next paint: %.2f ms on the GUI thread, processor "
                    "%.2f ms (target <= 16.7 ms, ratio %.2f); step to its plan painted %.2f ms (the minute %.2f ms, "
                    "ratio %.2f; target ratio <= 2)\n",
                    variant.name, steps.step, steps.stepCpu, steps.step / 16.7, steps.replanned, minuteStep.replanned,
                    steps.replanned / minuteStep.replanned);
        view.reset();
        test::release(std::move(hour));
    }
    minuteView.reset();
    test::release(std::move(minute));
    // The models' jobs lay out text through Qt: they end while the application exists.
    platform::finishBackgroundWork();
    return 0;
}
