// The Background panel's wallpaper thumbnails. Prints the time from the store's load() to all 18
// thumbnails in when their files are kept from an earlier run, against drawing the 18 with the
// wallpaper painter in the same run (the first-run cost the kept files save), and the time from
// showing the Background panel to its first paint with every tile filled (target 100 ms). The
// store works at nice 10, so on a busy machine its time is mostly waiting for a core; the same
// reads on the benchmark's own thread are printed beside it.
// On a real editor model of a generated 10-minute recording (640 x 360, one frame a second, with
// a synthetic session's activity and input), each against Planner::plan of the same project in
// the same run:
//   (b) a mouse drag at 60 Hz across each Frame slider and "Background blur": the GUI-thread time
//       of each write (median, longest), the longest block between moves, and the time from the
//       last write until the preview shows it (targets 16.7 ms a write, 100 ms)
//   (c) 60 characters typed at 10 a second into the title and the end title, both cards on: the
//       GUI-thread time of each key and from the last key until the preview shows the text
//       (same targets), and a title of the longest length a line edit takes against a short one
//       (target within 3x)
#include "Platform/Media/Asset.h"
#include "Platform/Media/FrameSink.h"
#include "Platform/Desktop/BackgroundWork.h"
#include "RecordCore/Analysis/ActivityAnalyzer.h"
#include "RecordCore/History/Autosave.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Edits/Edits.h"
#include "RecordCore/Look/Wallpapers.h"
#include "RecordCore/Planning/Planner.h"
#include "RecordCore/Composing/Scene.h"
#include "RecordCore/Preview/Preview.h"
#include "Support/Editor/EditorLoading.h"
#include "Support/GuiEvents.h"
#include "Support/SyntheticRecording.h"
#include "Support/SyntheticSession.h"
#include "Support/Editor/EditorFixture.h"
#include "Support/TestOutput.h"
#include "VavodIdiriz/DesignSystem/SliderField.h"
#include "VavodIdiriz/DesignSystem/Field.h"
#include "VavodIdiriz/Inspector/Panels/BackgroundPanel.h"
#include "VavodIdiriz/Inspector/Panels/FramePanel.h"
#include "VavodIdiriz/Inspector/Panels/TextPanel.h"
#include "VavodIdiriz/Inspector/WallpaperStore.h"
#include "VavodIdiriz/Theme/Fonts.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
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


// ---- the editing cases ----

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr double kRecordingSeconds = 600;
// Small: the figures are of the inspector's writes and the preview's answer, not of decoding.
constexpr int kRecordingWidth = 640;
constexpr int kRecordingHeight = 360;
constexpr auto kMoveEvery = std::chrono::microseconds(1000000 / 60); // a mouse reports at 60 Hz
constexpr int kDragMoves = 60;                                       // one second, end to end
constexpr auto kKeyEvery = 100ms;                                    // ten keys a second
constexpr int kLongKeys = 20;       // keys typed at the end of a title of the longest length
constexpr int kLongestLine = 32767; // what a line edit takes
constexpr int kPlans = 5;
// After the model's work is done, frames still on their way arrive within this; the last one
// shows the final state.
constexpr auto kQuiet = 300ms;
constexpr auto kShownTimeout = 10s;
const std::string kTitleBefore = "Title. ";
const QString kTyped = QStringLiteral("Sixty letters typed at ten keys a second into a card, steady");

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// Notes each frame the preview shows (on the player's thread): when it came and a digest of its
// first plane, so that the first frame already showing the settled picture can be found.
class FrameClock final : public vi::media::FrameSink {
public:
    struct Shown {
        Clock::time_point at;
        std::uint64_t digest = 0;
    };
    void present(const vi::media::PixelBuffer& frame, vi::media::MediaTime) override {
        const Shown shown{Clock::now(), digest(frame)};
        std::lock_guard lock(mutex_);
        frames_.push_back(shown);
    }
    int count() {
        std::lock_guard lock(mutex_);
        return int(frames_.size());
    }
    std::uint64_t lastDigest() {
        std::lock_guard lock(mutex_);
        return frames_.empty() ? 0 : frames_.back().digest;
    }
    // When the first frame after frame `seen` that looks like the latest one came.
    std::optional<Clock::time_point> firstLikeLast(int seen) {
        std::lock_guard lock(mutex_);
        if (int(frames_.size()) <= seen) return std::nullopt;
        for (std::size_t i = std::size_t(seen); i < frames_.size(); ++i) {
            if (frames_[i].digest == frames_.back().digest) return frames_[i].at;
        }
        return std::nullopt;
    }

private:
    static std::uint64_t digest(const vi::media::PixelBuffer& frame) {
        // FNV-1a over the visible bytes of the first plane (BGRA, or luma), row by row.
        constexpr std::uint64_t kOffset = 14695981039346656037ull, kPrime = 1099511628211ull;
        std::uint64_t hash = kOffset;
        const int rowBytes = frame.width() * (frame.format() == vi::media::PixelFormat::bgra ? 4 : 1);
        for (int y = 0; y < frame.height(); ++y) {
            const std::uint8_t* row = frame.data(0) + std::ptrdiff_t(y) * frame.stride(0);
            for (int x = 0; x < rowBytes; ++x) hash = (hash ^ row[x]) * kPrime;
        }
        return hash;
    }

    std::mutex mutex_;
    std::vector<Shown> frames_;
};

struct Timings {
    std::vector<double> writes; // GUI-thread time of each write, ms
    double between = 0;         // the longest event-loop pass between writes, ms
    double shown = -1;          // from the last write until the preview first showed its picture, ms
    bool changed = false;       // whether the picture shown at the end differs from the one before
};

struct Editing {
    FrameClock sink;
    std::shared_ptr<vi::EditorModel> model;
    long holders = 1; // who keeps the model while no work of its runs (the panels)

    bool idle() const { return !model->planPending() && model.use_count() <= holders; }
    void settle() {
        vi::test::spinUntil([this] { return idle(); }, std::chrono::duration_cast<std::chrono::milliseconds>(kShownTimeout));
        vi::test::spin(std::chrono::duration_cast<std::chrono::milliseconds>(kQuiet));
    }
    // From `write` until the preview first showed the picture it settles on: once the model's
    // work is done and the frames on their way have come, the latest frame is that picture, and
    // the first frame after frame `seen` that looks the same is when it was shown. A frame shown
    // again later (the same picture, rebuilt) does not count.
    double shownAfter(Clock::time_point write, int seen) {
        if (!model) return -1; // keys into a bare line edit: there is no preview
        const auto deadline = Clock::now() + kShownTimeout;
        while (!(idle() && sink.count() > seen)) {
            if (Clock::now() > deadline) return -1;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        vi::test::spin(std::chrono::duration_cast<std::chrono::milliseconds>(kQuiet));
        const auto shown = sink.firstLikeLast(seen);
        return shown ? std::chrono::duration<double, std::milli>(*shown - write).count() : -1;
    }
    // Runs the GUI thread's events until `due`, noting the longest pass.
    void waitUntil(Clock::time_point due, Timings& timings) {
        while (Clock::now() < due) {
            const auto start = Clock::now();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            timings.between = std::max(timings.between, msSince(start));
        }
    }
};

// A press at the slider's left end, moves at 60 Hz to its right end with the button held, and a
// release, each sent to the slider as the window system's events would be.
Timings dragAcross(vi::ui::SliderField* slider, Editing& editing) {
    int written = 0;
    const auto counting = QObject::connect(slider, &vi::ui::SliderField::valueEdited, [&written] { ++written; });
    const double y = slider->rect().center().y();
    const double left = 1, right = slider->width() - 1;
    const auto send = [slider, y](QEvent::Type type, double x, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPointF local(x, y);
        QMouseEvent event(type, local, QPointF(slider->mapToGlobal(local.toPoint())), button, held, Qt::NoModifier);
        QApplication::sendEvent(slider, &event);
    };
    Timings timings;
    const std::uint64_t pictureBefore = editing.sink.lastDigest();
    Clock::time_point lastWrite = Clock::now();
    int seen = editing.sink.count();
    const auto start = Clock::now();
    for (int i = 0; i <= kDragMoves; ++i) {
        editing.waitUntil(start + i * kMoveEvery, timings);
        const int before = written;
        const auto at = Clock::now();
        const double x = left + (right - left) * i / kDragMoves;
        if (i == 0) {
            send(QEvent::MouseButtonPress, x, Qt::LeftButton, Qt::LeftButton);
        } else {
            send(QEvent::MouseMove, x, Qt::NoButton, Qt::LeftButton);
        }
        if (written > before) {
            timings.writes.push_back(msSince(at));
            lastWrite = at;
            seen = editing.sink.count();
        }
    }
    send(QEvent::MouseButtonRelease, right, Qt::LeftButton, Qt::NoButton);
    QObject::disconnect(counting);
    timings.shown = editing.shownAfter(lastWrite, seen);
    timings.changed = editing.sink.lastDigest() != pictureBefore;
    return timings;
}

// Types `text` at ten keys a second into `line`, a key press and release per character.
Timings typeInto(QLineEdit* line, const QString& text, Editing& editing) {
    Timings timings;
    const std::uint64_t pictureBefore = editing.sink.lastDigest();
    Clock::time_point lastKey = Clock::now();
    int seen = editing.sink.count();
    const auto start = Clock::now();
    for (int i = 0; i < text.size(); ++i) {
        editing.waitUntil(start + i * kKeyEvery, timings);
        const QString character(text[i]);
        // Qt's key codes of printable ASCII are their upper-case characters.
        const int key = character.toUpper()[0].unicode();
        const auto at = Clock::now();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, character);
        QApplication::sendEvent(line, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, character);
        QApplication::sendEvent(line, &release);
        timings.writes.push_back(msSince(at));
        lastKey = at;
        seen = editing.sink.count();
    }
    timings.shown = editing.shownAfter(lastKey, seen);
    timings.changed = editing.sink.lastDigest() != pictureBefore;
    return timings;
}

void printWrites(const char* what, const Timings& timings, double planMs) {
    if (timings.writes.empty()) {
        std::printf("%s: no write was made\n", what);
        return;
    }
    const double middle = median(timings.writes);
    // A picture that did not change makes the preview's time meaningless: said, not hidden.
    char shown[96];
    if (timings.changed) {
        std::snprintf(shown, sizeof shown, "%.0f ms after it", timings.shown);
    } else {
        std::snprintf(shown, sizeof shown, "never (its picture after the writes is the one before them)");
    }
    std::printf("%s, %zu writes: GUI thread median %.2f ms, longest %.2f ms, longest pass between %.1f ms "
                "(target 16.7 ms); preview shows the last %s (target 100 ms); baseline Planner::plan %.2f ms, "
                "ratio %.2f\n",
                what, timings.writes.size(), middle, *std::max_element(timings.writes.begin(), timings.writes.end()),
                timings.between, shown, planMs, middle / planMs);
}

// A window holding `panel` at the inspector's width, shown.
std::unique_ptr<QWidget> shownWith(QWidget* panel) {
    auto window = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(window.get());
    column->addWidget(panel);
    column->addStretch();
    window->resize(344, 900);
    window->show();
    vi::test::spin(20ms);
    return window;
}

QString longestTitle() {
    const QString sentence = QStringLiteral("A title as long as a line edit takes, in words that wrap on the card. ");
    QString text;
    while (text.size() < kLongestLine - kLongKeys) text += sentence;
    text.truncate(kLongestLine - kLongKeys);
    return text;
}

void editingCases(WallpaperStore& store) {
    vi::test::TempDir folder;
    const auto session = vi::test::makeSyntheticSession(kRecordingSeconds);
    vi::test::RecordingSpec spec;
    spec.width = kRecordingWidth;
    spec.height = kRecordingHeight;
    spec.duration = kRecordingSeconds;
    spec.motionStart = kRecordingSeconds; // a still screen, one frame a second, as capture writes it
    spec.keyFrameInterval = 1;
    for (double t = 0; t < kRecordingSeconds; t += 1) spec.frameTimes.push_back(t);
    vi::test::makeRecording(folder / "recording.mp4", spec);
    vi::ActivitySample::saveList(folder / "activity.json", session.samples);

    Editing editing;
    {
        vi::EditorModel::LoadRequest request;
        request.source = folder / "recording.mp4";
        request.folder = folder.path();
        request.log = session.log;
        request.view = &editing.sink;
        request.environment.player.sound = false;
        auto result = vi::test::loadNow(std::move(request), std::chrono::seconds(300));
        if (!result.model) {
            std::fprintf(stderr, "the load failed: %s\n", result.error.c_str());
            return;
        }
        editing.model = std::move(result.model);
    }
    auto& model = editing.model;
    const vi::SourceInfo info = vi::ActivityAnalyzer::sourceInfo(vi::media::Asset::open(folder / "recording.mp4"));
    const auto planMs = [&] {
        std::vector<double> times;
        for (int i = 0; i < kPlans; ++i) {
            const auto start = Clock::now();
            (void)vi::Planner::plan(info, session.samples, session.log, model->project(),
                                    vi::EditorModel::viewportAspect(model->project(), info));
            times.push_back(msSince(start));
        }
        return median(times);
    };

    // (b) the drags
    {
        auto* frame = new vi::ui::FramePanel(model);
        auto* background = new vi::ui::BackgroundPanel(model, store);
        auto frameWindow = shownWith(frame);
        auto backgroundWindow = shownWith(background);
        editing.holders = model.use_count();
        editing.settle();
        // Where the preview's time goes: the look it composes with, made anew as an edit that
        // keeps the timing makes it on a worker (here with nothing of a previous one to reuse).
        std::vector<double> looks;
        for (int i = 0; i < kPlans; ++i) {
            const auto start = Clock::now();
            const vi::Scene scene(model->plan(), model->project(), session.log, vi::Preview::frameRate);
            (void)vi::Preview::compositor(scene, false);
            looks.push_back(msSince(start));
        }
        std::printf("(b) one look for the preview made (scene and compositor, nothing reused): median %.0f ms\n",
                    median(looks));
        const struct {
            const char* name;
            vi::ui::SliderField* slider;
        } sliders[] = {{"(b) \"Padding\" drag", frame->paddingSlider()},
                       {"(b) \"Corners\" drag", frame->radiusSlider()},
                       {"(b) \"Shadow\" drag", frame->shadowSlider()},
                       {"(b) \"Background blur\" drag", background->blurSlider()}};
        for (const auto& slider : sliders) {
            const double baseline = planMs();
            editing.settle();
            printWrites(slider.name, dragAcross(slider.slider, editing), baseline);
            editing.settle();
        }
    }
    editing.settle();

    // (c) typing, both cards on
    {
        vi::Edits::showTitle(*model, true);
        vi::Edits::showEnd(*model, true);
        // Each card holds a word before the keys: a first title adds its hold to the start of the
        // timeline and moves the playhead with its source moment past the card, so an empty card
        // typed into would be timed on a picture that cannot show it.
        vi::Edits::title(*model, kTitleBefore);
        vi::Edits::endTitle(*model, kTitleBefore);
        auto* text = new vi::ui::TextPanel(model);
        auto textWindow = shownWith(text);
        editing.holders = model.use_count();
        editing.settle();
        const double titleAt = 0.5; // the title card is fully shown for its first 1.7 s
        const double endAt = model->plan().outputDuration() - 1; // and the end card for its last 2.4 s

        model->seek(titleAt);
        editing.settle();
        double baseline = planMs();
        text->titleField()->lineEdit()->end(false);
        const Timings shortTitle = typeInto(text->titleField()->lineEdit(), kTyped, editing);
        printWrites("(c) title, 60 keys at 10 a second", shortTitle, baseline);
        if (model->project().title != kTitleBefore + kTyped.toStdString()) std::printf("  (the project's title is not the text typed)\n");
        editing.settle();

        model->seek(endAt);
        editing.settle();
        baseline = planMs();
        text->endTitleField()->lineEdit()->end(false);
        printWrites("(c) end title, 60 keys at 10 a second", typeInto(text->endTitleField()->lineEdit(), kTyped, editing),
                    baseline);
        if (model->project().endTitle != kTitleBefore + kTyped.toStdString()) std::printf("  (the project's end title is not the text typed)\n");
        editing.settle();

        // The longest title: its keys against the short title's.
        vi::Edits::title(*model, longestTitle().toStdString());
        model->seek(titleAt);
        editing.settle();
        QLineEdit* line = text->titleField()->lineEdit();
        line->end(false);
        baseline = planMs();
        const Timings longTitle = typeInto(line, kTyped.left(kLongKeys), editing);
        printWrites("(c) title of the longest length, 20 keys at 10 a second", longTitle, baseline);
        if (line->text().size() != kLongestLine) std::printf("(the long title holds %lld characters)\n", static_cast<long long>(line->text().size()));
        // What the line edit itself takes for those keys, with nothing listening.
        Editing bare;
        QLineEdit alone(longestTitle());
        alone.end(false);
        const Timings lineAlone = typeInto(&alone, kTyped.left(kLongKeys), bare);
        std::printf("(c) the longest title against the short one: a key %.2f (target 3; the same keys into a bare line "
                    "edit of that length: median %.2f ms)\n",
                    median(longTitle.writes) / median(shortTitle.writes), median(lineAlone.writes));
    }
    editing.settle();
    model->attachView(nullptr);
    vi::test::release(std::move(model));
    vi::Autosave::waitForWrites();
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    vi::ui::Fonts::registerFonts();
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
    editingCases(store);
    // The models' jobs lay out text through Qt: they end while the application exists.
    vi::platform::finishBackgroundWork();
    return 0;
}
