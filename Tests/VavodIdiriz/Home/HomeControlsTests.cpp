// The home screen's controls driven with real clicks and keys (offscreen platform).
#include "VavodIdiriz/Home/ChipToggle.h"
#include "VavodIdiriz/Home/PillButton.h"
#include "VavodIdiriz/Home/RecordButton.h"
#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/Motion.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace vi::ui {
namespace {

// A shown top-level window holding the controls, so clicks go through Qt's own hit testing.
class Stage {
public:
    // The window is shown and exposed before any control is placed, so mouse events sent to its
    // window handle have a real surface to land on.
    Stage() {
        window_.resize(420, 200);
        window_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }
    QWidget* window() { return &window_; }
    // Positions are in the window's coordinates; sizing from sizeHint() means the height checks
    // below test the control's own hint.
    template <typename Control> Control* place(Control* control, QPoint at = {20, 20}) {
        control->move(at);
        control->resize(control->sizeHint());
        control->show();
        return control;
    }
    // The click goes to the window handle at the control's centre, mapped into window coordinates,
    // so Qt's hit testing picks the receiver; a control hidden or covered there would not get it.
    void click(QWidget* widget) {
        QTest::mouseClick(window_.windowHandle(), Qt::LeftButton, {}, widget->mapTo(&window_, widget->rect().center()));
    }

private:
    QWidget window_;
};

TEST(ChipToggleLook, OffDrawsTheOutlineSymbolInTheFaintColour) {
    struct Case {
        const char* icon;
        bool on;
        const char* shown;
        const char* colour;
    };
    // Each case gives the icon name passed in, the on state, and the symbol and colour name the
    // chip should then report.
    const Case cases[] = {
        {"speaker.wave.2.fill", true, "speaker.wave.2.fill", "text"},
        {"speaker.wave.2.fill", false, "speaker.wave.2", "faint"},
        // A name without ".fill" looks the same both ways; only the colour tells them apart.
        {"plus", true, "plus", "text"},
        {"plus", false, "plus", "faint"},
        // Every ".fill" goes, wherever it stands in the name.
        {"a.fill.b.fill", false, "a.b", "faint"},
        {"a.fill.b.fill", true, "a.fill.b.fill", "text"},
    };
    for (const Case& c : cases) {
        const ChipToggle chip(QString::fromLatin1(c.icon), QStringLiteral("System sound"), c.on);
        EXPECT_EQ(chip.shownIcon(), QString::fromLatin1(c.shown)) << c.icon << ' ' << c.on;
        EXPECT_EQ(chip.foregroundName(), QString::fromLatin1(c.colour)) << c.icon << ' ' << c.on;
    }
    // Both the filled and the outline symbol must exist, or the off state would have nothing to
    // draw.
    EXPECT_TRUE(hasIcon(QStringLiteral("speaker.wave.2.fill")));
    EXPECT_TRUE(hasIcon(QStringLiteral("speaker.wave.2")));
}

TEST(ChipToggleBehaviour, TwoClicksReturnTheSettingToItsFirstValue) {
    Stage stage;
    // The chip starts on, so the first click must turn it off.
    auto* chip = stage.place(new ChipToggle(QStringLiteral("speaker.wave.2.fill"), QStringLiteral("System sound"), true,
                                            stage.window()));
    // Placed at its size hint, so 36 is the hinted height.
    EXPECT_EQ(chip->height(), 36);
    bool setting = true;
    int writes = 0;
    // Mirrors each emitted value into `setting` and counts emissions, so a double or missing
    // signal shows up in `writes`.
    QObject::connect(chip, &ChipToggle::changed, [&](bool on) {
        ++writes;
        setting = on;
    });
    stage.click(chip);
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(setting);
    EXPECT_FALSE(chip->isOn());
    // On, then off, then on again: two clicks give two writes and the first value back.
    stage.click(chip);
    EXPECT_EQ(writes, 2);
    EXPECT_TRUE(setting);
    // A change made elsewhere shows at once.
    chip->setOn(false);
    // setOn(false) with no click must switch the symbol to the outline form at once.
    EXPECT_EQ(chip->shownIcon(), QStringLiteral("speaker.wave.2"));
}

TEST(HomeControlsKeyboard, EachControlIsReachedByTabAndWorksWithSpaceAndReturn) {
    Stage stage;
    auto* chip = stage.place(
        new ChipToggle(QStringLiteral("speaker.wave.2.fill"), QStringLiteral("System sound"), false, stage.window()),
        {20, 20});
    auto* record = stage.place(new RecordButton(stage.window()), {20, 70});
    auto* pill = stage.place(new PillButton(QStringLiteral("Check again"), Theme::blue, stage.window()), {20, 130});
    QSignalSpy chipChanged(chip, &ChipToggle::changed);
    QSignalSpy recordClicked(record, &RecordButton::clicked);
    QSignalSpy pillClicked(pill, &PillButton::clicked);
    // Key events only move focus in the active window, so the test stops unless it becomes active.
    stage.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(stage.window()));
    const std::pair<QWidget*, QSignalSpy*> order[] = {{chip, &chipChanged}, {record, &recordClicked}, {pill, &pillClicked}};
    for (const auto& [control, spy] : order) {
        // The key goes to whatever holds focus, or to the window before anything does; each Tab
        // must land on the next control in the order they were created.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : stage.window(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), control) << control->accessibleName().toStdString();
        // Space and Return each count as one activation, so every spy ends at 2.
        QTest::keyClick(control, Qt::Key_Space);
        QTest::keyClick(control, Qt::Key_Return);
        EXPECT_EQ(spy->count(), 2) << control->accessibleName().toStdString();
    }
    // The chip started off; Space and Return toggled it twice, leaving it off.
    EXPECT_FALSE(chip->isOn()); // toggled twice
}

TEST(RecordButtonBehaviour, ItBreathesOnceShownAndReportsEveryClick) {
    // The current setting is saved, and animation is turned on so the breathing really moves; it
    // is put back at the end.
    const bool wasInstant = Motion::instant();
    Motion::setInstant(false);
    Stage stage;
    auto* record = new RecordButton(stage.window());
    record->resize(record->sizeHint());
    // Before it is shown the button does not breathe and its halo sits at the smaller size, 0.9.
    EXPECT_FALSE(record->breathes());
    EXPECT_DOUBLE_EQ(record->haloScale(), 0.9);
    record->show();
    EXPECT_TRUE(record->breathes());
    EXPECT_EQ(record->height(), 40);
    // The halo moves without any click or hover, within its two sizes.
    double smallest = 2;
    double largest = 0;
    QElapsedTimer watch;
    watch.start();
    // Samples every 20 ms until the halo has swung at least 0.1, giving up after 10 s; every
    // sample must stay within 0.9 to 1.25.
    while (largest - smallest < 0.1 && watch.elapsed() < 10'000) {
        QTest::qWait(20);
        smallest = std::min(smallest, record->haloScale());
        largest = std::max(largest, record->haloScale());
    }
    EXPECT_GE(smallest, 0.9 - 1e-9);
    EXPECT_LE(largest, 1.25 + 1e-9);
    EXPECT_GE(largest - smallest, 0.1);
    QSignalSpy clicked(record, &RecordButton::clicked);
    for (int i = 0; i < 3; ++i) {
        stage.click(record);
    }
    // Three clicks in a row must give three signals, none lost to the animation.
    EXPECT_EQ(clicked.count(), 3);
    Motion::setInstant(wasInstant);
}

TEST(RecordButtonBehaviour, HoverRaisesFillAndGlowAtOnceAndLeavingLowersThem) {
    Stage stage;
    auto* record = stage.place(new RecordButton(stage.window()));
    // The resting fill and glow, before any hover.
    EXPECT_DOUBLE_EQ(record->fillOpacity(), 0.16);
    EXPECT_DOUBLE_EQ(record->glowOpacity(), 0.25);
    const QPointF inside(10, 10);
    // The enter event is sent straight to the button, with no pointer movement; the values are
    // read right after, with no wait.
    QEnterEvent enter(inside, record->mapToGlobal(inside), record->mapToGlobal(inside));
    QApplication::sendEvent(record, &enter);
    EXPECT_DOUBLE_EQ(record->fillOpacity(), 0.24);
    EXPECT_DOUBLE_EQ(record->glowOpacity(), 0.45);
    EXPECT_TRUE(record->breathes());
    QEvent leave(QEvent::Leave);
    // Leaving must bring both opacities back to their resting values.
    QApplication::sendEvent(record, &leave);
    EXPECT_DOUBLE_EQ(record->fillOpacity(), 0.16);
    EXPECT_DOUBLE_EQ(record->glowOpacity(), 0.25);
}

TEST(PillButtonBehaviour, PressingThinsTheFillOnlyWhileHeld) {
    Stage stage;
    // The same press behaviour is checked for each colour in turn.
    for (const ThemeColor* color : {&Theme::blue, &Theme::red, &Theme::green}) {
        auto* pill = stage.place(new PillButton(QStringLiteral("Check again"), *color, stage.window()));
        EXPECT_EQ(pill->height(), 34);
        QSignalSpy clicked(pill, &PillButton::clicked);
        const QPoint centre = pill->mapTo(stage.window(), pill->rect().center());
        // The fill is 0.9 at rest, 0.7 only while the button is held, and 0.9 again after release,
        // which also counts as one click.
        EXPECT_DOUBLE_EQ(pill->fillOpacity(), 0.9);
        QTest::mousePress(stage.window()->windowHandle(), Qt::LeftButton, {}, centre);
        EXPECT_DOUBLE_EQ(pill->fillOpacity(), 0.7);
        EXPECT_DOUBLE_EQ(PillButton::glowOpacity(), 0.4);
        QTest::mouseRelease(stage.window()->windowHandle(), Qt::LeftButton, {}, centre);
        EXPECT_DOUBLE_EQ(pill->fillOpacity(), 0.9);
        EXPECT_EQ(clicked.count(), 1);
        // Removed before the next colour, so the next press at the same spot finds only the new
        // pill.
        delete pill;
    }
}

} // namespace
} // namespace vi::ui
