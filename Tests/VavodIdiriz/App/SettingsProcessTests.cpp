// The settings store of the real executable, started as a person starts it: a damaged file never
// stops the application, and what the store holds shapes the launch.
#include "AppProcess.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace vi {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::App;
using test::Home;
using test::launchTimeout;


void write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

std::size_t settingsLines(const Home& home) {
    const auto lines = home.logLines();
    return static_cast<std::size_t>(
        std::ranges::count_if(lines, [](const std::string& l) { return l.find(" settings: ") != std::string::npos; }));
}

// The windows the application shows besides the main one: dialogs.
std::size_t dialogs(test::ProcessWindows& windows, App& app) {
    const auto shown = windows.shownWindowsOf(app.pid());
    return static_cast<std::size_t>(
        std::ranges::count_if(shown, [&](xcb_window_t w) { return windows.rectOnScreen(w).width() < 1180; }));
}

void quit(App& app) {
    app.signal(SIGINT);
    EXPECT_EQ(app.finish(), 0) << app.output();
}

struct Damage {
    const char* name;
    std::function<void(const fs::path&)> make;
};

TEST(SettingsProcessTests, ADamagedFileGivesTheDefaultsAndOneNoticeAndTheNextLaunchStartsClean) {
    const std::vector<Damage> damages = {
        {"binary garbage", [](const fs::path& f) { write(f, std::string("\x7f" "ELF\x02\x01\x01\0\0\xff\xfe\x90", 12)); }},
        {"truncated text", [](const fs::path& f) { write(f, "[General]\nappearance=Light\n[Gene"); }},
        {"invalid UTF-8", [](const fs::path& f) { write(f, "[General]\nappearance=Li\xe2\x28\xa1ght\n"); }},
        {"folder", [](const fs::path& f) { fs::create_directories(f / "inside"); }},
    };
    test::ProcessWindows windows;
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        Home home;
        damage.make(home.settings());
        {
            App app(home);
            ASSERT_NE(app.mainWindow(windows), XCB_WINDOW_NONE) << app.output();
            EXPECT_TRUE(test::waitUntil([&] { return dialogs(windows, app) == 1; }, launchTimeout)) << "no notice";
            EXPECT_TRUE(fs::exists(fs::path(home.settings()) += ".bad")) << "the old file is kept";
            EXPECT_FALSE(fs::is_directory(home.settings()));
            EXPECT_EQ(settingsLines(home), 1u);
            quit(app);
        }
        App again(home);
        ASSERT_NE(again.mainWindow(windows), XCB_WINDOW_NONE) << again.output();
        // The notice opens with the window, before the event loop first runs: shown by the time a
        // later launch's reopen is handled, were there one.
        ASSERT_TRUE(test::everythingHandedOverIsHandled(home));
        EXPECT_EQ(dialogs(windows, again), 0u) << "told again on a clean start";
        EXPECT_EQ(settingsLines(home), 1u);
        quit(again);
    }
}

// The mean lightness of what the main window shows, 0 to 255, once it shows something: a window
// not painted yet is all one shade, and its lightness says nothing of the look. None when it
// shows nothing within the launch's time.
std::optional<double> lightness(test::ProcessWindows& windows, xcb_window_t window) {
    // Ink on its ground, in either look: the darkest and lightest shades this far apart.
    constexpr int painted = 96;
    std::optional<double> mean;
    test::waitUntil(
        [&] {
            const QImage shot = windows.grab(windows.rectOnScreen(window)).convertToFormat(QImage::Format_Grayscale8);
            double sum = 0;
            int darkest = 255, lightest = 0;
            for (int y = 0; y < shot.height(); ++y) {
                const uchar* row = shot.constScanLine(y);
                for (int x = 0; x < shot.width(); ++x) {
                    sum += row[x];
                    darkest = std::min<int>(darkest, row[x]);
                    lightest = std::max<int>(lightest, row[x]);
                }
            }
            if (lightest - darkest < painted) return false;
            mean = sum / std::max<qsizetype>(1, qsizetype(shot.width()) * shot.height());
            return true;
        },
        launchTimeout);
    return mean;
}

TEST(SettingsProcessTests, TheStoredAppearanceIsAppliedAtLaunch) {
    test::ProcessWindows windows;
    // Between the dark look's ink and the light look's surface.
    constexpr double middle = 128;
    for (const auto& [stored, light] : {std::pair{"Light", true}, std::pair{"", false}, std::pair{"Purple", false}}) {
        SCOPED_TRACE(stored);
        Home home;
        if (*stored != '\0') write(home.settings(), std::string("[General]\nappearance=") + stored + "\n");
        App app(home);
        const xcb_window_t window = app.mainWindow(windows);
        ASSERT_NE(window, XCB_WINDOW_NONE) << app.output();
        const auto shown = lightness(windows, window);
        ASSERT_TRUE(shown) << "the window shows nothing";
        EXPECT_EQ(*shown > middle, light);
        quit(app);
    }
}

} // namespace
} // namespace vi
