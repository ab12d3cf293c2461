/*
 * Checks how pickIcon chooses among the square pictures packed in a _NET_WM_ICON value, and how it
 * reads a damaged one. The local iconValue helper lays out each picture as its width, its height,
 * then width × height pixels all set to the side, so the first pixel of a result tells which
 * picture was chosen.
 */
#include "Platform/Capture/WindowIcon.h"

#include <gtest/gtest.h>

using namespace vi::capture;

namespace {

// A _NET_WM_ICON value of square pictures of the given sides, each filled with its side.
std::vector<std::uint32_t> iconValue(const std::vector<std::uint32_t>& sides) {
    std::vector<std::uint32_t> value;
    for (const std::uint32_t side : sides) {
        value.push_back(side);
        value.push_back(side);
        // The product is taken in std::size_t; a side of 64, for example, adds 4096 pixels.
        value.insert(value.end(), static_cast<std::size_t>(side) * side, side);
    }
    return value;
}

} // namespace

TEST(WindowIcon, PicksTheSmallestPictureThatIsLargeEnoughElseTheLargest) {
    struct Case {
        std::vector<std::uint32_t> sides;
        int wanted;
        int picked; // 0: none
    };
    const Case cases[] = {
        {{48, 16, 32}, 16, 16}, {{48, 32}, 16, 32}, {{8, 12}, 16, 12}, {{64}, 16, 64}, {{}, 16, 0},
    };
    for (const Case& c : cases) {
        const auto icon = pickIcon(iconValue(c.sides), c.wanted);
        if (c.picked == 0) {
            EXPECT_FALSE(icon.has_value());
            continue;
        }
        ASSERT_TRUE(icon.has_value());
        EXPECT_EQ(icon->width, c.picked);
        EXPECT_EQ(icon->height, c.picked);
        ASSERT_EQ(icon->argb.size(), static_cast<std::size_t>(c.picked * c.picked));
        // Every pixel holds its picture's side, so a front of 32 means the 32-pixel picture came
        // back.
        EXPECT_EQ(icon->argb.front(), static_cast<std::uint32_t>(c.picked));
    }
}

TEST(WindowIcon, ADamagedPictureEndsTheReadingAndKeepsWhatCameBefore) {
    auto value = iconValue({24});
    // A picture that claims more pixels than the value holds.
    value.insert(value.end(), {300, 300, 1, 2, 3});
    auto icon = pickIcon(value, 16);
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->width, 24);

    EXPECT_FALSE(pickIcon({0, 5}, 16).has_value());
    EXPECT_FALSE(pickIcon({16}, 16).has_value());
    EXPECT_FALSE(pickIcon({0xFFFFFFFF, 0xFFFFFFFF, 1}, 16).has_value()); // no overflow of width × height
}
