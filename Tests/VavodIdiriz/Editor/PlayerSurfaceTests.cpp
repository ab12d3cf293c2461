// The player surface in a window on the X display, on a real editor model: what the window shows
// (read back from the screen), the still over the video, the size frames are made at, and the
// sound at volume 0.
#include "Platform/Capture/AudioCapture.h"
#include "Platform/Capture/AudioDevices.h"
#include "RecordCore/Editor/EditorModel.h"
#include "Support/CountingSink.h"
#include "Support/Editor/BarcodeLook.h"
#include "Support/Editor/EditorLoading.h"
#include "Support/Editor/ManualClock.h"
#include "Support/FrameBarcode.h"
#include "Support/GuiEvents.h"
#include "Support/HeardLevel.h"
#include "Support/HeldWorkers.h"
#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"
#include "VavodIdiriz/Editor/PlayerSurface.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vi::ui {
namespace {

using namespace std::chrono_literals;

constexpr double kFps = 30; // the recording's; its frame at t is index floor(t * 30)

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 20s) {
    return test::spinUntil(done, timeout);
}

// A loaded four-second recording (barcodes, 30 frames a second), paused on its first frame, on a
// clock the test moves: a still stays until the new item's first frame, however slow the build.
struct LoadedRecording {
    test::TempDir dir;
    std::shared_ptr<EditorModel> model;
    int items = 0; // preview items put in the player since the load

    explicit LoadedRecording(bool sound = false) {
        test::RecordingSpec spec;
        spec.duration = 4;
        spec.fps = kFps;
        if (sound) spec.sounds = {test::SoundSpec::tone(440, 0.5)};
        test::makeRecording(dir / "recording.mp4", spec);
        EXPECT_TRUE(test::barcodeProject().save(dir / "project.json"));
        EditorModel::LoadRequest request;
        request.source = dir / "recording.mp4";
        request.folder = dir.path();
        request.environment.player.sound = sound;
        request.environment.clock = std::make_shared<test::ManualClock>();
        auto result = test::loadNow(std::move(request));
        if (!result.model) throw std::runtime_error("the recording did not load: " + result.error);
        model = result.model;
        QObject::connect(model.get(), &EditorModel::previewItemChanged, [this] { ++items; });
    }
    ~LoadedRecording() { test::release(std::move(model)); }
};

// A plain top-level window whose only content is the surface, at `size` points.
struct SurfaceWindow {
    QWidget window;
    PlayerSurface* surface;

    SurfaceWindow(const std::shared_ptr<EditorModel>& model, QSize size) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        surface = new PlayerSurface(model);
        layout->addWidget(surface);
        window.resize(size);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The window as the X server holds it now.
    QImage screen() const {
        return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_ARGB32);
    }
    // The barcode of the frame shown in the surface's area of the screen.
    std::optional<int> shownIndex() const {
        const QImage image = screen();
        const QPoint at = surface->mapTo(&window, QPoint(0, 0));
        const auto view = media::ImageView::bgra(image.constBits(), image.width(), image.height(), int(image.bytesPerLine()));
        return test::FrameBarcode::read(view, {at.x(), at.y(), surface->width(), surface->height()});
    }
    bool shows(int index) {
        return waitUntil([&] { return shownIndex() == index; });
    }
    bool framesOf(QSize size) {
        return waitUntil([&] { return surface->shownFrameSize() == size; });
    }
};

TEST(PlayerSurface, AttachedAfterTheLoadItShowsThePausedFrameAndAPausedSeekShowsItsFrame) {
    LoadedRecording r;
    {
        // The paused frame has been shown (elsewhere) before the surface exists.
        test::CountingSink elsewhere;
        r.model->attachView(&elsewhere);
        ASSERT_TRUE(elsewhere.waitBeyond(0, 20s));
        r.model->attachView(nullptr);
    }
    SurfaceWindow w(r.model, {640, 360});
    EXPECT_GE(w.surface->counts().presented, 1u) << "the paused frame is handed over on attaching, not on the next frame";
    EXPECT_TRUE(w.shows(0));
    EXPECT_TRUE(w.surface->property("snapshotReady").toBool());

    r.model->seek(1.5);
    EXPECT_TRUE(w.shows(int(1.5 * kFps)));
    r.model->seek(3.2);
    EXPECT_TRUE(w.shows(int(3.2 * kFps)));
    w.screen().save(QString::fromStdString((test::outputDirectory() / "player-surface-paused.png").string()));
}

TEST(PlayerSurface, TheFrozenStillCoversTheVideoAndUncoversItInThePaintOfItsChange) {
    LoadedRecording r;
    SurfaceWindow w(r.model, {640, 360});
    EditorModel& m = *r.model;
    m.seek(1.5);
    ASSERT_TRUE(w.shows(45));

    // Read inside the change's own signal, after the surface's handler: what the screen holds then.
    std::optional<int> onCover, onUncover;
    QObject::connect(&m, &EditorModel::frozenFrameChanged, &w.window, [&] {
        (m.frozenFrame().isNull() ? onUncover : onCover) = w.shownIndex();
    });
    m.update(std::nullopt, [](Project& p) { p.cuts.edit().push_back({0.5, 0.75}); });
    {
        // The cut's plan is made first (handed over before the workers are held); the build
        // its arrival asks for waits behind them, the still in place.
        test::HeldWorkers held;
        test::waitForPlan(m);
        ASSERT_TRUE(waitUntil([&] { return !m.frozenFrame().isNull(); }));
        EXPECT_EQ(onCover, 45);

        // The old item still presents frames; the still hides them.
        const auto before = w.surface->counts();
        m.seek(3.0 - 0.25);
        ASSERT_TRUE(waitUntil([&] { return w.surface->counts().shown > before.shown; }));
        EXPECT_EQ(w.shownIndex(), 45) << "a frame under the still showed through";
    }
    ASSERT_TRUE(waitUntil([&] { return m.frozenFrame().isNull(); }));
    EXPECT_EQ(onUncover, 90) << "the live frame shows in the same paint as the still goes";
}

TEST(PlayerSurface, FramesComeAtTheSurfacesPixelSizeCappedAtTheCanvasAfterResizesAndEdits) {
    LoadedRecording r;
    SurfaceWindow w(r.model, {400, 225});
    EditorModel& m = *r.model;
    // Frames of the surface's aspect fill it; others keep the canvas's aspect inside it.
    struct Case {
        QSize surface;
        QSize frames;
    };
    const Case resizes[] = {
        {{400, 225}, {400, 225}},
        {{600, 600}, {600, 338}},
        {{2400, 1350}, {1920, 1080}}, // larger than the canvas: the canvas
    };
    for (const auto& c : resizes) {
        w.window.resize(c.surface);
        EXPECT_TRUE(w.framesOf(c.frames)) << c.surface.width() << " x " << c.surface.height() << ": frames of "
                                          << w.surface->shownFrameSize().width() << " x "
                                          << w.surface->shownFrameSize().height();
    }

    w.window.resize(480, 270);
    ASSERT_TRUE(w.framesOf({480, 270}));
    // A look edit swaps the look into the item in place; the 1:1 canvas fits the height.
    m.update(std::nullopt, [](Project& p) { p.format = "1:1"; });
    EXPECT_TRUE(w.framesOf({270, 270}));
    // A timing edit makes a new item, at the same size.
    const int items = r.items;
    m.update(std::nullopt, [](Project& p) { p.cuts.edit().push_back({0.5, 0.75}); });
    ASSERT_TRUE(waitUntil([&] { return r.items > items && m.frozenFrame().isNull(); }));
    m.seek(2.0);
    const auto before = w.surface->counts();
    ASSERT_TRUE(waitUntil([&] { return w.surface->counts().shown > before.shown; }));
    EXPECT_EQ(w.surface->shownFrameSize(), QSize(270, 270));
    EXPECT_EQ(m.renderSize(), (Preview::RenderSize{270, 270}));
}

TEST(PlayerSurface, AtVolumeZeroTheSpeakersAreSilentWhilePlaying) {
    LoadedRecording r(true);
    SurfaceWindow w(r.model, {320, 180});
    EditorModel& m = *r.model;
    ASSERT_TRUE(m.player().playsSound());
    test::HeardLevel heard;
    capture::AudioCapture capture(capture::systemSoundSource, heard.delegate());
    capture.start();

    // How long to listen: well past the sound the server already holds (about 0.1 s).
    constexpr double kListen = 1.0;
    auto listen = [&] {
        heard.reset();
        const double from = m.time();
        return waitUntil([&] { return heard.heardSeconds() >= kListen && m.time() - from >= kListen; });
    };
    m.setVolume(0);
    m.togglePlay();
    ASSERT_TRUE(listen());
    EXPECT_LT(heard.peak(), test::HeardLevel::kSilent);
    EXPECT_TRUE(m.playing());

    // The same recording at volume 1 is heard: the silence above is the volume's.
    m.setVolume(1);
    // The sound already handed to the server (about 0.1 s) plays at the old volume first. No
    // fixed time hides a fault here: sound not yet at the new volume fails the check below.
    test::spin(300ms);
    ASSERT_TRUE(listen());
    EXPECT_GT(heard.peak(), 0.1f);
    m.togglePlay();
}

} // namespace
} // namespace vi::ui
