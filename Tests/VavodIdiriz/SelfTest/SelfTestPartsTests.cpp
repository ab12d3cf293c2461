// The self-test's choices of what to record, its report's texts and its checks of plain faults.
#include "VavodIdiriz/SelfTest/Checks.h"
#include "VavodIdiriz/SelfTest/Report.h"
#include "VavodIdiriz/SelfTest/Targets.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vi::app::SelfTest {
namespace {

// Builds an on-screen window at the origin with the given size; every other field keeps
// WindowInfo's defaults, which the qualifying cases below rely on.
capture::WindowInfo window(std::uint32_t id, int width, int height, std::string app = "App") {
    capture::WindowInfo info;
    info.id = id;
    info.appName = std::move(app);
    info.bounds = {0, 0, width, height};
    info.onScreen = true;
    return info;
}

// Reduces largestWindow's result to an id, so each case compares plain optionals, with nullopt
// when no window qualifies.
std::optional<std::uint32_t> chosen(const std::vector<capture::WindowInfo>& windows) {
    const auto window = largestWindow(windows);
    return window ? std::optional<std::uint32_t>(window->id) : std::nullopt;
}

// Each of hidden, dock, palette and narrow is the size of a winner but breaks exactly one rule, so
// each rejection is tested on its own. Narrow is one pixel under narrowestWindow.
TEST(SelfTestTargets, TheLargestRecordableWindowWinsAndTheFirstOfEquals) {
    auto hidden = window(1, 1800, 1000);
    hidden.onScreen = false;
    auto dock = window(2, 1800, 1000);
    dock.ordinaryType = false;
    auto palette = window(3, 1800, 1000);
    palette.keptAbove = true;
    const auto narrow = window(4, narrowestWindow - 1, 1000);
    struct Case {
        const char* name;
        std::vector<capture::WindowInfo> windows;
        std::optional<std::uint32_t> expected;
    };
    // Area, not width, decides: 1000x200 is 200000 against 500x500's 250000, so 7 wins. 400x300,
    // 300x400 and 600x200 are all 120000, and the first listed, 8, is kept.
    const Case cases[] = {
        {"none", {}, std::nullopt},
        {"only windows that do not qualify", {hidden, dock, palette, narrow}, std::nullopt},
        {"larger ones that do not qualify are passed over", {hidden, dock, window(5, 600, 400), palette}, 5},
        {"the largest by area, not by width", {window(6, 1000, 200), window(7, 500, 500)}, 7},
        {"the first of equal areas", {window(8, 400, 300), window(9, 300, 400), window(10, 600, 200)}, 8},
        {"exactly the narrowest width qualifies", {window(11, narrowestWindow, 10)}, 11},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chosen(c.windows), c.expected) << c.name;
    }
}

// The primary display wins wherever it sits in the list. displaysLine gives each display's id and
// size but not its origin, so right's x of 1280 does not appear.
TEST(SelfTestTargets, ThePrimaryDisplayIsRecordedElseTheFirst) {
    const capture::DisplayInfo left{10, "DP-1", {0, 0, 1280, 1024}, false};
    const capture::DisplayInfo right{20, "DP-2", {1280, 0, 1920, 1080}, true};
    EXPECT_EQ(mainDisplay({left, right})->id, 20U);
    EXPECT_EQ(mainDisplay({left})->id, 10U);
    EXPECT_FALSE(mainDisplay({}));
    EXPECT_EQ(displaysLine({left, right}), R"(displays: ["10 1280x1024", "20 1920x1080"])");
    EXPECT_EQ(displaysLine({}), "displays: []");
}

// listText quotes each item and escapes its quotes and backslashes. An empty owner name shows as
// "?", and the title ends with a zero UTC offset.
TEST(SelfTestReport, ListsQuoteTheirItemsAndWindowsNameTheirOwner) {
    EXPECT_EQ(listText({}), "[]");
    EXPECT_EQ(listText({"Microphone", R"(Say "hi" \ there)"}), R"(["Microphone", "Say \"hi\" \\ there"])");
    EXPECT_EQ(windowLine(window(1, 900, 600, "Editor")), "window: Editor 900x600");
    EXPECT_EQ(windowLine(window(1, 900, 600, "")), "window: ? 900x600");
    EXPECT_TRUE(titleLine().starts_with("Vavod Idiriz self-test "));
    EXPECT_TRUE(titleLine().ends_with(" +0000"));
}

// Each check returns nullopt when the result passes and a sentence giving the reason otherwise.
TEST(SelfTestChecks, PlainlyWrongResultsGiveTheirReason) {
    using Unrecorded = std::vector<ScreenRecorder::UnrecordedInput>;
    using Lost = std::vector<ScreenRecorder::LostInput>;
    struct Case {
        const char* name;
        std::optional<std::string> fault;
        std::optional<std::string> expected;
    };
    // The bounds are inclusive: 120 samples in 4.0 s and exactly 3 s pass. A NaN length fails.
    // 1.25 s prints as 1.2, with one decimal. 6.19 s at 60 fps is 371.4, so 371 frames are due,
    // and both 370 and 372 fail.
    const Case cases[] = {
        {"tracks as set up", Checks::soundTracks(2, 2, {}, {}), std::nullopt},
        {"a track missing", Checks::soundTracks(1, 2, {}, {}), "the recording has 1 sound track where 2 were set up"},
        {"an input never heard", Checks::soundTracks(1, 1, Unrecorded{{"System sound", "Connection refused"}}, {}),
         "System sound was not recorded: Connection refused"},
        {"an input lost midway", Checks::soundTracks(2, 2, {}, Lost{{"Microphone", 1.25}}),
         "Microphone stopped 1.2 s into the recording"},
        {"pointer at half the rate", Checks::pointerSamples(120, 4.0), std::nullopt},
        {"pointer starved", Checks::pointerSamples(119, 4.0), "119 pointer samples in 4.0 s, fewer than 120"},
        {"a recording of 3 s", Checks::recordingLength(3.0), std::nullopt},
        {"a recording too short", Checks::recordingLength(2.5), "the recording lasts only 2.50 s, under 3 s"},
        {"a recording of no length", Checks::recordingLength(std::nan("")), "the recording lasts only nan s, under 3 s"},
        {"activity found", Checks::activity(1), std::nullopt},
        {"no activity", Checks::activity(0), "the analysis found no activity sample in the recording"},
        {"every frame exported", Checks::exportedFrames(371, 6.19, 60), std::nullopt},
        {"a frame short", Checks::exportedFrames(370, 6.19, 60), "the export wrote 370 frames where 371 were due"},
        {"a frame too many", Checks::exportedFrames(372, 6.19, 60), "the export wrote 372 frames where 371 were due"},
    };
    // The case name goes with a failure, so the failing case can be found.
    for (const Case& c : cases) {
        EXPECT_EQ(c.fault, c.expected) << c.name;
    }
}

} // namespace
} // namespace vi::app::SelfTest
