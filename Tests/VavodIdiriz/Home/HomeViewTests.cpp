// The home screen over a real session model on the test X server: the stage's three states, the
// source menu, and every control driven with real clicks and keys.
#include "Session/SessionTestWindows.h"
#include "SessionViewFixture.h"
#include "Support/GuiEvents.h"
#include "Support/ScopedEnvironment.h"
#include "Support/X11TestWindow.h"
#include "Platform/Capture/XConnection.h"
#include "RecordCore/Session/RecordingListModel.h"
#include "RecordCore/Session/Targets.h"
#include "VavodIdiriz/Home/ChipToggle.h"
#include "VavodIdiriz/Home/GlassPill.h"
#include "VavodIdiriz/Home/HomeStage.h"
#include "VavodIdiriz/Home/HomeView.h"
#include "VavodIdiriz/Home/PillButton.h"
#include "VavodIdiriz/Home/RecordButton.h"
#include "VavodIdiriz/Home/SourceMenu.h"
#include "VavodIdiriz/Session/CameraBubble.h"
#include "VavodIdiriz/Session/MicControl.h"
#include "VavodIdiriz/Theme/Motion.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>

namespace vi::test {
namespace {

using namespace std::chrono_literals;
using namespace vi::ui;

// A home screen over its own session, shown as a window of the test's size.
struct Home {
    explicit Home(SessionWindows& windows) : session(windows), view(session.model, session.microphones,
                                                                      session.cameraPreview, &recordings,
                                                                      session.dir / "Videos" / "Vavod Idiriz") {
        Motion::setInstant(true);
        view.resize(1240, 780);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    ~Home() { Motion::setInstant(false); }

    std::vector<QString> menuTexts() {
        std::unique_ptr<QMenu> menu(buildSourceMenu(session.model, nullptr));
        std::vector<QString> texts;
        for (QAction* action : menu->actions()) texts.push_back(action->text());
        return texts;
    }

    SessionViews session;
    RecordingListModel recordings;
    HomeView view;
};

// Gives `window` a 16 × 16 icon of one colour (0xAARRGGBB), as an application declares its own.
void declareIcon(xcb_window_t window, std::uint32_t argb) {
    capture::XConnection x;
    std::vector<std::uint32_t> value{16, 16};
    value.insert(value.end(), 16 * 16, argb);
    xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, window, x.atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, 32,
                        static_cast<std::uint32_t>(value.size()), value.data());
    free(xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr)); // a round trip: it is set
}

bool logged(const SessionViews& session, const std::string& line) {
    return std::find(session.lines.begin(), session.lines.end(), line) != session.lines.end();
}

TEST(HomeStageState, FollowsThePictureAndTheScreenAccessAlone) {
    struct Case {
        bool picture;
        bool access;
        HomeStage::State state;
    };
    const Case cases[] = {{true, true, HomeStage::State::live},
                          {true, false, HomeStage::State::live},
                          {false, true, HomeStage::State::waiting},
                          {false, false, HomeStage::State::noAccess}};
    for (const Case& c : cases) EXPECT_EQ(HomeStage::stateFor(c.picture, c.access), c.state) << c.picture << c.access;
}

TEST(SourceMenuRows, ADisplayRowNamesItsOutputAndPixelSize) {
    capture::DisplayInfo display;
    display.id = 7;
    display.name = "DP-1";
    display.frame = {0, 0, 1728, 1117};
    EXPECT_EQ(displayRowTitle(display), QStringLiteral("DP-1  \u00B7  1728\u00D71117"));
}

// With an X display: the spinner until the first picture, then the picture with its badge; the
// menu lists the screen and a window, and choosing the window clears the picture first.
TEST(HomeView, TheStageGoesFromWaitingToLiveAndAWindowRowTargetsThatWindow) {
    X11TestWindow window({.rect = {60, 60, 400, 240}, .colour = 0x3366cc, .title = "Build log", .appClass = "Term"});
    window.sync();
    declareIcon(window.id(), 0xff22c55e);
    SessionTestWindows windows;
    Home home(windows);
    HomeStage* stage = home.view.stage();
    ASSERT_TRUE(home.session.model.hasScreenAccess());
    EXPECT_FALSE(stage->accessCard()->isVisible());
    ASSERT_TRUE(spinUntil([&] { return stage->state() == HomeStage::State::live; }, 10s));
    EXPECT_FALSE(stage->spinner()->isVisible());
    EXPECT_FALSE(stage->accessCard()->isVisible());
    // The picture comes at the card's size, also after the window is made smaller: showing it
    // scales nothing on the interface's thread.
    const auto cardPixels = [&] { return (stage->cardRect().size() * stage->devicePixelRatioF()).toSize(); };
    const QSize large = cardPixels();
    EXPECT_TRUE(spinUntil([&] { return home.session.model.livePreview().size() == large; }, 10s))
        << home.session.model.livePreview().width() << " wide, the card " << large.width();
    home.view.resize(860, 600);
    ASSERT_TRUE(spinUntil([&] { return cardPixels().width() < large.width(); }, 5s));
    EXPECT_TRUE(spinUntil([&] { return home.session.model.livePreview().size() == cardPixels(); }, 10s))
        << home.session.model.livePreview().width() << " wide, the card " << cardPixels().width();
    home.view.resize(1240, 780);

    ASSERT_TRUE(spinUntil([&] { return !home.session.model.windows().empty(); }, 10s));
    const auto texts = home.menuTexts();
    ASSERT_FALSE(home.session.model.displays().empty());
    const auto& display = home.session.model.displays().front();
    EXPECT_EQ(texts.front(), QStringLiteral("Screens"));
    EXPECT_EQ(texts.at(1), displayRowTitle(display));
    EXPECT_TRUE(texts.at(1).endsWith(QStringLiteral("  \u00B7  %1\u00D7%2").arg(display.frame.width).arg(display.frame.height)));
    EXPECT_NE(std::find(texts.begin(), texts.end(), QStringLiteral("Windows")), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), QStringLiteral("Term \u00B7 Build log")), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), QStringLiteral("No windows to record")), texts.end());
    EXPECT_EQ(home.view.sourceButton()->look().icon, QStringLiteral("display"));

    // The row is chosen from the menu as the user opens it: Space on the focused source button.
    home.view.sourceButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(home.view.sourceButton(), Qt::Key_Space);
    ASSERT_TRUE(spinUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 5s));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QAction* row = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("Term \u00B7 Build log")) row = action;
    }
    ASSERT_NE(row, nullptr);
    // The row carries the icon the window declares.
    EXPECT_EQ(row->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(0x22, 0xc5, 0x5e));
    menu->setActiveAction(row);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(home.session.model.windowID(), std::optional<std::uint32_t>(window.id()));
    EXPECT_TRUE(home.session.model.livePreview().isNull());
    EXPECT_EQ(stage->state(), HomeStage::State::waiting);
    EXPECT_TRUE(stage->spinner()->isVisible());
    EXPECT_EQ(home.view.sourceButton()->look().icon, QStringLiteral("macwindow"));
    EXPECT_EQ(home.view.sourceButton()->look().text, QStringLiteral("Term \u00B7 Build log"));
    ASSERT_TRUE(spinUntil([&] { return stage->state() == HomeStage::State::live; }, 10s));
}

// Without an X display: the card that says so, an empty menu, and "Check again" and Record each
// look again rather than start anything.
TEST(HomeView, WithoutADisplayTheStageAsksForOneAndTheButtonsLookAgain) {
    ScopedEnvironment environment;
    environment.set("DISPLAY", std::nullopt);
    SessionTestWindows windows;
    Home home(windows);
    HomeStage* stage = home.view.stage();
    EXPECT_EQ(stage->state(), HomeStage::State::noAccess);
    EXPECT_TRUE(stage->accessCard()->isVisible());
    EXPECT_FALSE(stage->spinner()->isVisible());
    EXPECT_EQ(home.view.sourceButton()->look().text, QStringLiteral("Choose a screen"));
    EXPECT_EQ(home.menuTexts(), (std::vector<QString>{QStringLiteral("Screens"), QStringLiteral("Windows"),
                                                      QStringLiteral("No windows to record")}));

    int looks = 0;
    QObject::connect(&home.session.model, &AppModel::hasScreenAccessChanged, &home.view, [&] { ++looks; });
    QTest::mouseClick(stage->checkAgainButton(), Qt::LeftButton);
    EXPECT_EQ(looks, 1);
    EXPECT_TRUE(stage->accessCard()->isVisible());

    QTest::mouseClick(home.view.recordButton(), Qt::LeftButton);
    EXPECT_TRUE(logged(home.session, "record: no screen access"));
    EXPECT_FALSE(home.session.model.isStarting());
}

// Tab reaches every control in the row, in order, and Space or Return works each one.
TEST(HomeView, EveryControlIsReachedByTabAndWorksFromTheKeyboard) {
    ScopedEnvironment environment;
    environment.set("DISPLAY", std::nullopt); // Record then only looks again
    SessionTestWindows windows;
    Home home(windows);
    HomeView& view = home.view;
    AppModel& model = home.session.model;
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.sourceButton()->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> reached{QApplication::focusWidget()};
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.push_back(QApplication::focusWidget());
    }
    const auto position = [&](QWidget* widget) {
        return std::find(reached.begin(), reached.end(), widget) - reached.begin();
    };
    const std::vector<QWidget*> row{view.sourceButton(), view.soundChip(), view.micControl()->switchButton(),
                                    view.cameraButton(), view.agentButton(), view.recordButton()};
    for (std::size_t i = 1; i < row.size(); ++i) {
        EXPECT_LT(position(row[i - 1]), position(row[i])) << i;
        EXPECT_LT(position(row[i]), static_cast<long>(reached.size())) << i;
    }

    const bool sound = model.systemAudio();
    view.soundChip()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(view.soundChip(), Qt::Key_Space);
    EXPECT_EQ(model.systemAudio(), !sound);
    EXPECT_EQ(view.soundChip()->isOn(), !sound);
    QTest::mouseClick(view.soundChip(), Qt::LeftButton);
    EXPECT_EQ(model.systemAudio(), sound);
    model.setSystemAudio(!sound); // a change made elsewhere shows at once
    EXPECT_EQ(view.soundChip()->isOn(), !sound);

    view.cameraButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(view.cameraButton(), Qt::Key_Return);
    ASSERT_TRUE(model.camera());
    EXPECT_TRUE(view.stage()->cameraBubble()->isVisible());
    EXPECT_EQ(view.cameraButton()->look().icon, QStringLiteral("video.fill"));
    const QRectF card = view.stage()->cardRect();
    EXPECT_EQ(view.stage()->cameraBubble()->geometry().bottomRight() + QPoint(1, 1),
              QPoint(static_cast<int>(card.right()) - HomeStage::bubbleInset,
                     static_cast<int>(card.bottom()) - HomeStage::bubbleInset));
    QTest::mouseClick(view.cameraButton(), Qt::LeftButton);
    EXPECT_FALSE(model.camera());
    EXPECT_FALSE(view.stage()->cameraBubble()->isVisible());
    EXPECT_EQ(view.cameraButton()->look().icon, QStringLiteral("video"));

    view.recordButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(view.recordButton(), Qt::Key_Space);
    EXPECT_TRUE(logged(home.session, "record: no screen access"));
}

// The camera bubble springs in and out about its centre, stepped along the spring's own clock:
// part-way it is drawn smaller and see-through, centred where it stands; on the way in it passes
// its full size a little, as a spring does; once settled it is whole, or gone.
TEST(HomeView, TheCameraBubbleSpringsInAndOutAboutItsCentre) {
    SessionTestWindows windows;
    Home home(windows);
    Motion::setInstant(false);
    CameraBubble* bubble = home.view.stage()->cameraBubble();
    ASSERT_FALSE(bubble->isVisible());
    const QRect place = bubble->geometry();

    // The painted square and the opacity at the middle, in the bubble's own points.
    struct Painted {
        QRectF box;
        double opacity;
    };
    const auto painted = [&] {
        // Drawn on nothing: no window background, only what the bubble paints.
        const double ratio = bubble->devicePixelRatioF();
        QImage drawn(bubble->size() * ratio, QImage::Format_ARGB32_Premultiplied);
        drawn.setDevicePixelRatio(ratio);
        drawn.fill(Qt::transparent);
        bubble->render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
        const QImage picture = drawn.convertToFormat(QImage::Format_ARGB32);
        QRect box;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (qAlpha(picture.pixel(x, y)) > 0) box |= QRect(x, y, 1, 1);
            }
        }
        const QPoint middle(picture.width() / 2, picture.height() / 2);
        return Painted{QRectF(QPointF(box.topLeft()) / ratio, QSizeF(box.size()) / ratio),
                       qAlpha(picture.pixel(middle)) / 255.0};
    };
    const double side = HomeStage::bubbleSize;
    const QPointF centre(side / 2, side / 2);
    // A pixel of antialiased edge on each side.
    constexpr double edge = 2;

    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "in" : "out");
        QTest::mouseClick(home.view.cameraButton(), Qt::LeftButton);
        ASSERT_EQ(home.session.model.camera(), on);
        ASSERT_TRUE(bubble->isVisible());
        ASSERT_TRUE(bubble->presence()->moving());
        bubble->presence()->seek(0.06);
        EXPECT_GT(bubble->scale(), CameraBubble::awayScale);
        EXPECT_LT(bubble->scale(), 1);
        EXPECT_GT(bubble->opacity(), 0);
        EXPECT_LT(bubble->opacity(), 1);
        const Painted partWay = painted();
        EXPECT_NEAR(partWay.box.width(), side * bubble->scale(), edge);
        EXPECT_NEAR(partWay.box.height(), side * bubble->scale(), edge);
        EXPECT_NEAR(partWay.box.center().x(), centre.x(), edge / 2);
        EXPECT_NEAR(partWay.box.center().y(), centre.y(), edge / 2);
        EXPECT_NEAR(partWay.opacity, bubble->opacity(), 0.02);
        if (on) {
            bubble->presence()->seek(0.29);
            EXPECT_GT(bubble->scale(), 1);
            EXPECT_DOUBLE_EQ(bubble->opacity(), 1);
        }
        bubble->presence()->seek(1.0);
        EXPECT_FALSE(bubble->presence()->moving());
        EXPECT_EQ(bubble->geometry(), place);
        EXPECT_EQ(bubble->isVisible(), on);
        if (on) {
            EXPECT_DOUBLE_EQ(bubble->scale(), 1);
            const Painted whole = painted();
            EXPECT_NEAR(whole.box.width(), side, edge);
            EXPECT_DOUBLE_EQ(whole.opacity, 1);
        }
    }
}

// "Agent mode" asks for key presses only while they are not seen; its look follows the answer.
TEST(HomeView, AgentModeAsksOnlyWhileKeysAreNotSeen) {
    SessionTestWindows windows;
    Home home(windows);
    AppModel& model = home.session.model;
    GlassPill* agent = home.view.agentButton();
    const bool seen = model.seesKeys();
    EXPECT_EQ(agent->look().text, seen ? QStringLiteral("Agent mode on") : QStringLiteral("Agent mode"));
    EXPECT_EQ(agent->toolTip(), HomeView::agentHelp(seen));
    int changes = 0;
    QObject::connect(&model, &AppModel::seesKeysChanged, &home.view, [&] { ++changes; });
    QTest::mouseClick(agent, Qt::LeftButton);
    // The test X server reports key presses (XInput 2.2): the first click finds that out, a second
    // one has nothing left to ask.
    EXPECT_TRUE(model.seesKeys());
    EXPECT_EQ(changes, seen ? 0 : 1);
    EXPECT_EQ(agent->look().text, QStringLiteral("Agent mode on"));
    EXPECT_EQ(agent->look().icon, QStringLiteral("bolt.fill"));
    EXPECT_EQ(agent->look().textColor, &Theme::blue);
    QTest::mouseClick(agent, Qt::LeftButton);
    EXPECT_EQ(changes, seen ? 0 : 1);
}

} // namespace
} // namespace vi::test
