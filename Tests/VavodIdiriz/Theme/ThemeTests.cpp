/*
 * Covers the theme's small pure helpers and its global state: clock text, the colour tokens of
 * each appearance, the words that map to appearances, the single change announcement with its
 * palette rebuild, the interface fonts against the system fallback, the logo grid, slider snapping
 * and spring settling. Tests that change the process-wide appearance either restore it or set it
 * first.
 */
#include "VavodIdiriz/DesignSystem/SliderField.h"
#include "VavodIdiriz/Theme/Clock.h"
#include "VavodIdiriz/Theme/LogoMark.h"
#include "VavodIdiriz/Theme/Motion.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vi::ui {
namespace {

// Seconds are truncated (59.9 shows 0:59), hours fold into minutes, and NaN and both infinities
// show 0:00. Huge times are capped: 1e30 shows 16666666666666:40, which is 16666666666666 × 60 +
// 40 = 1e15 seconds.
TEST(Clock, FormatsMinutesAndTwoDigitSecondsAndSurvivesNonsense) {
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double seconds;
        const char* shown;
    } cases[] = {
        {0, "0:00"},          {59.9, "0:59"},         {60, "1:00"},       {-3, "0:00"},
        {62 * 60 + 5.5, "62:05"}, {75 * 60, "75:00"}, {std::nan(""), "0:00"}, {infinity, "0:00"},
        {-infinity, "0:00"},  {1e30, "16666666666666:40"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clock(c.seconds).toStdString(), c.shown) << c.seconds;
    }
}

TEST(ThemeColors, ResolveToTheValueAndAlphaOfTheAppearanceInEffect) {
    // Kept so that the shared appearance can be put back at the end for later tests.
    const Appearance before = Theme::appearance();
    Theme::setAppearance(Appearance::Dark);
    // resolved() with no argument reads the appearance set just above; where rgb() is compared,
    // only the colour is pinned, not the alpha.
    EXPECT_EQ(Theme::ink.resolved(), QColor(0x07, 0x0A, 0x11));
    EXPECT_EQ(Theme::blue.resolved().rgb(), QColor(0x63, 0x66, 0xF1).rgb());
    EXPECT_NEAR(Theme::hover.resolved().alphaF(), 0.13, 1e-4);
    EXPECT_NEAR(Theme::line.resolved().alphaF(), 0.085, 1e-4);
    Theme::setAppearance(Appearance::Light);
    EXPECT_EQ(Theme::ink.resolved(), QColor(0xE9, 0xEE, 0xF7));
    EXPECT_EQ(Theme::text.resolved().rgb(), QColor(0x15, 0x20, 0x33).rgb());
    EXPECT_NEAR(Theme::hover.resolved().alphaF(), 0.1, 1e-4);
    // The hover grey is the same in both; only its alpha differs.
    EXPECT_EQ(Theme::hover.resolved(Appearance::Dark).rgb(), Theme::hover.resolved(Appearance::Light).rgb());
    EXPECT_EQ(Theme::accentFaint.resolved(Appearance::Light).rgb(), QColor(0x4F, 0x46, 0xE5).rgb());
    EXPECT_NEAR(Theme::accentFaint.resolved(Appearance::Light).alphaF(), 0.06, 1e-4);
    Theme::setAppearance(before);
}

TEST(ThemeColors, AnAppearanceThatIsNotDarkResolvesToLight) {
    EXPECT_EQ(bestMatch(u"dark"), Appearance::Dark);
    EXPECT_EQ(bestMatch(u"light"), Appearance::Light);
    EXPECT_EQ(bestMatch(u"high contrast"), Appearance::Light);
    EXPECT_EQ(bestMatch(u""), Appearance::Light);
    // The user's setting word: only "Light" is light, everything else (absent too) is dark.
    EXPECT_EQ(appearanceForSettingWord(u"Light"), Appearance::Light);
    EXPECT_EQ(appearanceForSettingWord(u"Dark"), Appearance::Dark);
    // The setting word is case-sensitive: lowercase "light" gives Dark.
    EXPECT_EQ(appearanceForSettingWord(u"light"), Appearance::Dark);
    EXPECT_EQ(appearanceForSettingWord(u""), Appearance::Dark);
}

TEST(ThemeColors, AChangeOfAppearanceIsAnnouncedOnceAndRebuildsThePalette) {
    // Starting from Dark makes the first Light a real change; the second Light changes nothing and
    // must not be announced again.
    Theme::setAppearance(Appearance::Dark);
    QSignalSpy spy(&Theme::instance(), &Theme::appearanceChanged);
    Theme::setAppearance(Appearance::Light);
    Theme::setAppearance(Appearance::Light);
    EXPECT_EQ(spy.count(), 1);
    // A default QPalette is the application's palette, so its window colour shows that the palette
    // was rebuilt with the new appearance's ink.
    EXPECT_EQ(QPalette().color(QPalette::Window), Theme::ink.resolved(Appearance::Light));
    Theme::setAppearance(Appearance::Dark);
    EXPECT_EQ(QPalette().color(QPalette::Window), Theme::ink.resolved(Appearance::Dark));
}

TEST(ThemeFonts, UseTheInterfaceFamiliesWhenReadyAndTheSystemFontsOtherwise) {
    const struct {
        bool mono;
        bool ready;
        double size;
        Weight weight;
    } cases[] = {
        {false, true, 13, Weight::Semibold}, {false, false, 13, Weight::Semibold},
        {true, true, 12.5, Weight::Semibold}, {true, false, 12.5, Weight::Medium},
        {false, true, 10.5, Weight::Bold},   {false, false, 11.5, Weight::Medium},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mono " << c.mono << " ready " << c.ready << " size " << c.size);
        // When ready is true, the bundled interface families are used; when it is false, the fonts
        // fall back to the system's general or fixed family.
        const QFont font = c.mono ? Theme::mono(c.size, c.weight, c.ready) : Theme::font(c.size, c.weight, c.ready);
        const QString expected = c.ready ? (c.mono ? QStringLiteral("JetBrains Mono") : QStringLiteral("Plus Jakarta Sans"))
                                         : QFontDatabase::systemFont(c.mono ? QFontDatabase::FixedFont
                                                                            : QFontDatabase::GeneralFont)
                                               .family();
        EXPECT_EQ(font.family(), expected);
        EXPECT_EQ(font.weight(), static_cast<int>(c.weight));
        // `size` device-independent pixels at the screen's font resolution, fractions kept.
        EXPECT_NEAR(QFontInfo(font).pixelSize(), std::round(c.size), 1.0);
        // The size is given in device-independent pixels, so points times the font DPI over 72
        // must give it back: at 96 DPI, 13 pixels are 9.75 points.
        EXPECT_NEAR(font.pointSizeF() * QFontMetricsF(font).fontDpi() / 72.0, c.size, 1e-6);
        if (c.mono) {
            EXPECT_TRUE(QFontInfo(font).fixedPitch());
        }
    }
}

TEST(ThemeFonts, TheRegisteredFamiliesAreTheOnesDrawn) {
    // QFontInfo reports the family actually matched, so this fails if the bundled families were
    // not registered and a fallback was drawn.
    EXPECT_EQ(QFontInfo(Theme::font(13, Weight::Semibold, true)).family(), QStringLiteral("Plus Jakarta Sans"));
    EXPECT_EQ(QFontInfo(Theme::mono(13, Weight::Semibold, true)).family(), QStringLiteral("JetBrains Mono"));
}

TEST(LogoMarkGeometry, ThirtySixPointsGiveCellsOfTenAndGapsOf288) {
    const LogoMark::Geometry g = LogoMark::geometry(36);
    EXPECT_DOUBLE_EQ(g.cell, 10);
    EXPECT_DOUBLE_EQ(g.gap, 2.88);
    EXPECT_DOUBLE_EQ(g.dotShadowRadius, 4.32);
    // The cells form a three-by-three grid in rows: cell 1 follows cell 0 across, cell 3 lies
    // below it, and cell 8 ends three cells and two gaps from cell 0's left edge.
    EXPECT_DOUBLE_EQ(g.cells[8].right() - g.cells[0].left(), 3 * 10 + 2 * 2.88);
    EXPECT_DOUBLE_EQ(g.cells[1].left() - g.cells[0].right(), 2.88);
    EXPECT_DOUBLE_EQ(g.cells[3].top() - g.cells[0].bottom(), 2.88);
}

TEST(SliderSnapping, PointerPositionsGiveSnappedValuesInsideTheRange) {
    const struct {
        double x, width, lower, upper, step, expected;
    } cases[] = {
        {25, 100, 0, 10, 1, 3},        // 2.5 rounds away from zero
        {24, 100, 0, 10, 1, 2},        // 2.4 snaps down
        {-50, 100, 0, 10, 1, 0},       // past the leading edge: the lower bound
        {150, 100, 0, 10, 1, 10},      // past the trailing edge: the upper bound
        {33, 100, 0, 10, 0, 3.3},      // no step: exact
        {33, 100, 0, 10, -1, 3.3},     // a negative step counts as none
        {50, 100, 0.5, 10.5, 1, 6},    // multiples counted from 0, not from the lower bound
        {0, 100, 0.5, 10.5, 1, 1},     // the lower bound itself snaps inside the range
        {100, 100, 0.3, 9.7, 2, 9.7},  // a multiple beyond the upper bound is clamped to it
        {0, 100, 0.3, 9.7, 2, 0.3},    // ...and below the lower bound too
        {50, 100, 4, 4, 1, 4},         // an empty range writes its lower bound
        {50, 0, 0, 10, 1, 10},         // a zero width counts as one
    };
    for (const auto& c : cases) {
        // valueAt maps x over width onto the range, snaps to multiples of step counted from 0,
        // then clamps into lower..upper: 50 of 100 in 0.5..10.5 is 5.5, which rounds to 6.
        EXPECT_NEAR(SliderField::valueAt(c.x, c.width, c.lower, c.upper, c.step), c.expected, 1e-9)
            << c.x << " of " << c.width << " in " << c.lower << "..." << c.upper << " step " << c.step;
    }
    // fillFraction is the value's share of the range, clamped to 0..1, and is 0 for an empty
    // range: 2.5 in 0..10 gives 0.25.
    EXPECT_EQ(SliderField::fillFraction(5, 4, 4), 0);
    EXPECT_EQ(SliderField::fillFraction(-1, 0, 10), 0);
    EXPECT_EQ(SliderField::fillFraction(11, 0, 10), 1);
    EXPECT_DOUBLE_EQ(SliderField::fillFraction(2.5, 0, 10), 0.25);
}

TEST(Springs, SettleAtTheirTarget) {
    // The spring's progress runs from 0 at time 0 to within 0.002 of 1 at its settle time, which
    // stays under half a second.
    EXPECT_NEAR(snappy.progress(snappy.settleSeconds()), 1.0, 0.002);
    EXPECT_NEAR(snappy.progress(0), 0.0, 1e-12);
    EXPECT_LT(snappy.settleSeconds(), 0.5);
}

} // namespace
} // namespace vi::ui
