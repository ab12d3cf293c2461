// Areas kept as lists of rectangles: what is left of an area once others are taken out of it,
// and rectangles joined until none overlap.
#include "Platform/Raster/RectSets.h"

#include <gtest/gtest.h>

#include <vector>

namespace vi {
namespace {

TEST(RectSets, UncoveredPartsLeaveOutWhatIsCoveredAndDoNotOverlap)
{
    using raster::IntRect;
    const IntRect area{0, 0, 10, 10};
    const struct {
        std::vector<IntRect> covers;
        long expectedArea;
    } cases[] = {
        {{}, 100},
        {{{0, 0, 10, 10}}, 0},
        {{{-5, -5, 30, 30}}, 0},
        {{{2, 2, 4, 4}}, 84},
        {{{2, 2, 4, 4}, {4, 4, 4, 4}}, 100 - 16 - 12},
        {{{20, 20, 4, 4}}, 100},
        {{{0, 0, 10, 2}, {0, 8, 10, 2}}, 60},
    };
    for (const auto& [covers, expectedArea] : cases) {
        const std::vector<IntRect> parts = raster::uncovered(area, covers);
        long total = 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i].intersected(area), parts[i]);
            for (const IntRect& cover : covers)
                EXPECT_TRUE(parts[i].intersected(cover).isEmpty());
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_TRUE(parts[i].intersected(parts[j]).isEmpty());
            total += long(parts[i].width) * parts[i].height;
        }
        EXPECT_EQ(total, expectedArea);
    }
}

TEST(RectSets, OverlappingRectanglesAreJoinedAndSeparateOnesKept)
{
    using raster::IntRect;
    std::vector<IntRect> areas{{0, 0, 4, 4}, {10, 10, 2, 2}, {3, 3, 4, 4}, {6, 0, 2, 2}};
    raster::joinOverlapping(areas);
    // The first and third overlap; their box then overlaps the fourth.
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0], (IntRect{0, 0, 8, 7}));
    EXPECT_EQ(areas[1], (IntRect{10, 10, 2, 2}));
    EXPECT_EQ(raster::united({}, IntRect{1, 1, 2, 2}), (IntRect{1, 1, 2, 2}));
}

} // namespace
} // namespace vi
