// The live preview on the test X server: what it leaves out, when it grabs again, and the sizes it
// makes its pictures at.
#include "RecordCore/Session/LivePreview.h"

#include "Platform/Capture/XConnection.h"
#include "Support/X11TestWindow.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include <unistd.h>

namespace vi {
namespace {

using namespace std::chrono_literals;
using capture::ScreenSource;
using test::X11TestWindow;

constexpr std::uint32_t green = 0x20c040;
constexpr std::uint32_t red = 0xe02020;
constexpr std::uint32_t blue = 0x2040e0;
constexpr std::uint32_t cyan = 0x20c0c0;
constexpr std::uint32_t magenta = 0xc020a0;
// Long enough for the X server's report of a change to reach the preview's connection, which
// reads what reached it before each picture. The server writes its reports to the clients that
// watch as it draws, and flushes them no later than the answer to the sync that follows the
// drawing, so they are there already when the sync returns; nothing of the preview marks having
// them, so this is waited on top, for a server that flushes one client after another.
constexpr auto reportDelay = 150ms;
// How long a change may take to show: each try grabs and composes, which the thread checker
// makes slow on two busy cores.
constexpr auto changeShows = 30s;

capture::PixelRect wholeScreen() {
    capture::XConnection x;
    return {0, 0, x.screen()->width_in_pixels, x.screen()->height_in_pixels};
}

QImage take(LivePreview& preview, const ScreenSource& source, QSize size) {
    std::promise<QImage> made;
    auto picture = made.get_future();
    preview.capture(source, size, [&](QImage image) { made.set_value(std::move(image)); });
    return picture.get();
}

// The picture's middle: the middle of the display or window, framed on the canvas.
std::uint32_t middleOf(const QImage& picture) { return picture.pixel(picture.width() / 2, picture.height() / 2) & 0xffffff; }

// The home screen redraws itself all the time (the backdrop's steps, a scrolled list): none of
// that may cost a grab, and only a change of what is recorded makes a new picture.
TEST(LivePreview, OurWindowsStayOutAndOnlyAChangeBeneathThemMakesANewPicture) {
    const auto ownPid = static_cast<std::uint32_t>(getpid());
    X11TestWindow canvas({{0, 0, 1920, 1080}, green, "Canvas", "Canvas", 0, true});
    X11TestWindow ours({{760, 440, 400, 200}, red, "Home", "Us", ownPid});
    ours.raise();
    ours.sync();
    const auto source = ScreenSource::display(wholeScreen(), {ownPid});
    LivePreview preview;

    const QImage first = take(preview, source, {480, 270});
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(480, 270));
    EXPECT_EQ(middleOf(first), green) << std::hex << middleOf(first);

    // Our window drawing: the same picture, not a new grab of a screen that looks the same.
    ours.fill(blue);
    ours.sync();
    std::this_thread::sleep_for(reportDelay);
    EXPECT_EQ(take(preview, source, {480, 270}).cacheKey(), first.cacheKey());
    std::this_thread::sleep_for(reportDelay);
    EXPECT_EQ(take(preview, source, {480, 270}).cacheKey(), first.cacheKey());

    // A stage of another size gets a picture of its size from the same grab.
    const QImage smaller = take(preview, source, {320, 180});
    EXPECT_EQ(smaller.size(), QSize(320, 180));
    EXPECT_EQ(middleOf(smaller), green) << std::hex << middleOf(smaller);
    EXPECT_EQ(take(preview, source, {}).size(), QSize(LivePreview::canvasWidth, LivePreview::canvasHeight));

    // What is beneath our window changing is a change of the recording.
    canvas.fill(cyan);
    canvas.sync();
    QImage changed;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            changed = take(preview, source, {320, 180});
            return middleOf(changed) == cyan;
        },
        changeShows))
        << std::hex << middleOf(changed);
}

// The grabber is kept only for the source it was made for.
TEST(LivePreview, AnotherSourceOrARestartGetsAPictureOfItsOwn) {
    X11TestWindow canvas({{0, 0, 1920, 1080}, green, "Canvas", "Canvas", 0, true});
    X11TestWindow sketch({{100, 100, 400, 300}, magenta, "Sketch", "Sketch"});
    sketch.sync();
    const auto display = ScreenSource::display(wholeScreen());
    const auto window = ScreenSource::ofWindow(sketch.id());
    LivePreview preview;

    struct Step {
        const char* what;
        const ScreenSource& source;
        std::uint32_t middle;
        bool releasedBefore;
    };
    const Step steps[] = {{"the window", window, magenta, false},
                          {"then the display", display, green, false},
                          {"the window again", window, magenta, false},
                          {"the window after a release", window, magenta, true},
                          {"the display after a release", display, green, true}};
    for (const Step& step : steps) {
        if (step.releasedBefore) preview.release();
        const QImage picture = take(preview, step.source, {480, 270});
        ASSERT_FALSE(picture.isNull()) << step.what;
        EXPECT_EQ(middleOf(picture), step.middle) << step.what << ": " << std::hex << middleOf(picture);
    }

    sketch.destroy();
    EXPECT_TRUE(take(preview, window, {480, 270}).isNull()) << "a closed window has no picture";
    EXPECT_EQ(middleOf(take(preview, display, {480, 270})), green);
}

} // namespace
} // namespace vi
