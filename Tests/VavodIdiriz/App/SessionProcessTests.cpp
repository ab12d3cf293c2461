// The recording session in the running application: Ctrl+Alt+R through the X server, the countdown,
// the recording panel and its Stop, and a quit in the middle of a recording.
#include "AppProcess.h"

#include "Platform/Media/Asset.h"
#include "Platform/Media/VideoTrackReader.h"
#include "Support/FakeInput.h"
#include "Support/RecordKeyPress.h"
#include "Support/X11TestWindow.h"
#include "VavodIdiriz/Session/Countdown.h"
#include "VavodIdiriz/Session/RecordingHUD.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <iterator>

namespace vi {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::App;
using test::Home;
using test::launchTimeout;
using test::pressRecordKey;

// A start (countdown included) or a stop on a loaded machine under the sanitizers.
constexpr auto sessionTimeout = 60s;
// Stop's text may be wider or narrower; this far inside its right end is on it whatever the font.
constexpr double insideStop = 8;

// The application's viewable window of exactly this size (a floating panel), if one shows.
std::optional<QRect> shownWindowSized(test::ProcessWindows& windows, App& app, QSize size) {
    for (const xcb_window_t window : windows.windowsOf(app.pid())) {
        const QRect rect = windows.rectOnScreen(window);
        if (windows.viewable(window) && rect.size() == size) return rect;
    }
    return std::nullopt;
}

bool mainWindowShown(test::ProcessWindows& windows, App& app) {
    const auto shown = windows.shownWindowsOf(app.pid());
    return std::any_of(shown.begin(), shown.end(), [&](xcb_window_t w) { return windows.rectOnScreen(w).width() >= 1180; });
}

// The log's messages (time stamps cut off) that begin with "record: ".
std::vector<std::string> recordLines(const Home& home) {
    std::vector<std::string> lines;
    for (const auto& line : home.logLines()) {
        const auto at = line.find("record: ");
        if (at != std::string::npos) lines.push_back(line.substr(at));
    }
    return lines;
}

// What the recorders said of how the recording went (the encoder, the pictures lost): logged
// between the stop and what follows it, and read apart from the session's own steps.
bool isRecorderNote(const std::string& line) { return line.rfind("record: Screen recording: ", 0) == 0; }

std::vector<std::string> sessionSteps(const std::vector<std::string>& lines) {
    std::vector<std::string> steps;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(steps), [](const auto& line) { return !isRecorderNote(line); });
    return steps;
}

// The recording folders in the library, by name.
std::vector<fs::path> folders(const Home& home) {
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(home.library(), error)) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

bool holdsWholeRecording(const fs::path& folder) {
    return fs::exists(folder / "recording.mp4") && fs::exists(folder / "input.json") && fs::exists(folder / "activity.json");
}

struct SessionProcess : testing::Test {
    test::ProcessWindows windows;
    Home home;
    test::FakeInput input;
    // Something that changes on the screen, so every recording has frames.
    test::X11TestWindow moving{{{200, 200, 480, 270}, 0x3060a0, "Moving", "Moving"}};

    void launch(App& app) { ASSERT_NE(app.mainWindow(windows), XCB_WINDOW_NONE) << app.output(); }

    // Ctrl+Alt+R: the countdown, the main window hidden, then the panel. The key is pressed again
    // until the countdown shows, for the grab is made once the window is up, at a moment the test
    // cannot see; a press while a start is under way is ignored, so no press counts twice.
    std::optional<QRect> recordWithTheKey(App& app) {
        const QSize countdown(ui::Countdown::side, ui::Countdown::side);
        EXPECT_TRUE(test::waitUntil(
            [&] {
                pressRecordKey(input);
                return test::waitUntil([&] { return shownWindowSized(windows, app, countdown).has_value(); }, 1s);
            },
            sessionTimeout));
        EXPECT_FALSE(mainWindowShown(windows, app)) << "the main window is hidden for the recording";
        std::optional<QRect> panel;
        test::waitUntil(
            [&] {
                panel = shownWindowSized(windows, app, ui::RecordingHUD::panelSize);
                return panel.has_value();
            },
            sessionTimeout);
        EXPECT_FALSE(shownWindowSized(windows, app, countdown)) << "the countdown has gone";
        return panel;
    }

    // Something changing on the screen for about `span`, as a person at work makes it: the
    // recording then holds changes. The checks are on what the recording and its folder hold,
    // never on how many changes there were.
    void keepMoving(std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        for (std::uint32_t colour = 0x204080; std::chrono::steady_clock::now() < end; colour += 0x030507) {
            moving.fill(colour & 0xffffff);
            moving.sync();
            test::spin(50ms);
        }
    }
};

TEST_F(SessionProcess, TheKeyStartsARecordingAndStopClickedSavesItsFolder) {
    App app(home);
    launch(app);
    const auto panel = recordWithTheKey(app);
    ASSERT_TRUE(panel) << "no recording panel";
    keepMoving(1500ms);

    input.focus(moving.id()); // Stop works while another application has the focus
    const QPoint stop(panel->x() + static_cast<int>(ui::RecordingHUD::stopRight() - insideStop),
                      panel->y() + static_cast<int>(ui::RecordingHUD::capsule().center().y()));
    input.moveTo(stop.x(), stop.y());
    input.click(1);
    EXPECT_TRUE(test::waitUntil([&] { return !shownWindowSized(windows, app, ui::RecordingHUD::panelSize); }, sessionTimeout));
    EXPECT_TRUE(test::waitUntil([&] { return mainWindowShown(windows, app); }, sessionTimeout));
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const auto lines = recordLines(home);
            return !lines.empty() && lines.back() == "record: saved, opening the editor";
        },
        sessionTimeout));

    const auto made = folders(home);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(holdsWholeRecording(made[0]));
    EXPECT_EQ(media::Asset::open(made[0] / "recording.mp4").videoTracks().size(), 1u);
    const auto all = recordLines(home);
    EXPECT_EQ(std::count_if(all.begin(), all.end(), isRecorderNote), 2) << "the encoder and the pictures lost";
    const auto lines = sessionSteps(all);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "record: start (window none, camera false, mic false, sound true)");
    EXPECT_EQ(lines[1], "record: countdown done, folder " + made[0].filename().string());
    EXPECT_EQ(lines[2], "record: capturing");
    EXPECT_EQ(lines[3].rfind("record: stop after ", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4], "record: saved, opening the editor");
    EXPECT_TRUE(app.running());
}

// The key stops what it started; a quit in the middle of the next recording finishes it and keeps it.
TEST_F(SessionProcess, TheKeyStopsAndAQuitDuringARecordingKeepsIt) {
    App app(home);
    launch(app);
    ASSERT_TRUE(recordWithTheKey(app));
    keepMoving(1s);
    pressRecordKey(input);
    EXPECT_TRUE(test::waitUntil([&] { return mainWindowShown(windows, app); }, sessionTimeout));
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const auto made = folders(home);
            return made.size() == 1 && holdsWholeRecording(made[0]);
        },
        sessionTimeout));

    ASSERT_TRUE(recordWithTheKey(app));
    keepMoving(1500ms);
    app.signal(SIGTERM);
    EXPECT_EQ(app.finish(), 0) << app.output();
    const auto made = folders(home);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_TRUE(holdsWholeRecording(made[1]));
    EXPECT_EQ(media::Asset::open(made[1] / "recording.mp4").videoTracks().size(), 1u);
    const auto lines = sessionSteps(recordLines(home));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("record: stop for quit after ", 0), 0u) << lines.back();
    EXPECT_EQ(home.lastLogMessage(), "quit");
}

// The disk fills during a recording (a file-size limit put on the running application, which then
// fails its writes as on a full disk): the recording ends by itself and what was written stays.
TEST_F(SessionProcess, AFullDiskEndsTheRecordingAndKeepsWhatWasWritten) {
    // Past the limit a write fails instead of the process being killed.
    App app(home, {}, [] { signal(SIGXFSZ, SIG_IGN); });
    launch(app);
    ASSERT_TRUE(recordWithTheKey(app));
    keepMoving(1500ms);
    const auto folder = folders(home).at(0);
    // The file's header waits for its first fragment, which a starved encoder or writer may not
    // have made yet: the disk fills only once the file holds something to keep.
    const auto holdsAFragment = [&] {
        std::error_code error;
        const auto size = fs::file_size(folder / "recording.mp4", error);
        return !error && size > 0;
    };
    ASSERT_TRUE(test::waitUntil(
        [&] {
            keepMoving(100ms);
            return holdsAFragment();
        },
        sessionTimeout))
        << "nothing of the video was written";
    const auto written = fs::file_size(folder / "recording.mp4");
    // The log, the input and the activity files are small and still fit; the video does not.
    const rlimit limit{written + 64 * 1024, RLIM_INFINITY};
    ASSERT_EQ(prlimit(static_cast<pid_t>(app.pid()), RLIMIT_FSIZE, &limit, nullptr), 0);
    test::waitUntil(
        [&] {
            keepMoving(100ms);
            return !shownWindowSized(windows, app, ui::RecordingHUD::panelSize);
        },
        sessionTimeout);
    EXPECT_FALSE(shownWindowSized(windows, app, ui::RecordingHUD::panelSize)) << "the recording stopped by itself";
    EXPECT_TRUE(test::waitUntil([&] { return mainWindowShown(windows, app); }, sessionTimeout));
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const auto lines = recordLines(home);
            return !lines.empty() && lines.back() == "record: saved, opening the editor";
        },
        sessionTimeout));
    EXPECT_TRUE(holdsWholeRecording(folder));
    const auto asset = media::Asset::open(folder / "recording.mp4");
    media::VideoTrackReader reader(asset);
    int frames = 0;
    while (reader.next()) ++frames;
    EXPECT_GT(frames, 0);
    EXPECT_TRUE(app.running());
}

} // namespace
} // namespace vi
