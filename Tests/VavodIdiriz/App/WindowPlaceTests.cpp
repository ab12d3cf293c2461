// The main window's size and place from one launch to the next, on the test X server under its
// window manager: where it was left, pulled onto a screen when its own is gone.
#include "Support/GuiEvents.h"
#include "Support/TestOutput.h"
#include "Support/WindowManagerAnswer.h"
#include "VavodIdiriz/App/MainWindow.h"
#include "VavodIdiriz/App/WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace vi::app {
namespace {

using namespace std::chrono_literals;

struct Store {
    test::TempDir dir;
    QSettings settings{QString::fromStdString((dir / "settings.ini").string()), QSettings::IniFormat};
};

// Shows the window and waits for the window manager to have placed it.
void showPlaced(MainWindow& window) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(test::waitForWindowManager(window.winId(), [&] { return window.geometry(); }, 5s))
        << "the window manager never placed it";
}

TEST(WindowPlace, ALaunchOpensTheWindowWhereTheLastOneLeftIt) {
    Store store;
    const QRect left(237, 151, 1250, 800);
    {
        MainWindow window;
        showPlaced(window);
        window.setGeometry(left);
        // Until the window manager answers, geometry() is the request itself.
        ASSERT_TRUE(test::waitForWindowManager(window.winId(), [&] { return window.geometry(); }, 5s))
            << "the window manager never answered";
        ASSERT_EQ(window.geometry(), left) << "the window manager moved it";
        WindowPlace::keep(window, store.settings);
    }
    EXPECT_TRUE(store.settings.contains(QString::fromLatin1(WindowPlace::key)));

    MainWindow next;
    WindowPlace::restore(next, store.settings);
    showPlaced(next);
    EXPECT_EQ(next.geometry(), left);
}

// The place of a window whose screen is gone, or that lies off every screen, comes back onto a
// screen that is there, whole where it fits.
TEST(WindowPlace, APlaceOnAScreenThatIsGoneComesBackOntoOneThatIsThere) {
    const QRect left(0, 0, 1920, 1050);
    const QRect right(1920, 0, 1280, 1024);
    const QSize least = MainWindow::minimumContentSize;
    struct Case {
        const char* name;
        QRect kept;
        std::vector<QRect> screens;
        std::optional<QRect> placed;
    };
    const Case cases[] = {
        {"on its screen", {237, 151, 1250, 800}, {left, right}, QRect(237, 151, 1250, 800)},
        {"on the second screen", {2000, 100, 1200, 800}, {left, right}, QRect(2000, 100, 1200, 800)},
        {"half off its screen: its middle is on it", {1000, 500, 1320, 840}, {left}, QRect(1000, 500, 1320, 840)},
        // Kept on a 1200-pixel-high screen, its middle on the 1080-pixel one it opens on now.
        {"taller than its screen", {300, 40, 1320, 1170}, {left, right}, QRect(300, 0, 1320, 1050)},
        {"wider and taller than its screen", {1800, 20, 1500, 1100}, {left, right}, QRect(1920, 0, 1280, 1024)},
        {"taller than its screen and partly off its side", {1000, 60, 1320, 1100}, {left}, QRect(1000, 0, 1320, 1050)},
        {"the second screen is gone", {2000, 100, 1200, 800}, {left}, QRect(720, 100, 1200, 800)},
        {"off every screen", {5000, -3000, 1320, 840}, {left, right}, QRect(600, 0, 1320, 840)},
        {"mostly on the second of two", {1800, 700, 1320, 840}, {left, right}, QRect(1920, 184, 1280, 840)},
        {"larger than the screen left", {3000, 0, 2500, 1400}, {left}, QRect(0, 0, 1920, 1050)},
        {"a screen smaller than the least size", {3000, 0, 1320, 840}, {{0, 0, 1024, 700}}, QRect(0, 0, 1180, 760)},
        {"no area", {100, 100, 0, 0}, {left}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowPlace::onScreens(c.kept, c.screens, least), c.placed) << c.name;
    }
}

TEST(WindowPlace, ALaunchOpensAWindowLeftOffEveryScreenOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    Store store;
    store.settings.setValue(QString::fromLatin1(WindowPlace::key), QRect(screen.right() + 400, 200, 1200, 780));
    MainWindow window;
    WindowPlace::restore(window, store.settings);
    showPlaced(window);
    EXPECT_EQ(window.size(), QSize(1200, 780));
    EXPECT_TRUE(screen.contains(window.geometry())) << "placed at " << window.x() << ", " << window.y();
}

// A place kept on a taller screen, its middle on this one: the window fits the screen's area
// instead of reaching below its edge.
TEST(WindowPlace, ALaunchOpensAWindowKeptOnATallerScreenWithinThisOne) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    Store store;
    const QRect kept(screen.x() + 100, screen.y() + 40, 1320, screen.height() + 120);
    ASSERT_TRUE(screen.contains(kept.center()));
    store.settings.setValue(QString::fromLatin1(WindowPlace::key), kept);
    MainWindow window;
    WindowPlace::restore(window, store.settings);
    // The place asked for is what is ours to check: a window as tall as the screen is then framed
    // by the window manager as it sees fit (its border may not fit), so its answer is not awaited.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.width(), 1320);
    EXPECT_LE(window.height(), screen.height());
    EXPECT_GE(window.height(), MainWindow::minimumContentSize.height());
    EXPECT_TRUE(screen.contains(window.geometry())) << "placed at " << window.x() << ", " << window.y() << " "
                                                    << window.width() << "x" << window.height();
}

TEST(WindowPlace, WithoutAReadablePlaceTheWindowKeepsItsSize) {
    for (const QVariant& kept : {QVariant(), QVariant(QStringLiteral("left of the door")), QVariant(QByteArray("\x1d\xb9")),
                                 QVariant(QRect(10, 10, 0, 0))}) {
        SCOPED_TRACE(kept.toString().toStdString());
        Store store;
        if (kept.isValid()) store.settings.setValue(QString::fromLatin1(WindowPlace::key), kept);
        MainWindow window;
        WindowPlace::restore(window, store.settings);
        showPlaced(window);
        EXPECT_EQ(window.size(), MainWindow::defaultSize);
    }
}

} // namespace
} // namespace vi::app
