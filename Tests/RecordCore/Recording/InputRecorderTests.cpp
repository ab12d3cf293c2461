#include "Platform/Capture/Displays.h"
#include "Platform/Capture/HostClock.h"
#include "Platform/Capture/Windows.h"
#include "Platform/Capture/XConnection.h"
#include "RecordCore/Recording/InputRecorder.h"
#include "Support/FakeInput.h"
#include "Support/RecordKeyPress.h"
#include "Support/SchedulingProbe.h"
#include "Support/X11TestWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace vi;
using namespace std::chrono_literals;
using capture::PixelRect;

namespace {

// Far beyond what the sampler and the input monitor take to catch up on a busy machine; a bound
// only turns a log that never does into a failure.
constexpr auto patience = 30s;
// The least time the pointer rests before and after a press, as a person's hand does.
constexpr auto restAtLeast = 50ms;

// Waits until the log holds `count` more samples than now. The first sample after the call may
// have asked where the pointer is before it, so a sample of what the desktop shows now takes two.
bool sampled(const InputRecorder& recorder, std::size_t count = 2) {
    const auto until = std::chrono::steady_clock::now() + restAtLeast;
    const std::size_t from = recorder.progress().samples;
    return vi::test::waitUntil(
        [&] { return recorder.progress().samples >= from + count && std::chrono::steady_clock::now() >= until; },
        patience);
}

// Waits until `count` presses have been reported to the log, placed or not.
bool reported(const InputRecorder& recorder, std::size_t count) {
    return vi::test::waitUntil([&] { return recorder.progress().presses >= count; }, patience);
}

} // namespace

TEST(InputRecorder, NormalisesToTheRegionWithTheOriginTopLeft) {
    struct Case {
        double x, y;
        PixelRect area;
        double nx, ny;
    };
    const Case cases[] = {
        {0, 0, {0, 0, 1440, 900}, 0, 0},
        {1440, 900, {0, 0, 1440, 900}, 1, 1},
        {720, 450, {0, 0, 1440, 900}, 0.5, 0.5},
        {500, 350, {100, 50, 800, 600}, 0.5, 0.5}, // a window's bounds
        {1920 + 10, 20, {1920, 0, 1280, 1024}, 10.0 / 1280, 20.0 / 1024}, // a second monitor
        {500, 350, {}, -1, -1},                     // bounds unknown: outside
    };
    for (const auto& c : cases) {
        const auto point = InputRecorder::normalized(c.x, c.y, c.area);
        EXPECT_DOUBLE_EQ(point.x, c.nx) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(point.y, c.ny) << c.x << "," << c.y;
    }
}

TEST(InputRecorder, AWindowRegionFollowsTheWindowAndKeepsKeysOutsideIt) {
    vi::test::X11TestWindow window({{200, 100, 400, 300}, 0x224466, "Target", "Target", 7100, true});
    capture::XConnection x;
    InputRecorder recorder(InputRecorder::Region::window(window.id()));
    const double origin = capture::HostClock::now();
    recorder.start();
    vi::test::FakeInput input;
    // A press is placed where the pointer was seen closest to it: by a sample, or where it was when
    // the press's report was handled. So the pointer rests where a press is made until the log
    // holds a sample of it there from before the press, the press's report, and a sample from
    // after it: whatever the threads' turns, every sighting closer to the press is then there.
    input.moveTo(400, 250); // the window's centre
    ASSERT_TRUE(sampled(recorder));
    input.click(1);
    ASSERT_TRUE(reported(recorder, 1));
    ASSERT_TRUE(sampled(recorder));
    window.moveTo(800, 500);
    // The bounds are read again every few samples: the region follows the window after the next.
    ASSERT_TRUE(sampled(recorder, InputRecorder::boundsRefreshTicks + 2));
    input.moveTo(1000, 650); // the centre again, after the move
    ASSERT_TRUE(sampled(recorder));
    input.click(3);
    ASSERT_TRUE(reported(recorder, 2));
    ASSERT_TRUE(sampled(recorder));
    input.moveTo(10, 10); // outside: clicks are not logged, keys are
    ASSERT_TRUE(sampled(recorder));
    input.click(1);
    input.key(vi::test::FakeInput::someKey);
    ASSERT_TRUE(reported(recorder, 4));
    ASSERT_TRUE(sampled(recorder));
    // Scrolls closer than a tenth of a second apart count once.
    input.moveTo(1000, 650);
    ASSERT_TRUE(sampled(recorder));
    input.scroll(4, 3);
    ASSERT_TRUE(reported(recorder, 7));
    ASSERT_TRUE(sampled(recorder));
    const auto log = recorder.stop(origin);

    using Kind = InputLog::Event::Kind;
    ASSERT_EQ(log.events().size(), 4u);
    EXPECT_EQ(log.events()[0].kind, Kind::click);
    EXPECT_NEAR(*log.events()[0].x, 0.5, 0.01);
    EXPECT_NEAR(*log.events()[0].y, 0.5, 0.01);
    EXPECT_EQ(log.events()[1].kind, Kind::rightClick);
    EXPECT_NEAR(*log.events()[1].x, 0.5, 0.01);
    EXPECT_NEAR(*log.events()[1].y, 0.5, 0.01);
    EXPECT_EQ(log.events()[2].kind, Kind::key);
    EXPECT_FALSE(log.events()[2].x);
    EXPECT_EQ(log.events()[3].kind, Kind::scroll);
    ASSERT_FALSE(log.cursor().empty());
    EXPECT_NEAR(log.cursor().back().x, 0.5, 0.01);
    EXPECT_GE(log.cursor().front().t, 0.0);
}

// The global key that stops a recording is the application's control, not the user's work: neither
// its key nor the modifiers pressed for it are logged, while the same keys used otherwise are.
TEST(InputRecorder, TheGlobalKeyIsNotLoggedAsTyping) {
    vi::test::X11TestWindow window({{200, 100, 400, 300}, 0x446622, "Terminal", "Terminal", 7101, true});
    capture::XConnection x;
    InputRecorder recorder(InputRecorder::Region::display(capture::listDisplays(x).front().id));
    const double origin = capture::HostClock::now();
    recorder.start();
    vi::test::FakeInput input;
    input.focus(window.id());
    const auto control = input.keycodeOf(vi::test::controlKeysym);
    const auto alt = input.keycodeOf(vi::test::altKeysym);
    const auto r = input.keycodeOf(vi::test::rKeysym);
    input.press(control); // Ctrl+A: two presses
    input.key(vi::test::FakeInput::someKey);
    input.release(control);
    input.key(r);         // r alone: one
    input.press(alt);     // Alt alone: one
    input.release(alt);
    input.press(control); // Ctrl+R (not the global key): two
    input.key(r);
    input.release(control);
    vi::test::pressRecordKey(input); // none
    // A click after them all: reported in the order of the presses, so any key of the global
    // key that was wrongly reported has been too once the seventh report is the click.
    input.click(1);
    ASSERT_TRUE(reported(recorder, 7));
    const auto log = recorder.stop(origin);
    const auto keys = std::ranges::count_if(log.events(), [](const auto& e) { return e.kind == InputLog::Event::Kind::key; });
    EXPECT_EQ(keys, 6);
    ASSERT_FALSE(log.events().empty());
    EXPECT_EQ(log.events().back().kind, InputLog::Event::Kind::click);
    EXPECT_TRUE(std::ranges::is_sorted(log.events(), {}, [](const auto& e) { return e.t; }));
}

TEST(InputRecorder, StopWithoutStartGivesAnEmptyLogAndDropsWhatCameBeforeTheOrigin) {
    capture::XConnection x;
    const auto display = capture::listDisplays(x).front();
    {
        InputRecorder recorder(InputRecorder::Region::display(display.id));
        const auto log = recorder.stop(0);
        EXPECT_TRUE(log.cursor().empty());
        EXPECT_TRUE(log.events().empty());
        EXPECT_EQ(log.cursorInVideo, std::optional<bool>(false));
        EXPECT_TRUE(log.keysTracked.has_value());
        EXPECT_FALSE(log.cameraOffset);
    }
    InputRecorder recorder(InputRecorder::Region::display(display.id));
    test::SchedulingProbe probe;
    recorder.start();
    // Samples before the origin, for the log to leave out, and a stretch of them after it (how
    // long a stretch is not checked: the log is judged by its own gaps).
    ASSERT_TRUE(sampled(recorder));
    std::this_thread::sleep_for(200ms);
    const double origin = capture::HostClock::now();
    ASSERT_TRUE(sampled(recorder));
    std::this_thread::sleep_for(200ms);
    const double stopping = capture::HostClock::now();
    const auto log = recorder.stop(origin);
    const auto& cursor = log.cursor();
    ASSERT_GE(cursor.size(), 2u);
    // Nothing from before the origin, and the samples after it are all there: the first comes
    // within a period of the origin, plus however long the machine kept the sampler from waking
    // (the probe's longest wait, or a longer one between two samples of the log itself). The log
    // ends with a sample at the stop.
    double longestGap = 0;
    for (std::size_t i = 1; i < cursor.size(); ++i) longestGap = std::max(longestGap, cursor[i].t - cursor[i - 1].t);
    const double period = 1.0 / InputRecorder::samplesPerSecond;
    EXPECT_GE(cursor.front().t, 0.0);
    EXPECT_LE(cursor.front().t, std::max(longestGap, period + probe.longestLateness()))
        << "longest gap " << longestGap << ", longest lateness " << probe.longestLateness();
    EXPECT_GE(cursor.back().t, stopping - origin);
}
