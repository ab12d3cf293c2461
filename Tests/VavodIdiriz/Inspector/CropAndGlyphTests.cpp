// The crop editor's geometry and the pointer glyphs, without a panel.
#include "VavodIdiriz/Inspector/Panels/CropGeometry.h"
#include "VavodIdiriz/Inspector/Panels/CropEditor.h"
#include "VavodIdiriz/Inspector/Panels/CursorGlyph.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace vi::ui {
namespace {

using namespace cropGeometry;

void expectRect(const NRect& actual, const NRect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-12);
    EXPECT_NEAR(actual.y, expected.y, 1e-12);
    EXPECT_NEAR(actual.w, expected.w, 1e-12);
    EXPECT_NEAR(actual.h, expected.h, 1e-12);
}

// moved() shifts the rectangle and clamps its position to stay within 0..1, never changing its
// size. For example, x = 0.2 moved by 5 stops at 1 − 0.4 = 0.6, and y = 0.1 moved by 0.9 stops at
// 1 − 0.6 = 0.4. The full frame has nowhere to go.
TEST(CropGeometry, AMoveKeepsTheSizeAndStopsAtTheFramesEdges) {
    struct Case {
        const char* what;
        NRect start;
        double dx, dy;
        NRect expected;
    };
    const Case cases[] = {
        {"inside", {0.2, 0.2, 0.4, 0.4}, 0.1, -0.05, {0.3, 0.15, 0.4, 0.4}},
        {"as far right as it goes", {0.2, 0.1, 0.4, 0.5}, 5, 0, {0.6, 0.1, 0.4, 0.5}},
        {"past the top-left", {0.2, 0.3, 0.4, 0.5}, -1, -1, {0, 0, 0.4, 0.5}},
        {"past the bottom", {0.1, 0.1, 0.3, 0.6}, 0, 0.9, {0.1, 0.4, 0.3, 0.6}},
        {"the whole frame stays whole", NRect::full(), 0.3, -0.2, NRect::full()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRect(moved(c.start, c.dx, c.dy), c.expected);
    }
}

// Handles 0 to 3 are top-left, top-right, bottom-left and bottom-right; the dragged corner stays
// in the frame and at least 0.15 from the fixed one. Dragging top-left onto the far corner: the
// fixed corner is at 0.7, so x = 0.7 − 0.15 = 0.55. A result wider and taller than 0.995 is no
// crop: a right edge of 0.904 + 0.5 clamps to 1, giving w = 0.996 and so nullopt. Exactly 0.995,
// or only one side over, keeps the rectangle.
TEST(CropGeometry, AResizeMovesOneCornerAndStopsAtTheEdgesAndTheSmallestSide) {
    struct Case {
        const char* what;
        NRect start;
        int handle;
        double dx, dy;
        std::optional<NRect> expected;
    };
    const NRect middle{0.2, 0.2, 0.5, 0.5};
    const Case cases[] = {
        {"top-left inwards", middle, 0, 0.1, 0.05, NRect{0.3, 0.25, 0.4, 0.45}},
        {"top-left past the frame", middle, 0, -0.5, -0.5, NRect{0, 0, 0.7, 0.7}},
        {"top-left onto the opposite corner", middle, 0, 0.9, 0.9, NRect{0.55, 0.55, 0.15, 0.15}},
        {"top-right", middle, 1, 0.1, -0.1, NRect{0.2, 0.1, 0.6, 0.6}},
        {"top-right across to the left", middle, 1, -0.9, 0, NRect{0.2, 0.2, 0.15, 0.5}},
        {"bottom-left", middle, 2, -0.1, 0.1, NRect{0.1, 0.2, 0.6, 0.6}},
        {"bottom-right past the frame", middle, 3, 1, 1, NRect{0.2, 0.2, 0.8, 0.8}},
        {"bottom-right up past the top", middle, 3, 0, -2, NRect{0.2, 0.2, 0.5, 0.15}},
        {"wider and taller than 0.995 is no crop", {0.004, 0.004, 0.9, 0.9}, 3, 0.5, 0.5, std::nullopt},
        {"the whole frame, shrunk a little, is kept", NRect::full(), 3, -0.01, 0, NRect{0, 0, 0.99, 1}},
        {"0.995 exactly across keeps the rectangle", {0.005, 0, 0.5, 1}, 3, 0.6, 0, NRect{0.005, 0, 0.995, 1}},
        {"0.995 exactly down keeps the rectangle", NRect::full(), 0, 0, 0.005, NRect{0, 0.005, 1, 0.995}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = resized(c.start, c.handle, c.dx, c.dy);
        ASSERT_EQ(result.has_value(), c.expected.has_value());
        if (result) expectRect(*result, *c.expected);
    }
}

// The still sits at half the duration, capped at two seconds: 3 gives 1.5, while 4 and 600 give 2.
// Zero and NaN durations give 0.
TEST(CropEditor, TheStillShowsTheMiddleOfShortRecordingsAndTwoSecondsInOfLongerOnes) {
    EXPECT_DOUBLE_EQ(CropEditor::stillTime(3), 1.5);
    EXPECT_DOUBLE_EQ(CropEditor::stillTime(4), 2.0);
    EXPECT_DOUBLE_EQ(CropEditor::stillTime(600), 2.0);
    EXPECT_DOUBLE_EQ(CropEditor::stillTime(0), 0.0);
    EXPECT_DOUBLE_EQ(CropEditor::stillTime(std::numeric_limits<double>::quiet_NaN()), 0.0);
}

// What a pixel of a glyph shows.
enum class Ink { clear, dark, white, other };

// Scales the point by the device ratio and truncates it to a pixel, then sorts by thresholds.
// Alpha below 30 is clear. Alpha above 225 with every channel below 40 is dark, and with every
// channel above 225 is white. Anything else, such as a blended edge, is other.
Ink inkAt(const QImage& image, QPointF point, double ratio) {
    const QColor c = image.pixelColor(static_cast<int>(point.x() * ratio), static_cast<int>(point.y() * ratio));
    if (c.alpha() < 30) return Ink::clear;
    if (c.alpha() > 225 && c.red() < 40 && c.green() < 40 && c.blue() < 40) return Ink::dark;
    if (c.alpha() > 225 && c.red() > 225 && c.green() > 225 && c.blue() > 225) return Ink::white;
    return Ink::other;
}

// Each style drawn into the tiles' 26 x 26 box (at four device pixels a point, so a probe
// lands clear of antialiased edges) and probed just inside the arrow's tip at (7.28, 2.08), well
// inside the arrow, just outside its left edge and on the dot's ring.
TEST(CursorGlyph, EachStyleHasItsFillAndEdgeWhereTheArrowLies) {
    constexpr double ratio = 4;
    const QPointF tip(7.6, 2.9);
    const QPointF inside(11.18, 13.78);
    const QPointF leftOfEdge(6.38, 12.08);
    const QPointF onRing(13, 7.8);
    struct Case {
        const char* style;
        Ink tip, fill, edge;
        std::optional<Ink> ring;
    };
    // An unknown style name is expected to draw like 'arrow'; only 'dot' has a ring to probe.
    const Case cases[] = {
        {"arrow", Ink::dark, Ink::dark, Ink::white, std::nullopt},
        {"light", Ink::white, Ink::white, Ink::dark, std::nullopt},
        {"outline", Ink::white, Ink::clear, Ink::dark, std::nullopt},
        {"dot", Ink::clear, Ink::dark, Ink::clear, Ink::white},
        {"no such style", Ink::dark, Ink::dark, Ink::white, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // Filled transparent first, so any pixel the glyph leaves alone reads as clear.
        QImage image(CursorGlyph::side * ratio, CursorGlyph::side * ratio, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The painter lives in its own block, so painting has ended before the pixels are
            // read.
            QPainter painter(&image);
            painter.scale(ratio, ratio);
            CursorGlyph::paint(painter, QString::fromLatin1(c.style), QSizeF(CursorGlyph::side, CursorGlyph::side));
        }
        EXPECT_EQ(inkAt(image, tip, ratio), c.tip);
        EXPECT_EQ(inkAt(image, inside, ratio), c.fill);
        EXPECT_EQ(inkAt(image, leftOfEdge, ratio), c.edge);
        if (c.ring) {
            EXPECT_EQ(inkAt(image, onRing, ratio), *c.ring);
        }
    }
}

} // namespace
} // namespace vi::ui
