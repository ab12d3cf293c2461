/*
 * Checks the pure rules behind choosing what to record and where to put its panel: which windows
 * are offered and in what order, when two window lists count as the same, how windows and displays
 * are named, which display survives a refresh, which screen holds a rectangle, where a panel
 * lands, and how short failure reasons become sentences. Each test feeds in plain values and
 * compares the result.
 */
#include "RecordCore/Session/PanelPlacement.h"
#include "RecordCore/Session/ErrorText.h"
#include "RecordCore/Session/Targets.h"

#include <gtest/gtest.h>

namespace vi {
namespace {

using capture::WindowInfo;

// Builds a window that is on screen, with bounds at the origin and a pid of 1000 plus its id;
// every other field keeps its default.
WindowInfo window(std::uint32_t id, std::string app, std::string title, int width = 800, int height = 600) {
    WindowInfo info;
    info.id = id;
    info.appName = std::move(app);
    info.title = std::move(title);
    info.bounds = {0, 0, width, height};
    info.onScreen = true;
    info.pid = 1000 + id;
    return info;
}

// Reduces a list to its ids, so a test compares both which windows came back and their order.
std::vector<std::uint32_t> ids(const std::vector<WindowInfo>& windows) {
    std::vector<std::uint32_t> result;
    for (const auto& w : windows) result.push_back(w.id);
    return result;
}

TEST(Targets, FilterKeepsOrdinaryWindowsOfOtherApplicationsLargeEnough) {
    constexpr std::uint32_t ownPid = 77;
    auto ours = window(1, "VavodIdiriz", "Main");
    ours.pid = ownPid;
    auto hidden = window(2, "Editor", "Hidden");
    hidden.onScreen = false;
    auto dock = window(3, "Panel", "Dock");
    dock.ordinaryType = false;
    auto popup = window(4, "Menu", "Popup");
    popup.overrideRedirect = true;
    // Only windows 8 and 9 are kept, and each of the others breaks one rule: own pid, off screen,
    // not ordinary, override-redirect, no application name, width 239 under 240, or height 159
    // under 160. Window 8, at exactly 240 by 160, shows that the limits include their bounds, and
    // window 9 shows that an empty title is kept.
    const std::vector<WindowInfo> all = {
        ours, hidden, dock, popup,
        window(5, "", "No class"),
        window(6, "Narrow", "", 239, 500),
        window(7, "Low", "", 500, 159),
        window(8, "Exact", "", 240, 160),
        window(9, "Untitled", ""),
    };
    EXPECT_EQ(ids(targets::recordableWindows(all, ownPid)), (std::vector<std::uint32_t>{8, 9}));
}

TEST(Targets, OrderIsByApplicationThenTitleByCodePointAndStable) {
    const std::vector<WindowInfo> all = {
        window(1, "apple", "b"),
        window(2, "Zed", "x"),
        window(3, "apple", ""),
        window(4, "apple", "b"),
        // "é" written decomposed sorts as the composed letter, after "z".
        window(5, "apple", "e\u0301"),
        window(6, "apple", "z"),
    };
    // Zed comes before apple because ordering is by code point, and uppercase Z is below lowercase
    // a. Within apple, the empty title comes first, then the two "b" windows with 1 before 4 in
    // input order, then z, and the decomposed é last.
    EXPECT_EQ(ids(targets::recordableWindows(all, 0)), (std::vector<std::uint32_t>{2, 3, 1, 4, 6, 5}));
}

TEST(Targets, WindowListsDifferByIdsOrTitles) {
    const std::vector<WindowInfo> a = {window(1, "A", "one"), window(2, "B", "two")};
    auto retitled = a;
    retitled[1].title = "three";
    auto moved = a;
    // Moving a window changes only its bounds, which are not compared; a new title or a new order
    // counts as a different list.
    moved[0].bounds.x = 50;
    EXPECT_TRUE(targets::sameWindows(a, moved));
    EXPECT_FALSE(targets::sameWindows(a, retitled));
    EXPECT_FALSE(targets::sameWindows(a, {a[1], a[0]}));
}

TEST(Targets, Names) {
    // A title of up to 46 characters stays whole, while at 47 it is cut to 45 and an ellipsis is
    // added. Characters are counted as the user sees them, so the accented cut keeps whole
    // letter-and-accent pairs.
    const std::string long46(46, 'x');
    const std::string long47(47, 'x');
    // 47 user-perceived characters, each two code points.
    std::string accented;
    for (int i = 0; i < 47; ++i) accented += "e\u0301";
    std::string accentedCut;
    for (int i = 0; i < 45; ++i) accentedCut += "e\u0301";
    struct Case {
        WindowInfo window;
        std::string expected;
    };
    // An empty title, or one equal to the application name, leaves just the application name; a
    // missing application name becomes "Window".
    const Case cases[] = {
        {window(1, "Editor", "notes.txt"), "Editor · notes.txt"},
        {window(1, "Editor", ""), "Editor"},
        {window(1, "Editor", "Editor"), "Editor"},
        {window(1, "", "Lonely"), "Window · Lonely"},
        {window(1, "A", long46), "A · " + long46},
        {window(1, "A", long47), "A · " + std::string(45, 'x') + "…"},
        {window(1, "A", accented), "A · " + accentedCut + "…"},
    };
    for (const auto& c : cases) EXPECT_EQ(targets::windowName(c.window), c.expected);

    EXPECT_EQ(targets::displayName({7, "DP-1", {}, true}), "DP-1");
    // A display with no name is called "Display" followed by its id.
    EXPECT_EQ(targets::displayName({7, "", {}, true}), "Display 7");
}

TEST(Targets, RefreshKeepsTheChosenDisplayElsePrimaryElseFirst) {
    // Display 2 is the primary. A chosen id that is still listed wins; a missing or absent choice
    // falls to the primary; with no primary the first display is used; and an empty list gives
    // nothing.
    const std::vector<capture::DisplayInfo> displays = {{1, "A", {}, false}, {2, "B", {}, true}};
    EXPECT_EQ(targets::keptDisplay(displays, 1u), 1u);
    EXPECT_EQ(targets::keptDisplay(displays, 9u), 2u);
    EXPECT_EQ(targets::keptDisplay(displays, std::nullopt), 2u);
    EXPECT_EQ(targets::keptDisplay({{1, "A", {}, false}}, 9u), 1u);
    EXPECT_EQ(targets::keptDisplay({}, 1u), std::nullopt);
}

TEST(Targets, ScreenForHoldsTheCentre) {
    // The screen holding the rectangle's centre wins, and a centre on no screen gives nothing even
    // if the rectangle overlaps one: the fourth rectangle's centre at y 1100 lies below the second
    // screen's 1024 rows.
    const std::vector<capture::PixelRect> screens = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    EXPECT_EQ(targets::screenFor({100, 100, 400, 300}, screens), 0u);
    EXPECT_EQ(targets::screenFor({1800, 100, 400, 300}, screens), 1u); // centre at x 2000
    EXPECT_EQ(targets::screenFor({1700, 100, 400, 300}, screens), 0u); // centre at x 1900
    EXPECT_EQ(targets::screenFor({1920, 1000, 100, 200}, screens), std::nullopt); // centre below the second
    EXPECT_EQ(targets::screenFor({0, 0, 10, 10}, {}), std::nullopt);
}

TEST(PanelPlacement, CentresAndRoundsHalvesAwayFromZero) {
    struct Case {
        QRectF available;
        QSizeF size;
        std::optional<double> top;
        std::optional<double> bottom;
        QPoint expected;
    };
    // Worked: the x origin is (1511 − 320) / 2 = 595.5, rounded to 596, and the bottom offset puts
    // y at 900 − 82 − 10 = 808. With no offsets, y is centred at (1080 − 240) / 2 = 420, and with
    // a top offset, y is the area's top 30 plus 12, giving 42.
    const Case cases[] = {
        {{0, 0, 1511, 900}, {320, 82}, std::nullopt, 10.0, {596, 808}},      // mid x 755.5: 595.5 → 596
        {{0, 0, 1920, 1080}, {240, 240}, std::nullopt, std::nullopt, {840, 420}},
        {{0, 30, 1920, 1050}, {320, 82}, 12.0, 10.0, {800, 42}},            // the top offset wins
        {{-1511, 0, 1511, 900}, {320, 82}, std::nullopt, 10.0, {-916, 808}}, // -915.5 → -916
    };
    for (const auto& c : cases) EXPECT_EQ(panelOrigin(c.available, c.size, c.top, c.bottom), c.expected);
}

TEST(ErrorText, ReasonsBecomeSentences) {
    // Known short reasons map to fixed sentences. The text "the window was closed" comes back
    // capitalised with a full stop, while a text that already starts with a capital is returned
    // unchanged.
    EXPECT_EQ(readableError("no camera"), "no camera is connected");
    EXPECT_EQ(readableError("camera busy"), "the camera is in use by another program");
    EXPECT_EQ(readableError("camera output"), "the camera offers no picture format we can record");
    EXPECT_EQ(readableError("the window was closed"), "The window was closed.");
    EXPECT_EQ(readableError("Could not write the video: No space left on device"),
              "Could not write the video: No space left on device");
}

} // namespace
} // namespace vi
