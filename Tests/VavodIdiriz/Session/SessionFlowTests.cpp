// The session with its real home screen and panels on the test X server: the microphone switched
// on, Ctrl+Alt+R, the countdown and where the panels go, Stop clicked while another application has
// the focus, the saved folder, and the discard question answered both ways.
#include "SessionViewFixture.h"
#include "Platform/Media/Asset.h"
#include "Platform/Media/VideoTrackReader.h"
#include "RecordCore/Session/HotKey.h"
#include "RecordCore/Session/PanelPlacement.h"
#include "RecordCore/Session/RecordingListModel.h"
#include "Support/FakeInput.h"
#include "Support/GuiEvents.h"
#include "Support/RecordKeyPress.h"
#include "Support/SchedulingProbe.h"
#include "Support/WindowManagerAnswer.h"
#include "Support/X11TestWindow.h"
#include "VavodIdiriz/App/MainWindow.h"
#include "VavodIdiriz/App/RecordKey.h"
#include "VavodIdiriz/App/RootView.h"
#include "VavodIdiriz/Home/HomeView.h"
#include "VavodIdiriz/Session/Countdown.h"
#include "VavodIdiriz/Session/FloatingPanel.h"
#include "VavodIdiriz/Session/MicControl.h"
#include "VavodIdiriz/Session/RecordingHUD.h"
#include "VavodIdiriz/Session/SessionPanels.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

namespace vi::test {
namespace {

using namespace std::chrono_literals;
using ui::FloatingPanel;
using ui::SessionPanels;

constexpr auto sessionTimeout = 30s;
// A timer of the GUI thread may fire this much before its time, as the event loop rounds it.
constexpr auto timerRounding = 5ms;
// The GUI thread's own work within a countdown step on an idle machine under the sanitizers:
// making and showing the panel, painting the disc. Waits for the CPU come on top, as measured.
constexpr auto stepWork = 100ms;

// Where the panels float, the canvas shows a checkerboard: a picture put together from the wrong
// place, or a panel pixel that happens to have the backdrop's colour, still shows. The cells line
// up with the encoder's 16-pixel blocks.
constexpr int checkerCell = 32;
constexpr std::uint32_t checkerColour = 0xe0c040;
// Compression smears a sharp edge this far into either side (colour is kept at half resolution),
// so these pixels next to a cell's edge are not compared.
constexpr int edgeSmear = 2;
// How far a decoded pixel's channels may stray from what was painted.
constexpr int channelTolerance = 24;
// The changes made while recording, in a corner no panel or window covers.
constexpr int flickers = 20;
constexpr capture::PixelRect flickerCorner{0, 0, 64, 64};
std::uint32_t flickerColour(int change) { return 0x400000u + static_cast<std::uint32_t>(change) * 0x000a08u; }

std::uint32_t checkerAt(int x, int y, std::uint32_t backdrop) {
    return (x / checkerCell + y / checkerCell) % 2 != 0 ? checkerColour : backdrop;
}

std::vector<X11TestWindow::Patch> checkerUnder(const std::vector<QRect>& areas) {
    std::vector<X11TestWindow::Patch> patches;
    for (const QRect& area : areas) {
        for (int y = area.top() / checkerCell * checkerCell; y <= area.bottom(); y += checkerCell) {
            for (int x = area.left() / checkerCell * checkerCell; x <= area.right(); x += checkerCell) {
                if (checkerAt(x, y, 0) == checkerColour) patches.push_back({{x, y, checkerCell, checkerCell}, checkerColour});
            }
        }
    }
    return patches;
}

bool similar(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > channelTolerance) {
            return false;
        }
    }
    return true;
}

xcb_window_t inputFocus() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    auto* reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const xcb_window_t focus = reply ? reply->focus : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
    std::free(reply);
    xcb_disconnect(connection);
    return focus;
}

// Asks for a window to move from another connection to the X server, as a pager or a person
// dragging it through the window manager does: the application is told where its window went,
// but never placed it itself.
void moveFromOutside(WId window, QPoint to) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const std::uint32_t values[] = {static_cast<std::uint32_t>(to.x()), static_cast<std::uint32_t>(to.y())};
    // Checked, so the request has reached the server before the connection goes.
    std::free(xcb_request_check(connection, xcb_configure_window_checked(connection, static_cast<xcb_window_t>(window),
                                                                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values)));
    xcb_disconnect(connection);
}

struct SessionFlow : testing::Test {
    SessionPanels panels;
    SessionViews session{panels};
    RecordingListModel recordings;
    app::MainWindow mainWindow;
    app::RootView* root = new app::RootView(session.model, session.microphones, session.cameraPreview, &recordings,
                                            session.dir / "Videos" / "Vavod Idiriz");

    void SetUp() override {
        panels.setModel(&session.model);
        mainWindow.attach(session.model, [] { return false; });
        mainWindow.setCentralWidget(root);
        mainWindow.resize(1320, 840);
        mainWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
        ASSERT_TRUE(spinUntil([&] { return session.model.displayID().has_value(); }, 10s));
    }

    QRect expected(QSize size, std::optional<double> bottom) const {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        return QRect(panelOrigin(area, size, std::nullopt, bottom), size);
    }

    bool startAndWait() {
        session.model.startRecording();
        return spinUntil([&] { return session.model.isRecording() || !session.model.isStarting(); }, sessionTimeout) &&
               session.model.isRecording();
    }
};

// The whole session as a user goes through it: the switch clicked on the home screen, the global
// key pressed while another program has the focus, the countdown, the panel, Stop, the saved folder.
TEST_F(SessionFlow, TheKeyCountsDownRecordsUnderThePanelAndStopSavesTheFolder) {
    constexpr std::uint32_t backdrop = 0x30c060;
    X11TestWindow canvas({{0, 0, 1920, 1080}, backdrop, "Canvas", "Canvas", 0, true});
    const QRect countdownArea = expected({ui::Countdown::side, ui::Countdown::side}, std::nullopt);
    const QRect panelArea = expected(ui::RecordingHUD::panelSize, 10.0);
    canvas.setBackground(backdrop, checkerUnder({countdownArea, panelArea}));
    X11TestWindow other({{100, 100, 400, 300}, 0x3060a0, "Editor", "Editor"});
    FakeInput input;
    const auto key = app::grabRecordKey(session.model);
    ASSERT_EQ(HotKey::registration(), HotKey::Registration::active);

    QWidget* micSwitch = root->home()->micControl()->switchButton();
    QTest::mouseClick(micSwitch, Qt::LeftButton, {}, micSwitch->rect().center());
    ASSERT_TRUE(session.model.microphone());

    using Clock = std::chrono::steady_clock;
    std::vector<std::pair<int, Clock::time_point>> counts;
    std::vector<bool> panelUp; // whether the countdown showed when each number came
    std::optional<Clock::time_point> countdownClosed;
    QObject watching; // ends the connections below with this test, should it end early
    QObject::connect(&session.model, &AppModel::countdownChanged, &watching, [&] {
        counts.emplace_back(session.model.countdown(), Clock::now());
        panelUp.push_back(panels.countdown() && panels.countdown()->isVisible());
    });
    SchedulingProbe probe;
    input.focus(other.id());
    pressRecordKey(input);
    ASSERT_TRUE(spinUntil([&] { return panels.countdown() != nullptr; }, sessionTimeout));
    QObject::connect(panels.countdown(), &QObject::destroyed, &watching, [&] { countdownClosed = Clock::now(); });
    EXPECT_FALSE(mainWindow.isVisible()); // hidden for the recording
    EXPECT_EQ(panels.countdown()->screen(), QGuiApplication::primaryScreen()); // the recorded display's
    EXPECT_EQ(panels.countdown()->geometry(), countdownArea);
    ASSERT_TRUE(spinUntil([&] { return session.model.isRecording() || !session.model.isStarting(); }, sessionTimeout));
    ASSERT_TRUE(session.model.isRecording());
    EXPECT_EQ(panels.countdown(), nullptr);
    FloatingPanel* hud = panels.recordingPanel();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->geometry(), panelArea);

    // 3, 2, 1, each shown one step, on the clock this test observes. A step runs late by the GUI
    // thread's own work and by what the machine kept it waiting, twice at most: while the step
    // arms its timer and when that timer is due.
    ASSERT_GE(counts.size(), 3u);
    EXPECT_EQ(counts[0].first, 3);
    EXPECT_EQ(counts[1].first, 2);
    EXPECT_EQ(counts[2].first, 1);
    EXPECT_TRUE(panelUp[1] && panelUp[2]);
    ASSERT_TRUE(countdownClosed);
    const auto waited = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(2 * probe.longestLateness()));
    const auto latest = AppModel::countdownStep + stepWork + waited;
    const Clock::time_point ends[] = {counts[1].second, counts[2].second, *countdownClosed};
    for (int step = 0; step < 3; ++step) {
        const auto length = ends[step] - counts[static_cast<std::size_t>(step)].second;
        const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
        EXPECT_GE(length, AppModel::countdownStep - timerRounding) << "step " << step << ": " << ms(length) << " ms";
        EXPECT_LE(length, latest) << "step " << step << ": " << ms(length) << " ms, waits up to " << ms(waited) << " ms";
    }
    // A still screen gives no frames: a corner far from the panels changes while the panel floats,
    // so that the recording holds pictures taken under it. The pace is a person's; the corner
    // keeps its last colour until the stop, so a capture that gets any turn before the stop takes
    // such a picture, and one that gets none fails the count below rather than passing it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(hud));
    for (int change = 1; change <= flickers; ++change) {
        canvas.fillRect(flickerCorner, flickerColour(change));
        spin(50ms);
    }

    input.focus(other.id());
    ASSERT_EQ(inputFocus(), other.id());
    auto* hudView = static_cast<ui::RecordingHUD*>(hud->content());
    const QPoint stop = hudView->stopButton()->mapToGlobal(hudView->stopButton()->rect().center());
    input.moveTo(stop.x(), stop.y());
    input.click(1);
    // Neither the pointer over the panel nor the click took the focus (the stop then brings the main
    // window back, which takes it on purpose).
    EXPECT_EQ(inputFocus(), other.id()) << "panel " << hud->winId() << " main " << mainWindow.winId();
    ASSERT_TRUE(spinUntil([&] { return !session.model.isRecording(); }, sessionTimeout));
    EXPECT_EQ(panels.recordingPanel(), nullptr);
    ASSERT_TRUE(spinUntil([&] { return session.model.screen() == AppModel::Screen::home(); }, sessionTimeout));
    EXPECT_TRUE(mainWindow.isVisible()); // shown again

    // The panels never show in the recording: wherever they floated, every frame has what lies under them.
    const auto folder = session.dir / "Recording 1";
    const auto asset = media::Asset::open(folder / "recording.mp4");
    media::VideoTrackReader reader(asset);
    int frames = 0;
    int underThePanel = 0; // frames taken while the panel floated
    while (auto frame = reader.next()) {
        const auto& picture = frame->picture;
        const std::uint32_t corner = pixelAt(picture.data(0), picture.stride(0), flickerCorner.width / 2, flickerCorner.height / 2);
        if (!similar(corner, backdrop)) ++underThePanel;
        const auto panelPixel = [&]() -> std::optional<QPoint> {
            for (const QRect& area : {countdownArea, panelArea}) {
                for (int y = area.top(); y <= area.bottom(); ++y) {
                    const int inCellY = y % checkerCell;
                    if (inCellY < edgeSmear || inCellY >= checkerCell - edgeSmear) continue;
                    for (int x = area.left(); x <= area.right(); ++x) {
                        const int inCellX = x % checkerCell;
                        if (inCellX < edgeSmear || inCellX >= checkerCell - edgeSmear) continue;
                        if (!similar(pixelAt(picture.data(0), picture.stride(0), x, y), checkerAt(x, y, backdrop))) {
                            return QPoint(x, y);
                        }
                    }
                }
            }
            return std::nullopt;
        }();
        if (panelPixel) {
            // The frame as recorded, for a look at what showed there.
            QImage(picture.data(0), picture.width(), picture.height(), picture.stride(0), QImage::Format_RGB32)
                .save(QString::fromStdString((outputDirectory() / "session-flow-frame-with-a-panel.png").string()));
            ADD_FAILURE() << "frame " << frames << " shows " << std::hex
                          << pixelAt(picture.data(0), picture.stride(0), panelPixel->x(), panelPixel->y()) << " instead of "
                          << checkerAt(panelPixel->x(), panelPixel->y(), backdrop) << std::dec << " at "
                          << panelPixel->x() << ", " << panelPixel->y();
            break;
        }
        ++frames;
    }
    EXPECT_GT(underThePanel, 0) << frames << " frames";

    // The system sound and the microphone, each its own track.
    const auto sounds = asset.audioTracks();
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].codec, "aac");
    EXPECT_EQ(sounds[1].codec, "aac");
    EXPECT_TRUE(std::filesystem::exists(folder / "input.json"));
    EXPECT_TRUE(std::filesystem::exists(folder / "activity.json"));
    // The session's own steps; the recorder's notes between the stop and the save (how it encoded,
    // what it lost) are the session model's test's.
    std::vector<std::string> record;
    for (const auto& line : session.lines) {
        if (line.rfind("record: ", 0) == 0 && line.rfind("record: Screen recording", 0) != 0) record.push_back(line);
    }
    ASSERT_EQ(record.size(), 6u);
    EXPECT_EQ(record[0], "record: start (window none, camera false, mic true, sound true)");
    EXPECT_EQ(record[1], "record: countdown done, folder Recording 1");
    EXPECT_EQ(record[2], "record: microphone Microphone");
    EXPECT_EQ(record[3], "record: capturing");
    EXPECT_EQ(record[4].rfind("record: stop after ", 0), 0u) << record[4];
    EXPECT_EQ(record[5], "record: saved, opening the editor");
}

TEST_F(SessionFlow, KeepRecordingChangesNothingAndDiscardThrowsTheRecordingAway) {
    // Moved as a person drags it, through the window manager (the application never placed it),
    // to where the window manager would not put a new window of its own accord.
    const QPoint dragged(211, 137);
    moveFromOutside(mainWindow.winId(), dragged);
    ASSERT_TRUE(spinUntil([&] { return (mainWindow.geometry().topLeft() - dragged).manhattanLength() <= 4; }, 5s))
        << "the window manager did not move it";
    ASSERT_TRUE(waitForWindowManager(mainWindow.winId(), [&] { return mainWindow.geometry(); }, 5s))
        << "the move never settled";
    const QRect place = mainWindow.geometry();
    ASSERT_TRUE(startAndWait());
    const auto answer = [&](const QString& button) {
        QTimer::singleShot(0, [&, button] {
            ASSERT_TRUE(spinUntil([&] { return panels.discardQuestion() && panels.discardQuestion()->isVisible(); }, 10s));
            QMessageBox* box = panels.discardQuestion();
            EXPECT_EQ(box->text(), "Discard this recording?");
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            for (QAbstractButton* candidate : box->buttons()) {
                if (candidate->text() == button) candidate->click();
            }
        });
        session.model.discardRecording();
    };
    answer(QStringLiteral("Keep Recording"));
    EXPECT_TRUE(session.model.isRecording());
    EXPECT_NE(panels.recordingPanel(), nullptr);

    answer(QStringLiteral("Discard"));
    EXPECT_FALSE(session.model.isRecording());
    EXPECT_EQ(panels.recordingPanel(), nullptr);
    // The window comes back once the recorders have stopped, which takes as long as the encoder
    // needs for what it still holds: on a loaded machine longer than any patience given here. So
    // the wait is for that work itself, then for the window.
    session.model.waitForWorker();
    ASSERT_TRUE(spinUntil([&] { return mainWindow.isVisible(); }, sessionTimeout)) << [&] {
        std::string log;
        for (const auto& line : session.lines) log += "\n  " + line;
        return "the session's log:" + log;
    }();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    ASSERT_TRUE(waitForWindowManager(mainWindow.winId(), [&] { return mainWindow.geometry(); }, 5s))
        << "the window manager never placed it";
    EXPECT_EQ(mainWindow.geometry(), place) << "the window comes back where it was";
    session.model.waitForWorker();
    EXPECT_FALSE(std::filesystem::exists(session.dir / "Recording 1"));
}

} // namespace
} // namespace vi::test
