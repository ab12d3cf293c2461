// The session's views pictured dark and light: countdown, recording panel, microphone control and
// its menu, the camera bubble with a picture and without a camera, and the question before edits
// that cannot be saved are left behind.
#include "Session/SessionTestWindows.h"
#include "SessionViewFixture.h"
#include "Support/GuiEvents.h"
#include "Support/Ui/SnapshotCases.h"
#include "VavodIdiriz/Session/CameraBubble.h"
#include "VavodIdiriz/Session/Countdown.h"
#include "VavodIdiriz/Session/LevelBars.h"
#include "VavodIdiriz/Session/MicControl.h"
#include "VavodIdiriz/Session/RecordingHUD.h"
#include "VavodIdiriz/Session/SessionPanels.h"
#include "VavodIdiriz/Theme/Motion.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace vi::test {
namespace {

using namespace std::chrono_literals;
using namespace vi::ui;

// A view on the ink, centred: the panels float, the control sits on the home screen.
std::unique_ptr<QWidget> centred(QWidget* view) {
    auto holder = std::make_unique<QWidget>();
    auto* layout = new QHBoxLayout(holder.get());
    layout->addWidget(view, 0, Qt::AlignCenter);
    return holder;
}

TEST(SessionViews, PicturesOfThePanelsAndControls) {
    SessionTestWindows windows;
    SessionViews session(windows);
    SessionTestWindows stillWindows;
    SessionViews still(stillWindows, [] { return std::make_unique<StillCamera>(); });
    still.cameraPreview.start();
    ASSERT_TRUE(spinUntil([&] { return !still.cameraPreview.picture().isNull(); }, 5s));
    session.cameraPreview.start();
    ASSERT_TRUE(spinUntil([&] { return !session.cameraPreview.hasCamera(); }, 5s));
    SessionTestWindows onWindows;
    SessionViews micOn(onWindows);
    micOn.model.toggleMicrophone();
    ASSERT_TRUE(micOn.model.microphone());
    micOn.microphones.stopMeter(); // a still level for the picture

    renderSnapshotCases(QStringLiteral("session"), {
        {QStringLiteral("countdown"), {240, 240}, [&] { return std::make_unique<Countdown>(session.model); }},
        {QStringLiteral("recording-panel"), RecordingHUD::panelSize,
         [&] { return std::make_unique<RecordingHUD>(session.model); }},
        {QStringLiteral("mic-off"), {320, 60}, [&] { return centred(new MicControl(session.model, session.microphones)); }},
        {QStringLiteral("mic-on"), {320, 60}, [&] { return centred(new MicControl(micOn.model, micOn.microphones)); }},
        {QStringLiteral("mic-menu"), QSize(), [&] {
             MicControl control(micOn.model, micOn.microphones);
             std::unique_ptr<QWidget> menu(control.buildMenu());
             menu->setParent(nullptr);
             return menu;
         }},
        {QStringLiteral("camera-bubble"), {200, 200},
         [&] { return centred(new CameraBubble(still.cameraPreview, 160)); }},
        {QStringLiteral("camera-none"), {200, 200},
         [&] { return centred(new CameraBubble(session.cameraPreview, 160)); }},
        // At the size it opens at: its size hint leaves out the second paragraph until it shows.
        {QStringLiteral("leave-question"), {460, 170}, [] {
             return std::unique_ptr<QWidget>(SessionPanels::makeLeaveQuestion(
                 QStringLiteral("Your edits can't be saved: the folder can't be written to")));
         }},
    });
}

// The question before edits that cannot be saved are left behind: it says why, keeps editing
// unless the user picks leaving, and Return or Escape keep editing.
TEST(SessionViews, TheLeaveQuestionSaysWhyAndOnlyTheLeaveButtonLeaves) {
    SessionPanels panels;
    const std::string problem = "Your edits can't be saved: the disk is full";
    const auto answer = [&](const std::function<void(QMessageBox&)>& act) {
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(spinUntil([&] { return panels.leaveQuestion() && panels.leaveQuestion()->isVisible(); }, 10s));
            QMessageBox* box = panels.leaveQuestion();
            EXPECT_EQ(box->text().toStdString(), problem);
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            act(*box);
        });
        return panels.confirmLeavingEditor(problem);
    };
    const auto click = [](const char* text) {
        return [text](QMessageBox& box) {
            for (QAbstractButton* button : box.buttons())
                if (button->text() == QString::fromLatin1(text)) button->click();
        };
    };
    EXPECT_FALSE(answer(click(SessionPanels::keepEditingButton)));
    EXPECT_TRUE(answer(click(SessionPanels::leaveButton)));
    for (const auto key : {Qt::Key_Return, Qt::Key_Escape})
        EXPECT_FALSE(answer([key](QMessageBox& box) { QTest::keyClick(&box, key); })) << key;
}

// Only a change of presence animates the bubble: one that nobody springs in is whole as soon as
// it shows, with motion running, drawn at its full size and opacity with its shadow beneath.
TEST(SessionViews, ABubbleNobodySpringsInIsWholeWhenItShows) {
    SessionTestWindows windows;
    SessionViews still(windows, [] { return std::make_unique<StillCamera>(); });
    still.cameraPreview.start();
    ASSERT_TRUE(spinUntil([&] { return !still.cameraPreview.picture().isNull(); }, 5s));
    Motion::setInstant(false);
    constexpr int side = 160;
    auto* bubble = new CameraBubble(still.cameraPreview, side);
    const auto holder = centred(bubble);
    holder->resize(240, 240);
    holder->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(holder.get()));

    EXPECT_TRUE(bubble->isPresent());
    EXPECT_FALSE(bubble->presence()->moving());
    EXPECT_DOUBLE_EQ(bubble->scale(), 1);
    EXPECT_DOUBLE_EQ(bubble->opacity(), 1);
    const QImage shown = holder->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const double ratio = shown.devicePixelRatio();
    const auto at = [&](QPoint point) { return QColor(shown.pixel(point * ratio)); };
    const QRect place = bubble->geometry();
    // The picture's bright middle, not the dark well of a bubble still on its way in.
    EXPECT_GT(at(place.center()).lightness(), 128);
    // The shadow falls below the bubble, darker than the holder's ground beside it.
    const QPoint belowBubble(place.center().x(), place.bottom() + 6);
    const QPoint ground(place.center().x(), holder->height() - 2);
    EXPECT_LT(at(belowBubble).lightness(), at(ground).lightness()) << "shadow";
}

TEST(SessionViews, LevelBarsLightAboveEachFifth) {
    struct Case {
        double level;
        int lit;
    };
    const Case cases[] = {{0.0, 0}, {0.04, 0}, {0.05, 1}, {0.24, 1}, {0.25, 2}, {0.64, 3}, {0.85, 5}, {1.0, 5}};
    for (const auto& c : cases) {
        int lit = 0;
        for (int i = 0; i < LevelBars::bars; ++i) lit += LevelBars::lit(c.level, i) ? 1 : 0;
        EXPECT_EQ(lit, c.lit) << c.level;
    }
    EXPECT_EQ(LevelBars::litColor(3), QColor::fromRgbF(1.0f, 0.78f, 0.3f));
    EXPECT_EQ(LevelBars::litColor(4), Theme::red.resolved());
    EXPECT_EQ(LevelBars::accessibleText(0.999), "Input level 99 percent");
}

TEST(SessionViews, TheMicrophoneMenuListsTheInputsAndMarksTheChoice) {
    SessionTestWindows windows;
    SessionViews session(windows);
    MicControl control(session.model, session.microphones);
    std::unique_ptr<QMenu> menu(control.buildMenu());
    QStringList texts;
    QString checked;
    for (QAction* action : menu->actions()) {
        texts.push_back(action->text());
        if (action->isChecked()) checked = action->text();
    }
    EXPECT_EQ(texts.value(0), "Microphone");
    EXPECT_EQ(texts.value(1), "System default · Microphone");
    EXPECT_TRUE(texts.contains("Microphone")); // the device itself
    EXPECT_EQ(checked, "System default · Microphone");
    EXPECT_EQ(texts.contains("Sound input settings…"), !MicControl::soundSettingsProgram().isEmpty());

    for (QAction* action : menu->actions()) {
        if (action->text() == "Microphone" && action != menu->actions().value(0)) action->trigger();
    }
    EXPECT_EQ(session.microphones.selectedID(), QStringLiteral("vi_mic"));
    EXPECT_FALSE(session.model.microphone()); // choosing does not turn the switch on
}

} // namespace
} // namespace vi::test
