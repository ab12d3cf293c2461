/*
 * Checks how a Look is built from a Project and how colours travel as text: Look::rgb parses six
 * hex digits, colorText writes them back, and the Look constructor chooses between a cached
 * wallpaper preset, the user's own image, a solid colour and a named backdrop preset. The cache
 * tests point XDG_DATA_HOME at a temporary folder in SetUp and restore it in TearDown, so
 * Wallpapers::folder() resolves inside the test's own directory. isLight is checked against preset
 * names and against a weighted-luma threshold for solid colours.
 */
#include "RecordCore/Look/ColorText.h"
#include "RecordCore/Look/Look.h"
#include "RecordCore/Documents/Project.h"
#include "RecordCore/Look/Wallpapers.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>

namespace vi {
namespace {

// Leading and trailing '#' marks and lowercase digits are all accepted, and each text gives the
// bytes 11, 15, 24 over 255.
TEST(Look, HexColoursFollowTheParserRule) {
    const ColorTriple ink{11 / 255.0, 15 / 255.0, 24 / 255.0};
    for (const char* text : {"#0B0F18", "0B0F18", "##0B0F18#", "0b0f18"}) {
        EXPECT_EQ(Look::rgb(text), ink) << text;
    }
    EXPECT_EQ(Look::rgb("#FFFFFF"), (ColorTriple{1, 1, 1}));
    // A sign counts among the six characters; a negative value shows its two's-complement bytes.
    EXPECT_EQ(Look::rgb("+0B0F1"), (ColorTriple{0, 0xB0 / 255.0, 0xF1 / 255.0}));
    // Minus one has the low three bytes FF FF FF, so it reads as white.
    EXPECT_EQ(Look::rgb("-00001"), (ColorTriple{1, 1, 1}));
    // -0xFFFFF is 0x1000000 - 0xFFFFF = 0xF00001 in 24 bits, giving the bytes F0, 00, 01.
    EXPECT_EQ(Look::rgb("-FFFFF"), (ColorTriple{0xF0 / 255.0, 0, 1 / 255.0}));
    // Rejected: five or eight digits, a non-hex digit, an inner '#', a trailing sign, two signs,
    // nothing, marks alone and a leading space.
    for (const char* bad : {"#0B0F1", "#0B0F18AA", "#0G0F18", "#0B#F18", "0B0F1+", "+-0B0F", "", "#", "######",
                            " 0B0F18", "0B0F1\xC3\xA9"}) {
        EXPECT_FALSE(Look::rgb(bad)) << bad;
    }
}

// Each channel is multiplied by 255 and truncated, then held to 0..255: 0.004 × 255 = 1.02 gives
// 01 while 0.0039 × 255 = 0.99 gives 00, and NaN lands on 00.
TEST(ColorText, CutsContinuousChannelsTowardZeroAndHoldsTheEnds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double red, green, blue;
        const char* text;
    };
    for (const Case& c : std::initializer_list<Case>{
             {0.999, 1.0, 0.0, "#FEFF00"},
             {0.5, 0.5, 0.5, "#7F7F7F"},   // cut, not rounded
             {1e-9, 0.0039, 0.00392156, "#000000"}, // each × 255 is still below one
             {0.004, 0.00393, 0.0, "#010100"},
             {-0.2, 1.5, 1e300, "#00FFFF"},
             {nan, inf, -inf, "#00FF00"},
         }) {
        EXPECT_EQ(colorText(c.red, c.green, c.blue), c.text) << c.red << " " << c.green << " " << c.blue;
    }
    // Integer arguments are taken as 0..255 channel values and clamped: 300 becomes FF, -4 becomes
    // 00, 11 becomes 0B.
    EXPECT_EQ(colorText(255, 0, 128), "#FF0080");
    EXPECT_EQ(colorText(300, -4, 11), "#FF000B");
    // The text it gives is one the parser takes back.
    EXPECT_EQ(Look::rgb(colorText(0.999, 0.0, 1.0)), (ColorTriple{254 / 255.0, 0, 1}));
}

// With the wallpaper preset cleared, the Look takes its backdrop from the preset named in
// project.backdrop, and only paper and snow count as light.
TEST(Look, BackdropPresetsAndLightness) {
    ASSERT_EQ(Backdrop::names().size(), 8u);
    EXPECT_EQ(Backdrop::names().front(), "night");
    for (const std::string& name : Backdrop::names()) {
        ASSERT_TRUE(Backdrop::presets().contains(name)) << name;
        Project project;
        project.wallpaperPreset.reset();
        project.backdrop = name;
        const Look look(project);
        EXPECT_EQ(look.isLight(), name == "paper" || name == "snow") << name;
        EXPECT_EQ(look.backdrop, Backdrop::presets().at(name));
    }
    EXPECT_EQ(Backdrop::standard().top, (ColorTriple{0.05, 0.06, 0.13}));
    Project unknown;
    unknown.wallpaperPreset.reset();
    // The name lookup is case-sensitive, so "Night" is unknown and falls back to the standard
    // backdrop.
    unknown.backdrop = "Night";
    EXPECT_EQ(Look(unknown).backdrop, Backdrop::standard());
}

// Points the wallpaper cache at a fresh folder for one test.
class LookWithCache : public testing::Test {
protected:
    // The old value, if any, is kept so TearDown can put the environment back as it was.
    void SetUp() override {
        if (const char* old = std::getenv("XDG_DATA_HOME")) {
            saved_ = old;
        }
        setenv("XDG_DATA_HOME", dir_.path().c_str(), 1);
    }
    void TearDown() override {
        if (saved_) {
            setenv("XDG_DATA_HOME", saved_->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
    }
    // A cached file makes the wallpaper available without painting it.
    std::filesystem::path placeCachedWallpaper(const std::string& id) {
        // The cache expects the file name id plus "-v1.jpg"; the bytes are not an image, so the
        // Look taking this path shows that a present file is used without being read or painted.
        const auto file = Wallpapers::folder() / (id + "-v1.jpg");
        std::ofstream(file) << "cached";
        return file;
    }

    vi::test::TempDir dir_;
    // Empty when XDG_DATA_HOME was unset before the test.
    std::optional<std::string> saved_;
};

// The preset beats both the user's image and the white solid colour; blur, padding, radius and
// shadow are copied through unchanged.
TEST_F(LookWithCache, WallpaperWinsOverAColourAndIsNotLight) {
    const auto cached = placeCachedWallpaper("orbit");
    Project project;
    project.wallpaperPreset = "orbit";
    project.wallpaper = "/home/someone/beach.png";
    project.solidColor = "#FFFFFF";
    project.backgroundBlur = 12;
    project.padding = 0.05;
    project.radius = 0.02;
    project.shadow = 0.3;
    const Look look(project);
    EXPECT_EQ(look.wallpaper, cached);
    EXPECT_FALSE(look.solid);
    // A white solid colour would be light, but with a wallpaper shown the solid colour is dropped.
    EXPECT_FALSE(look.isLight());
    EXPECT_EQ(look.backdrop, Backdrop::standard()); // filled in even when hidden
    EXPECT_EQ(look.blur, 12);
    EXPECT_EQ(look.padding, 0.05);
    EXPECT_EQ(look.radius, 0.02);
    EXPECT_EQ(look.shadow, 0.3);
}

TEST_F(LookWithCache, UnknownWallpaperFallsToTheUsersImageThenTheColour) {
    Project project;
    project.wallpaperPreset = "Orbit"; // ids are case-sensitive
    project.wallpaper = "relative/picture.jpg";
    project.solidColor = "F5F5F4";
    // An unknown preset id falls to the user's image, kept as the relative path it was given.
    Look look(project);
    EXPECT_EQ(look.wallpaper, std::filesystem::path("relative/picture.jpg"));
    EXPECT_FALSE(look.solid);

    project.wallpaper.reset();
    look = Look(project);
    EXPECT_FALSE(look.wallpaper);
    ASSERT_TRUE(look.solid);
    EXPECT_TRUE(look.isLight()); // luma about 0.96

    // Five digits do not parse, so no solid colour is set and the dark default backdrop decides
    // lightness.
    project.solidColor = "#F5F5F";
    look = Look(project);
    EXPECT_FALSE(look.solid);
    EXPECT_FALSE(look.isLight()); // the night backdrop shows
    EXPECT_TRUE(std::filesystem::is_empty(Wallpapers::folder())); // nothing written for unknown ids
}

// A grey of 0.61 has luma 0.61 (the weights sum to one), just over 0.6; 0.59 stays dark even over
// the light paper backdrop, so the solid colour decides rather than the backdrop.
TEST(Look, SolidColourLightnessThreshold) {
    // 0.3 r + 0.59 g + 0.11 b must exceed 0.6 strictly.
    const Look light(Backdrop::standard(), std::nullopt, ColorTriple{0.61, 0.61, 0.61}, 0, 0.08, 0.01, 0.6);
    const Look dark(Backdrop::presets().at("paper"), std::nullopt, ColorTriple{0.59, 0.59, 0.59}, 0, 0.08, 0.01, 0.6);
    EXPECT_TRUE(light.isLight());
    EXPECT_FALSE(dark.isLight());
}

} // namespace
} // namespace vi
