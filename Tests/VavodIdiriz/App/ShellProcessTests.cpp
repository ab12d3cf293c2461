// Runs the real executable under the test X server with a home of its own, as a person would.
#include "AppProcess.h"
#include "TrayHost.h"

#include "RecordCore/Documents/ActivitySample.h"
#include "Support/FakeInput.h"
#include "Support/GuiEvents.h"
#include "Support/RecordKeyPress.h"
#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"
#include "Support/X11TestWindow.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace vi {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::App;
using test::Home;
using test::launchTimeout;

constexpr std::uint32_t controlKey = 0xffe3; // Control_L
constexpr std::uint32_t qKey = 0x71;         // q
constexpr std::uint32_t spaceKey = 0x20;     // space
// From a menu's bottom edge to the middle of its last item.
constexpr int menuItemInset = 10;
// A one-line tooltip is no taller than this; the tray's menu is.
constexpr int tooltipHeight = 40;
// How long a click on the tray icon is given to open the menu before the next one.
constexpr auto iconClickInterval = std::chrono::seconds(2);

// Three recordings made one after another, so the newest is the last made.
void fillLibrary(const Home& home) {
    int number = 0;
    for (const int width : {320, 240, 400}) {
        const fs::path folder = home.library() / ("Recording 2025-03-0" + std::to_string(++number) + " at 10.00.00");
        fs::create_directories(folder);
        test::RecordingSpec spec;
        spec.width = width;
        test::makeRecording(folder / "recording.mp4", spec);
        std::this_thread::sleep_for(20ms);
    }
}

void saveShot(test::ProcessWindows& windows, xcb_window_t window, const char* name) {
    windows.grab(windows.rectOnScreen(window)).save(Home::path(test::outputDirectory() / name));
}

// The log's messages without their time stamps, oldest first.
std::vector<std::string> logMessages(const Home& home) {
    std::vector<std::string> messages;
    for (const std::string& line : home.logLines()) messages.push_back(line.size() < 21 ? std::string() : line.substr(21));
    return messages;
}

// Where the first message that starts with `start` is in `messages`; -1 when none does.
std::ptrdiff_t indexOf(const std::vector<std::string>& messages, const std::string& start) {
    const auto found = std::ranges::find_if(messages, [&](const std::string& m) { return m.starts_with(start); });
    return found == messages.end() ? -1 : found - messages.begin();
}

std::size_t countOf(const std::vector<std::string>& messages, const std::string& part) {
    return static_cast<std::size_t>(
        std::ranges::count_if(messages, [&](const std::string& m) { return m.find(part) != std::string::npos; }));
}

TEST(ShellProcessTests, TheWindowShowsTheLibraryOrWhereRecordingsWillBeKept) {
    test::ProcessWindows windows;
    {
        Home home;
        fillLibrary(home);
        App app(home);
        const xcb_window_t window = app.mainWindow(windows);
        ASSERT_NE(window, XCB_WINDOW_NONE) << "no window of " << app.pid();
        EXPECT_EQ(windows.title(window), "Vavod Idiriz");
        EXPECT_EQ(windows.rectOnScreen(window).size(), QSize(1320, 840));
        // Written on the first turn of the event loop after the window is up; then nothing
        // until the marker's own line.
        EXPECT_TRUE(test::waitUntil([&] { return home.logLines().size() >= 2; }, launchTimeout));
        ASSERT_TRUE(test::everythingHandedOverIsHandled(home));
        const auto messages = logMessages(home);
        ASSERT_EQ(messages.size(), 3u) << "launch and tray lines, then the marker's";
        EXPECT_TRUE(messages[0].starts_with("launch ")) << messages[0];
        EXPECT_EQ(messages[1], "tray: none");
        EXPECT_TRUE(messages[2].starts_with("window: shown")) << messages[2];
        // For a person to look at: the thumbnails are made after the window shows, by a time
        // no test waits on.
        test::spin(2s);
        saveShot(windows, window, "shell-library.png");
    }
    Home empty;
    App app(empty);
    const xcb_window_t window = app.mainWindow(windows);
    ASSERT_NE(window, XCB_WINDOW_NONE);
    // Made as the recordings are first listed, before the window shows.
    EXPECT_TRUE(fs::is_directory(empty.library())) << "the library's root is made at launch";
    test::spin(500ms); // painted, for a person to look at
    saveShot(windows, window, "shell-empty.png");
}

TEST(ShellProcessTests, TwoLaunchesAtOnceLeaveOneRunning) {
    test::ProcessWindows windows;
    Home home;
    App first(home);
    App second(home);
    // One of them hands its request to the other and leaves.
    EXPECT_TRUE(test::waitUntil([&] { return !first.running() || !second.running(); }, launchTimeout));
    App& left = first.running() ? second : first;
    App& staying = first.running() ? first : second;
    EXPECT_EQ(left.finish(), 0) << left.output();
    EXPECT_NE(staying.mainWindow(windows), XCB_WINDOW_NONE);
    // A copy that took the request in and then left would have gone by the time it handles a
    // later launch's.
    ASSERT_TRUE(test::everythingHandedOverIsHandled(home));
    EXPECT_TRUE(staying.running());
    staying.signal(SIGINT);
    EXPECT_EQ(staying.finish(), 0);
    EXPECT_EQ(home.lastLogMessage(), "quit");
}

// The editor has had the opening's answer (or the opening failed).
bool openingSettles(const Home& home) {
    return test::waitUntil(
        [&] {
            const auto messages = logMessages(home);
            return indexOf(messages, "editor: open") >= 0 || indexOf(messages, "editor: failed") >= 0;
        },
        launchTimeout);
}

TEST(ShellProcessTests, ASecondLaunchWithTwoFilesOpensTheFirstInTheRunningCopy) {
    test::ProcessWindows windows;
    Home home;
    test::TempDir videos;
    test::makeRecording(videos / "first.mp4", {});
    test::makeRecording(videos / "second.mp4", {});
    App running(home);
    const xcb_window_t window = running.mainWindow(windows);
    ASSERT_NE(window, XCB_WINDOW_NONE);

    // The later launch runs in the videos' folder and names them as a person in a terminal would:
    // the running copy, elsewhere, must get the whole path.
    const std::string folder = videos.path().string();
    App second(home, {"first.mp4", "second.mp4"}, [folder] { (void)::chdir(folder.c_str()); });
    EXPECT_EQ(second.finish(), 0) << second.output();
    ASSERT_TRUE(openingSettles(home)) << "nothing opened";
    // A second opening, were there one, is logged by then.
    ASSERT_TRUE(test::everythingHandedOverIsHandled(home));

    const auto messages = logMessages(home);
    const std::string first = (fs::canonical(videos.path()) / "first.mp4").string();
    EXPECT_GE(indexOf(messages, "open: " + first), 0) << "the running copy was handed the first file";
    EXPECT_GE(indexOf(messages, "editor: open"), 0) << "editor: failed?";
    EXPECT_EQ(countOf(messages, "editor: loading first.mp4"), 1u);
    EXPECT_EQ(countOf(messages, "second.mp4"), 0u) << "only the first file is handed on";
    EXPECT_TRUE(running.running());
    saveShot(windows, running.mainWindow(windows), "shell-second-launch-opened.png");
}

TEST(ShellProcessTests, AFileGivenAtLaunchOpensOnceTheWindowShows) {
    test::ProcessWindows windows;
    Home home;
    test::TempDir videos;
    const fs::path video = test::makeRecording(videos / "given.mp4", {}).path;
    App app(home, {Home::path(video)});
    const xcb_window_t window = app.mainWindow(windows);
    ASSERT_NE(window, XCB_WINDOW_NONE);
    ASSERT_TRUE(openingSettles(home)) << "the file given at launch never opened";
    // A second opening, were there one, is logged by then.
    ASSERT_TRUE(test::everythingHandedOverIsHandled(home));

    // The launch line is written on the first turn of the event loop after the window is up;
    // the file waits for it, opens once, and the editor comes to the front of a visible window.
    const auto messages = logMessages(home);
    const std::ptrdiff_t launched = indexOf(messages, "launch ");
    const std::ptrdiff_t loading = indexOf(messages, "editor: loading given.mp4");
    const std::ptrdiff_t opened = indexOf(messages, "editor: open");
    ASSERT_GE(launched, 0);
    EXPECT_GT(loading, launched) << "the file opened before the window was up";
    EXPECT_GT(opened, loading);
    EXPECT_EQ(countOf(messages, "editor: loading"), 1u) << "the file opened more than once";
    const std::ptrdiff_t shown = indexOf(messages, "window: shown");
    EXPECT_GT(shown, loading) << "the editor is brought forth in the window";
    if (shown >= 0) {
        EXPECT_EQ(messages[static_cast<std::size_t>(shown)], "window: shown 1, visible 1");
    }
    saveShot(windows, window, "shell-opened-at-launch.png");
}

// A library recording's video named on the command line, as a person in a terminal in its folder
// would, and then handed to the running copy by its whole path, opens that recording each time:
// nothing else is made in the library for it, and its folder gains no file naming another video.
TEST(ShellProcessTests, ALibraryRecordingsVideoGivenByItsPathOpensThatRecording) {
    test::ProcessWindows windows;
    Home home;
    const fs::path folder = home.library() / "Recording 2025-03-01 at 10.00.00";
    fs::create_directories(folder);
    test::makeRecording(folder / "recording.mp4", {});
    ActivitySample::saveList(folder / "activity.json", {{0, 0.1, std::nullopt}, {1, 0.4, std::nullopt}});
    const std::string where = folder.string();
    App running(home, {QStringLiteral("recording.mp4")}, [where] { (void)::chdir(where.c_str()); });
    const xcb_window_t window = running.mainWindow(windows);
    ASSERT_NE(window, XCB_WINDOW_NONE);
    ASSERT_TRUE(openingSettles(home)) << "the file given at launch never opened";
    App second(home, {Home::path(folder / "recording.mp4")});
    EXPECT_EQ(second.finish(), 0) << second.output();
    ASSERT_TRUE(test::waitUntil([&] { return countOf(logMessages(home), "editor: open") == 2; }, launchTimeout))
        << "the running copy did not open it";
    // A folder the opening would make is made before it is logged as open.

    const auto messages = logMessages(home);
    EXPECT_EQ(countOf(messages, "editor: failed"), 0u);
    std::vector<std::string> library;
    for (const auto& entry : fs::directory_iterator(home.library())) library.push_back(entry.path().filename().string());
    EXPECT_EQ(library, std::vector<std::string>{folder.filename().string()}) << "a folder of its own was made";
    EXPECT_FALSE(fs::exists(folder / "source.json"));
    saveShot(windows, running.mainWindow(windows), "shell-library-recording-by-path.png");
}

// A quit while a recording opens: the preview being built lays out its cards' text, which needs
// the application; the quit lets that work end first instead of pulling the application from
// under it.
TEST(ShellProcessTests, AQuitWhileARecordingOpensEndsCleanly) {
    test::ProcessWindows windows;
    Home home;
    // A recording of the library with its activity kept beside it, as a session leaves it: the
    // opening goes straight from reading to building the preview.
    const fs::path folder = home.library() / "Recording 2025-03-01 at 10.00.00";
    fs::create_directories(folder);
    test::RecordingSpec spec;
    spec.duration = 6;
    const fs::path video = test::makeRecording(folder / "recording.mp4", spec).path;
    ActivitySample::saveList(folder / "activity.json", {{0, 0.1, std::nullopt}, {3, 0.4, std::nullopt}});
    App app(home, {Home::path(video)});
    ASSERT_NE(app.mainWindow(windows), XCB_WINDOW_NONE);
    ASSERT_TRUE(test::waitUntil([&] { return indexOf(logMessages(home), "editor: loading recording.mp4") >= 0; },
                                launchTimeout));
    app.signal(SIGTERM);
    EXPECT_EQ(app.finish(), 0) << app.output();
    EXPECT_EQ(home.lastLogMessage(), "quit");
}

// Whether what `window` shows goes on changing: each of several looks differs from the one before
// within a short while, as a playing editor's does (its picture moves, its time runs); a paused
// one's settles once it is drawn.
bool keepsChanging(test::ProcessWindows& windows, xcb_window_t window) {
    constexpr int changesInARow = 5;
    constexpr auto changeWithin = 5s; // a frame and a repaint on a loaded machine under the sanitizers
    QImage last = windows.grab(windows.rectOnScreen(window));
    for (int change = 0; change < changesInARow; ++change) {
        const bool changed = test::waitUntil(
            [&] {
                QImage now = windows.grab(windows.rectOnScreen(window));
                if (now == last) return false;
                last = std::move(now);
                return true;
            },
            changeWithin);
        if (!changed) return false;
    }
    return true;
}

// Ctrl+Q while the editor plays: its player composes up to the quit, and the process stops it
// before the exit handlers tear down what its threads use. Under the sanitizers (as CI runs it) a
// use after that fails the exit status and names itself in the output.
TEST(ShellProcessTests, CtrlQWhileTheEditorPlaysEndsCleanly) {
    test::ProcessWindows windows;
    Home home;
    test::TempDir videos;
    test::RecordingSpec spec;
    spec.duration = 30; // plays on past the quit
    spec.motionStart = 0;
    const fs::path video = test::makeRecording(videos / "playing.mp4", spec).path;
    App app(home, {Home::path(video)});
    const xcb_window_t window = app.mainWindow(windows);
    ASSERT_NE(window, XCB_WINDOW_NONE);
    ASSERT_TRUE(openingSettles(home)) << "the file given at launch never opened";
    ASSERT_GE(indexOf(logMessages(home), "editor: open"), 0) << "editor: failed?";

    test::FakeInput input;
    input.focus(window);
    input.key(input.keycodeOf(spaceKey));
    ASSERT_TRUE(keepsChanging(windows, window)) << "the editor never played";
    saveShot(windows, window, "shell-quit-while-playing.png");
    input.press(input.keycodeOf(controlKey));
    input.key(input.keycodeOf(qKey));
    input.release(input.keycodeOf(controlKey));
    EXPECT_EQ(app.finish(), 0) << app.output();
    EXPECT_EQ(app.output().find("Sanitizer"), std::string::npos) << app.output();
    EXPECT_EQ(app.output().find("runtime error"), std::string::npos) << app.output();
    EXPECT_GE(indexOf(logMessages(home), "quit"), 0);
}

// The application's tray icon: its small window inside the tray, once it is there.
xcb_window_t trayIconOf(App& app, test::ProcessWindows& windows) {
    xcb_window_t icon = XCB_WINDOW_NONE;
    test::waitUntil(
        [&] {
            for (const xcb_window_t window : windows.windowsOf(app.pid())) {
                const QRect rect = windows.rectOnScreen(window);
                if (windows.viewable(window) && rect.width() <= 64 && rect.width() > 4) {
                    icon = window;
                }
            }
            return icon != XCB_WINDOW_NONE;
        },
        launchTimeout);
    return icon;
}

// The share of a picture in the record icon's red, which only the recording's filled icon has.
double redShare(const QImage& picture) {
    if (picture.isNull()) return 0;
    int red = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            red += colour.red() > 200 && colour.green() < 110 && colour.blue() < 110;
        }
    }
    return static_cast<double>(red) / (picture.width() * picture.height());
}

// The record icon's filled disk covers about half of its square; the outline has no red at all.
constexpr double filledShare = 0.25;
constexpr double outlineShare = 0.02;

// The messages of `home`'s log that start with `start`.
std::size_t linesStarting(const Home& home, const std::string& start) {
    return static_cast<std::size_t>(
        std::ranges::count_if(logMessages(home), [&](const std::string& m) { return m.starts_with(start); }));
}

TEST(ShellProcessTests, ClosingKeepsTheProcessTheKeyAndTheTrayAndALaterLaunchBringsTheWindowBack) {
    test::TrayHost tray;
    ASSERT_TRUE(tray.started(launchTimeout)) << "trayer is missing: run scripts/setup";
    test::ProcessWindows windows;
    Home home;
    App app(home);
    const xcb_window_t window = app.mainWindow(windows);
    ASSERT_NE(window, XCB_WINDOW_NONE);
    const xcb_window_t icon = trayIconOf(app, windows);
    ASSERT_NE(icon, XCB_WINDOW_NONE);
    const auto iconRed = [&] { return redShare(windows.grab(windows.rectOnScreen(icon))); };
    EXPECT_LT(iconRed(), outlineShare);
    windows.askToClose(window);
    EXPECT_TRUE(test::waitUntil([&] { return !windows.viewable(window); }, 10s));

    // The key still records, and the tray's icon is the filled one while it does. The key is
    // pressed again until the start is logged (the grab is made once the window is up, at a moment
    // the test cannot see); the countdown keeps a recording from running before that line is written,
    // so no press stops what another started.
    test::FakeInput input;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            test::pressRecordKey(input);
            return test::waitUntil([&] { return linesStarting(home, "record: start ") > 0; }, 1s);
        },
        launchTimeout));
    // Handled after the close: a quit the close made would have come before.
    EXPECT_TRUE(app.running()) << "closing the last window does not quit";
    EXPECT_TRUE(windows.viewable(icon)) << "the tray icon went with the window";
    ASSERT_TRUE(test::waitUntil([&] { return linesStarting(home, "record: capturing") > 0; }, launchTimeout))
        << app.output();
    EXPECT_TRUE(test::waitUntil([&] { return iconRed() > filledShare; }, launchTimeout)) << iconRed();
    // About a second of something changing, so the recording is an ordinary one to open (what it
    // holds is not checked, only that it is saved and opens).
    test::X11TestWindow moving({{200, 200, 480, 270}, 0x3060a0, "Moving", "Moving"});
    for (std::uint32_t colour = 0x204080; colour < 0x204080 + 20 * 0x030507; colour += 0x030507) {
        moving.fill(colour);
        moving.sync();
        test::spin(50ms);
    }
    test::pressRecordKey(input);
    ASSERT_TRUE(test::waitUntil([&] { return linesStarting(home, "record: saved") > 0; }, launchTimeout));
    EXPECT_TRUE(test::waitUntil([&] { return iconRed() < outlineShare; }, launchTimeout)) << iconRed();

    // The finished recording opens in the window; closed again, a later launch brings it back.
    ASSERT_TRUE(openingSettles(home));
    EXPECT_EQ(linesStarting(home, "editor: open"), 1U);
    const xcb_window_t reopened = app.mainWindow(windows);
    ASSERT_NE(reopened, XCB_WINDOW_NONE) << "the recording's editor is shown";
    windows.askToClose(reopened);
    EXPECT_TRUE(test::waitUntil([&] { return !windows.viewable(reopened); }, 10s));
    App second(home);
    EXPECT_EQ(second.finish(), 0) << second.output();
    // Qt may give the window shown again a new X window.
    EXPECT_NE(app.mainWindow(windows), XCB_WINDOW_NONE) << "the running copy shows its window";
    EXPECT_TRUE(app.running());
    EXPECT_TRUE(windows.windowsOf(second.pid()).empty());

    app.signal(SIGTERM);
    EXPECT_EQ(app.finish(), 0) << app.output();
    EXPECT_EQ(home.lastLogMessage(), "quit");
}

TEST(ShellProcessTests, TheTrayMenuQuits) {
    test::TrayHost tray;
    ASSERT_TRUE(tray.started(launchTimeout)) << "trayer is missing: run scripts/setup";
    test::ProcessWindows windows;
    Home home;
    App app(home);
    ASSERT_NE(app.mainWindow(windows), XCB_WINDOW_NONE);
    const xcb_window_t icon = trayIconOf(app, windows);
    ASSERT_NE(icon, XCB_WINDOW_NONE);
    // The log is written on a thread of its own: the launch line may reach the file a little
    // after the icon shows.
    ASSERT_TRUE(test::waitUntil([&] { return indexOf(logMessages(home), "launch ") >= 0; }, launchTimeout));
    EXPECT_LT(indexOf(logMessages(home), "tray: none"), 0);

    test::FakeInput input;
    const QPoint centre = windows.rectOnScreen(icon).center();
    input.moveTo(centre.x(), centre.y());
    // The menu: a window of the application's, larger than the icon and smaller than the window,
    // and taller than the icon's one-line tooltip. The icon is clicked until it shows: a click that
    // comes before the icon is ready for it is lost, as a person's would be.
    const auto shownMenu = [&] {
        QRect menu;
        for (const xcb_window_t window : windows.windowsOf(app.pid())) {
            const QRect rect = windows.rectOnScreen(window);
            if (windows.viewable(window) && rect.width() > 64 && rect.width() < 1000 && rect.height() > tooltipHeight) {
                menu = rect;
            }
        }
        return menu;
    };
    QRect menu;
    auto lastClick = std::chrono::steady_clock::now() - iconClickInterval;
    const auto openMenu = [&] {
        return test::waitUntil(
            [&] {
                menu = shownMenu();
                if (menu.isEmpty() && std::chrono::steady_clock::now() - lastClick >= iconClickInterval) {
                    input.moveTo(centre.x(), centre.y());
                    input.click(1);
                    lastClick = std::chrono::steady_clock::now();
                }
                return !menu.isEmpty();
            },
            launchTimeout);
    };
    EXPECT_TRUE(openMenu());
    // "Quit Vavod Idiriz" is its last item: point at it, then click it until the menu acts (a
    // click that comes before the menu is ready for it is lost, as a person's would be). A menu
    // that closed meanwhile is opened again.
    EXPECT_TRUE(test::waitUntil(
        [&] {
            if (shownMenu().isEmpty()) {
                // Gone because the last click quit, or closed: then it is opened again.
                if (app.finish(200ms) != -1) return true;
                if (!openMenu()) return false;
            }
            const QPoint quit(menu.center().x(), menu.bottom() - menuItemInset);
            input.moveTo(quit.x(), quit.y());
            input.click(1);
            return app.finish(200ms) != -1;
        },
        launchTimeout));
    EXPECT_EQ(app.finish(), 0) << app.output();
    EXPECT_EQ(home.lastLogMessage(), "quit");
}

TEST(ShellProcessTests, ATrayStartedLaterGetsTheIcon) {
    test::ProcessWindows windows;
    Home home;
    App app(home);
    ASSERT_NE(app.mainWindow(windows), XCB_WINDOW_NONE);
    EXPECT_TRUE(test::waitUntil([&] { return home.lastLogMessage() == "tray: none"; }, 10s));
    test::TrayHost tray;
    ASSERT_TRUE(tray.started(launchTimeout));
    EXPECT_NE(trayIconOf(app, windows), XCB_WINDOW_NONE);
}

TEST(ShellProcessTests, WithoutATrayCtrlQQuits) {
    test::ProcessWindows windows;
    Home home;
    App app(home);
    const xcb_window_t window = app.mainWindow(windows);
    ASSERT_NE(window, XCB_WINDOW_NONE);
    EXPECT_TRUE(test::waitUntil([&] { return home.logLines().size() >= 2; }, 10s));
    EXPECT_EQ(home.lastLogMessage(), "tray: none");
    test::FakeInput input;
    input.focus(window);
    input.press(input.keycodeOf(controlKey));
    input.key(input.keycodeOf(qKey));
    input.release(input.keycodeOf(controlKey));
    EXPECT_EQ(app.finish(), 0) << app.output();
    EXPECT_EQ(home.lastLogMessage(), "quit");
}

TEST(ShellProcessTests, AHeadlessToolShowsNoWindowAtAnyTime) {
    test::ProcessWindows windows;
    Home home;
    test::TempDir out;
    // A tool that works (its status 0) and one whose recording does not load (status 1 and its line).
    test::RecordingSpec spec;
    spec.duration = 80; // the snapshot run's scripted cuts need this much recording
    spec.fps = 10;
    const auto recording = test::makeRecording(out / "recording.mp4", spec);
    struct Case {
        QStringList arguments;
        int status;
        std::string line;
    };
    const Case cases[] = {
        {{"--snapshot", Home::path(out / "pictures"), Home::path(recording.path)}, 0, ""},
        {{"--film", Home::path(out / "film"), Home::path(out / "missing.mp4")}, 1, "film: the recording didn't load\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front().toStdString());
        App tool(home, c.arguments);
        bool sawWindow = false;
        while (tool.running()) {
            sawWindow = sawWindow || !windows.windowsOf(tool.pid()).empty();
        }
        EXPECT_FALSE(sawWindow);
        EXPECT_EQ(tool.finish(), c.status) << tool.output();
        if (!c.line.empty()) {
            EXPECT_NE(tool.output().find(c.line), std::string::npos) << tool.output();
        }
        EXPECT_FALSE(fs::exists(home.log())) << "a tool writes no log";
    }
}

TEST(ShellProcessTests, WithoutADisplayItSaysSoAndEndsWithOne) {
    Home home;
    QProcess process;
    QProcessEnvironment environment = home.environment();
    environment.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VI_APP_EXECUTABLE), {});
    ASSERT_TRUE(process.waitForFinished(60'000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(process.readAllStandardError().toStdString(),
              "Vavod Idiriz needs an X11 display (DISPLAY is not set or does not answer).\n");
}

// The whole log, lines joined again: a message that holds a line feed spans two of them.
std::string logText(const Home& home) {
    std::string text;
    for (const std::string& line : home.logLines()) text += line + "\n";
    return text;
}

// Whatever bytes a path holds but NUL (line feeds, tabs, escapes, other control characters)
// cross from a later launch to the running copy, which opens that very file.
TEST(ShellProcessTests, AnyPathCrossesTheHandOverWhole) {
    test::ProcessWindows windows;
    Home home;
    test::TempDir videos;
    const fs::path folder = videos / "line1\nline2\t\x01\x1b[31m\x7f \u00e9nd";
    fs::create_directories(folder);
    const fs::path video = test::makeRecording(folder / "recording.mp4", {}).path;
    App running(home);
    ASSERT_NE(running.mainWindow(windows), XCB_WINDOW_NONE);
    App second(home, {Home::path(video)});
    EXPECT_EQ(second.finish(), 0) << second.output();
    ASSERT_TRUE(openingSettles(home)) << "nothing opened";

    const std::string log = logText(home);
    EXPECT_NE(log.find("open: " + video.string() + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("editor: loading recording.mp4 from " + folder.string() + "\n"), std::string::npos) << log;
    EXPECT_EQ(countOf(logMessages(home), "editor: failed"), 0u) << log;
    EXPECT_GE(indexOf(logMessages(home), "editor: open"), 0) << log;
    EXPECT_TRUE(running.running());
}

// A person in a terminal in a folder whose name is not UTF-8 names a video by its relative path:
// the launch that starts the application (with Qt's own options, as a session manager restores
// it, and a file whose name begins with "-" after "--") and a later launch handed over to it
// both open the file whose path holds the folder's very bytes.
TEST(ShellProcessTests, ARelativePathFromAFolderOfAnyNameOpensWithOrWithoutARunningCopy) {
    test::ProcessWindows windows;
    Home home;
    test::TempDir videos;
    const fs::path folder = videos / "bad\xff\xfe dir";
    fs::create_directories(folder);
    const fs::path first = test::makeRecording(folder / "-demo.mp4", {}).path;
    const fs::path second = test::makeRecording(folder / "later.mp4", {}).path;
    const std::string where = folder.string();
    const auto inFolder = [where] { (void)::chdir(where.c_str()); };

    App running(home, {"-session", "1234abcd", "-style", "fusion", "--", "-demo.mp4"}, inFolder);
    ASSERT_NE(running.mainWindow(windows), XCB_WINDOW_NONE) << running.output();
    ASSERT_TRUE(openingSettles(home)) << "the file given at launch never opened";
    ASSERT_TRUE(test::waitUntil([&] { return countOf(logMessages(home), "editor: open") == 1; }, launchTimeout))
        << logText(home);

    App later(home, {"later.mp4"}, inFolder);
    EXPECT_EQ(later.finish(), 0) << later.output();
    ASSERT_TRUE(test::waitUntil([&] { return countOf(logMessages(home), "editor: open") == 2; }, launchTimeout))
        << logText(home);

    const std::string log = logText(home);
    const fs::path seen = fs::canonical(folder);
    EXPECT_NE(log.find("open: " + (seen / first.filename()).string() + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("open: " + (seen / second.filename()).string() + "\n"), std::string::npos) << log;
    EXPECT_EQ(countOf(logMessages(home), "editor: failed"), 0u) << log;
    EXPECT_TRUE(running.running());
    saveShot(windows, running.mainWindow(windows), "shell-relative-path-from-a-folder-of-any-name.png");
}

// Tells when some process has closed a file that it had opened for reading.
class ReadingWatch {
public:
    explicit ReadingWatch(const fs::path& file) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        ::inotify_add_watch(fd_, file.c_str(), IN_CLOSE_NOWRITE);
    }
    ~ReadingWatch() { ::close(fd_); }
    ReadingWatch(const ReadingWatch&) = delete;
    ReadingWatch& operator=(const ReadingWatch&) = delete;
    bool closed() {
        alignas(inotify_event) char events[4096];
        closed_ = closed_ || ::read(fd_, events, sizeof events) > 0;
        return closed_;
    }

private:
    int fd_;
    bool closed_ = false;
};

// A library folder whose "recording.mp4" is a pipe: its row is answered, Ctrl+Q ends the
// process, and the next launch shows its window (rather than handing its request to a process
// left hanging on the pipe).
TEST(ShellProcessTests, APipeInTheLibraryHoldsNeitherTheQuitNorTheNextLaunch) {
    test::ProcessWindows windows;
    Home home;
    const fs::path older = home.library() / "Recording 2025-03-01 at 10.00.00";
    fs::create_directories(older);
    const fs::path video = test::makeRecording(older / "recording.mp4", {}).path;
    // Made after the older one's video, so the pipe's row is the newest and comes first.
    const fs::path newer = home.library() / "Recording 2025-03-09 at 10.00.00";
    fs::create_directories(newer);
    ASSERT_EQ(::mkfifo((newer / "recording.mp4").c_str(), 0600), 0);
    ReadingWatch olderRead(video);

    App app(home);
    const xcb_window_t window = app.mainWindow(windows);
    ASSERT_NE(window, XCB_WINDOW_NONE);
    // The rows are read in order: once the older one's video has been read, the pipe's has been
    // taken up before it.
    ASSERT_TRUE(test::waitUntil([&] { return olderRead.closed(); }, launchTimeout)) << "the rows were never read";
    saveShot(windows, window, "shell-library-with-a-pipe.png");
    test::FakeInput input;
    input.focus(window);
    input.press(input.keycodeOf(controlKey));
    input.key(input.keycodeOf(qKey));
    input.release(input.keycodeOf(controlKey));
    EXPECT_EQ(app.finish(), 0) << "the process did not end";
    EXPECT_EQ(home.lastLogMessage(), "quit");

    App next(home);
    EXPECT_NE(next.mainWindow(windows), XCB_WINDOW_NONE) << next.output();
}

// A running copy that takes a launch's request but neither answers nor works (here: stopped):
// the launch says so, and how to end it, instead of leaving without a word.
TEST(ShellProcessTests, ALaunchBesideACopyThatDoesNotAnswerSaysHowToEndIt) {
    test::ProcessWindows windows;
    Home home;
    App stuck(home);
    ASSERT_NE(stuck.mainWindow(windows), XCB_WINDOW_NONE);
    stuck.signal(SIGSTOP);
    App later(home);
    xcb_window_t message = XCB_WINDOW_NONE;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            const auto shown = windows.shownWindowsOf(later.pid());
            if (!shown.empty()) message = shown.front();
            return message != XCB_WINDOW_NONE || !later.running();
        },
        launchTimeout));
    ASSERT_NE(message, XCB_WINDOW_NONE) << "no word: " << later.output();
    EXPECT_EQ(windows.title(message), "Vavod Idiriz");
    saveShot(windows, message, "shell-silent-copy.png");
    windows.askToClose(message);
    EXPECT_EQ(later.finish(), 1);
    EXPECT_NE(later.output().find("kill -9 " + std::to_string(stuck.pid())), std::string::npos) << later.output();
    EXPECT_NE(logText(home).find("launch: the running copy (process " + std::to_string(stuck.pid()) +
                                 ") does not answer"),
              std::string::npos);
    stuck.signal(SIGKILL);
}

} // namespace
} // namespace vi
