// The session with its real panels on the test X server: where the panels go, Stop clicked while
// another application has the focus, and the discard question answered both ways.
#include "SessionViewFixture.h"
#include "Platform/Media/Asset.h"
#include "Platform/Media/VideoTrackReader.h"
#include "RecordCore/Session/PanelPlacement.h"
#include "Support/FakeInput.h"
#include "Support/GuiEvents.h"
#include "Support/X11TestWindow.h"
#include "VavodIdiriz/Session/FloatingPanel.h"
#include "VavodIdiriz/Session/RecordingHUD.h"
#include "VavodIdiriz/Session/SessionPanels.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

namespace vi::test {
namespace {

using namespace std::chrono_literals;
using ui::FloatingPanel;
using ui::SessionPanels;

constexpr auto sessionTimeout = 30s;

xcb_window_t inputFocus() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    auto* reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const xcb_window_t focus = reply ? reply->focus : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
    std::free(reply);
    xcb_disconnect(connection);
    return focus;
}

struct SessionFlow : testing::Test {
    SessionPanels panels;
    SessionViews session{panels};
    QWidget mainWindow;

    void SetUp() override {
        panels.setModel(&session.model);
        mainWindow.setObjectName(QStringLiteral("main"));
        mainWindow.setWindowTitle(QStringLiteral("Vavod Idiriz"));
        mainWindow.resize(640, 400);
        mainWindow.show();
        ASSERT_TRUE(spinUntil([&] { return mainWindow.isVisible() && session.model.displayID(); }, 10s));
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

TEST_F(SessionFlow, PanelsSitInTheirPlacesAndStopWorksWhileAnotherWindowHasTheFocus) {
    constexpr std::uint32_t backdrop = 0x30c060;
    X11TestWindow canvas({{0, 0, 1920, 1080}, backdrop, "Canvas", "Canvas", 0, true});
    X11TestWindow other({{100, 100, 400, 300}, 0x3060a0, "Editor", "Editor"});
    FakeInput input;
    input.focus(other.id());

    session.model.startRecording();
    ASSERT_TRUE(spinUntil([&] { return panels.countdown() != nullptr; }, sessionTimeout));
    EXPECT_FALSE(mainWindow.isVisible()); // hidden for the recording
    EXPECT_EQ(panels.countdown()->geometry(), expected({240, 240}, std::nullopt));
    ASSERT_TRUE(spinUntil([&] { return session.model.isRecording() || !session.model.isStarting(); }, sessionTimeout));
    ASSERT_TRUE(session.model.isRecording());
    EXPECT_EQ(panels.countdown(), nullptr);
    FloatingPanel* hud = panels.recordingPanel();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->geometry(), expected(ui::RecordingHUD::panelSize, 10.0));
    spin(300ms);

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

    // The panel never shows in the recording: where it floated, every frame has what lies under it.
    const QRect panelArea = expected(ui::RecordingHUD::panelSize, 10.0);
    const QPoint probe = panelArea.topLeft() + ui::RecordingHUD::capsule().center().toPoint();
    const auto asset = media::Asset::open(session.dir / "Recording 1" / "recording.mp4");
    media::VideoTrackReader reader(asset);
    int frames = 0;
    while (auto frame = reader.next()) {
        const std::uint32_t colour = pixelAt(frame->picture.data(0), frame->picture.stride(0), probe.x(), probe.y());
        const auto near = [](std::uint32_t a, std::uint32_t b, int shift) {
            return std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) <= 24;
        };
        if (!(near(colour, backdrop, 16) && near(colour, backdrop, 8) && near(colour, backdrop, 0))) {
            ADD_FAILURE() << "frame " << frames << " shows " << std::hex << colour << " under the panel";
            break;
        }
        ++frames;
    }
    EXPECT_GT(frames, 0); // a still screen gives a frame only when something changed
}

TEST_F(SessionFlow, KeepRecordingChangesNothingAndDiscardThrowsTheRecordingAway) {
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
    ASSERT_TRUE(spinUntil([&] { return mainWindow.isVisible(); }, sessionTimeout));
    session.model.waitForWorker();
    EXPECT_FALSE(std::filesystem::exists(session.dir / "Recording 1"));
}

} // namespace
} // namespace vi::test
