/*
 * Checks how AppearanceSetting turns the user's setting word into the process-wide Theme
 * appearance, and how "System" follows the desktop's colour scheme live. Each test starts a
 * private bus: a FakePortal on one connection answers reads and announces changes, while the
 * setting listens on a connection of its own. Tests set the appearance before acting, so that a
 * result can only come from the setting.
 */
#include "FakePortal.h"
#include "VavodIdiriz/Theme/AppearanceSetting.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace vi::ui {
namespace {

// Counts how often it is painted.
class PaintCounter : public QWidget {
public:
    // Bumped by every paint event, so a test can tell whether a theme change caused a repaint.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(AppearanceSettingWords, LightIsLightAndEveryOtherWordButSystemIsDark) {
    test::PrivateBus bus;
    AppearanceSetting setting(bus.connect(QStringLiteral("words")));
    for (const auto& [word, expected] : {std::pair{QStringLiteral("Light"), Appearance::Light},
                                         std::pair{QStringLiteral("Dark"), Appearance::Dark},
                                         std::pair{QStringLiteral(""), Appearance::Dark},
                                         std::pair{QStringLiteral("Sepia"), Appearance::Dark}}) {
        setting.apply(word);
        EXPECT_EQ(Theme::appearance(), expected) << word.toStdString();
        EXPECT_FALSE(setting.followsSystem());
    }
}

TEST(AppearanceSettingSystem, FollowsThePortalLiveAndRepaints) {
    test::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    // The portal starts at scheme 1, which the checks below read as Dark.
    test::FakePortal portal(bus.connect(QStringLiteral("portal")), 1);
    AppearanceSetting setting(bus.connect(QStringLiteral("reader")));
    // Set to Light first, so the Dark seen after apply can only come from the portal's read.
    Theme::setAppearance(Appearance::Light);
    setting.apply(QStringLiteral("System"));
    EXPECT_EQ(Theme::appearance(), Appearance::Dark);

    PaintCounter view;
    view.resize(50, 50);
    view.show();
    // Waiting for exposure and then draining events lets the first paints happen here, so
    // paintsBefore counts only what the change causes.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QApplication::processEvents();
    const int paintsBefore = view.paints;
    QSignalSpy changed(&Theme::instance(), &Theme::appearanceChanged);
    portal.set(2);
    EXPECT_TRUE(changed.wait(5000));
    EXPECT_EQ(Theme::appearance(), Appearance::Light);
    QApplication::processEvents();
    EXPECT_GT(view.paints, paintsBefore);

    // No preference gives light; once the setting leaves "System", changes are not followed.
    portal.set(1);
    EXPECT_TRUE(changed.wait(5000));
    EXPECT_EQ(Theme::appearance(), Appearance::Dark);
    portal.set(0);
    EXPECT_TRUE(changed.wait(5000));
    EXPECT_EQ(Theme::appearance(), Appearance::Light);
    setting.apply(QStringLiteral("Dark"));
    // Made after the setting, on the same named "reader" connection, it is handed each change
    // after the setting. Once heard() reaches 1, the setting has seen the change and must have
    // ignored it.
    const test::PortalWitness witness(QDBusConnection(QStringLiteral("reader")));
    portal.set(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return witness.heard() == 1; }, 20000)) << "the change never came";
    EXPECT_EQ(Theme::appearance(), Appearance::Dark);
}

TEST(AppearanceSettingSystem, NoPortalGivesLight) {
    test::PrivateBus bus;
    // Set to Dark first, so the Light below can only come from finding no portal on this bus.
    Theme::setAppearance(Appearance::Dark);
    AppearanceSetting setting(bus.connect(QStringLiteral("lonely")));
    setting.apply(QStringLiteral("System"));
    EXPECT_EQ(Theme::appearance(), Appearance::Light);
}

} // namespace
} // namespace vi::ui
