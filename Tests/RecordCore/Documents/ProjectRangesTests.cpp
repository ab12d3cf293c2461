// A project read from a file is brought inside what the editor's controls set: hand-edited or
// damaged values are never shown, planned or saved back as they were.
#include "RecordCore/Documents/ProjectRanges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace vi {
namespace {

// A 60 s recording, which also sets the 300-block limit below.
constexpr double kDuration = 60;

// Whether one of `lines` starts with `start`.
bool said(const std::vector<std::string>& lines, const std::string& start) {
    // rfind from position 0 is a prefix test.
    for (const auto& line : lines)
        if (line.rfind(start, 0) == 0) return true;
    return false;
}

// Each case pushes one field past one end of its range through a pointer to member. keepInside
// must set it to that end and return one line beginning with the field's name.
TEST(ProjectRanges, EachSliderValueOutsideItsRangeIsReadAsTheNearestEndAndSaid) {
    const struct {
        const char* name;
        double Project::*field;
        double read;
        double kept;
    } cases[] = {
        {"padding", &Project::padding, 1e300, ProjectRanges::padding.high},
        {"padding", &Project::padding, -0.5, ProjectRanges::padding.low},
        {"maxZoom", &Project::maxZoom, 1000, ProjectRanges::maxZoom.high},
        {"maxZoom", &Project::maxZoom, 0.5, ProjectRanges::maxZoom.low},
        {"cursorSize", &Project::cursorSize, 1e6, ProjectRanges::cursorSize.high},
        {"cursorSize", &Project::cursorSize, 0, ProjectRanges::cursorSize.low},
        {"backgroundBlur", &Project::backgroundBlur, 500, ProjectRanges::backgroundBlur.high},
        {"radius", &Project::radius, 2, ProjectRanges::radius.high},
        {"shadow", &Project::shadow, -1, ProjectRanges::shadow.low},
        {"clickBounce", &Project::clickBounce, 9, ProjectRanges::clickBounce.high},
        {"cameraSize", &Project::cameraSize, 0.9, ProjectRanges::cameraSize.high},
        {"captionSize", &Project::captionSize, 0.001, ProjectRanges::captionSize.low},
        {"captionBottom", &Project::captionBottom, 0.9, ProjectRanges::captionBottom.high},
        {"maxSpeed", &Project::maxSpeed, 1e9, ProjectRanges::maxSpeed.high},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.read));
        Project p;
        p.*c.field = c.read;
        const auto lines = ProjectRanges::keepInside(p, kDuration);
        EXPECT_EQ(p.*c.field, c.kept);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(said(lines, std::string(c.name) + " ")) << lines[0];
        Project expected;
        expected.*c.field = c.kept;
        // Comparing with a default project that has only the clamped field changed proves no other
        // field moved.
        EXPECT_EQ(p, expected) << "nothing else changes";
    }
}

TEST(ProjectRanges, TimesAreBroughtIntoTheRecordingAndWhatIsLeftEmptyIsLeftOut) {
    Project p;
    // trimStart -5 is raised to 0, and trimEnd -3 is raised so the trims still leave the shortest
    // clip.
    p.trimStart = -5;
    p.trimEnd = -3;
    // The cut -10..-1 lies before the recording and is left out, while -2..4 is clipped to 0..4.
    p.cuts = {TimeRange{-10, -1}, TimeRange{-2, 4}, TimeRange{10, 20}};
    // Splits are clamped to 0..60, so -1 becomes 0 and 90 becomes 60.
    p.splits = {-1, 30, 90};
    p.captions = {CaptionWord{"early", -2, -1}, CaptionWord{"fine", 5, 6}};
    // The block -8..-4 is left out, while -1..2 starts at 0 and its speed of 1000 falls to the
    // highest block speed.
    p.speedBlocks = {SpeedBlock(-8, -4, 8, SpeedSegment::Reason::manual), SpeedBlock(-1, 2, 1000, SpeedSegment::Reason::manual),
                     SpeedBlock(20, 30, 4, SpeedSegment::Reason::manual)};
    // The first zoom block's end of 70 is cut to 60, its x of -3 is raised to 0 and its zoom of
    // 1000 is lowered to the highest.
    p.zoomBlocks = {ZoomBlock(50, 70, -3, 0.5, 1000), ZoomBlock(1, 2, 0.5, 0.5, 2)};
    const auto lines = ProjectRanges::keepInside(p, kDuration);

    EXPECT_EQ(p.trimStart, 0);
    EXPECT_EQ(p.trimEnd, std::optional(ProjectRanges::shortestTrimmedClip)) << "the trims leave the shortest clip";
    EXPECT_EQ(p.cuts.items(), (std::vector<TimeRange>{TimeRange{0, 4}, TimeRange{10, 20}}));
    EXPECT_EQ(p.splits.items(), (std::vector<double>{0, 30, 60}));
    EXPECT_EQ((*p.captions)[0].start, 0);
    EXPECT_EQ((*p.captions)[1], (CaptionWord{"fine", 5, 6}));
    ASSERT_EQ(p.speedBlocks->size(), 2u);
    EXPECT_EQ((*p.speedBlocks)[0].start, 0);
    EXPECT_EQ((*p.speedBlocks)[0].speed, ProjectRanges::blockSpeed.high);
    EXPECT_EQ((*p.speedBlocks)[1].start, 20) << "a block that was inside is kept as it was";
    ASSERT_EQ(p.zoomBlocks->size(), 2u);
    EXPECT_EQ((*p.zoomBlocks)[0].end, kDuration);
    EXPECT_EQ((*p.zoomBlocks)[0].x, 0);
    EXPECT_EQ((*p.zoomBlocks)[0].zoom, ProjectRanges::blockZoom.high);
    // One line is returned per kind of time value changed, seven in all.
    for (const char* kind : {"trimStart ", "trimEnd ", "cuts: ", "splits: ", "captions: ", "speedBlocks: ", "zoomBlocks: "})
        EXPECT_TRUE(said(lines, kind)) << kind;
    EXPECT_EQ(lines.size(), 7u);
    // A second pass changes nothing, so keepInside settles in one call.
    EXPECT_TRUE(ProjectRanges::keepInside(p, kDuration).empty()) << "once inside, nothing more changes";
}

TEST(ProjectRanges, WhatTheEditorMakesIsLeftAlone) {
    Project p;
    p.trimStart = 2;
    p.trimEnd = 50;
    // A reversed cut is left as it is.
    p.cuts = {TimeRange{30, 10}}; // reversed, as the timeline may store it
    p.crop = NRect(0.1, 0.1, 0.5, 0.5);
    // Values at the ends of their ranges count as inside: a 0.2 s block at top speed, and a
    // full-length zoom at x 1, y 0 and the lowest zoom.
    p.speedBlocks = {SpeedBlock(5, 5.2, ProjectRanges::blockSpeed.high, SpeedSegment::Reason::manual)};
    p.zoomBlocks = {ZoomBlock(0, kDuration, 1, 0, ProjectRanges::blockZoom.low)};
    const Project before = p;
    EXPECT_TRUE(ProjectRanges::keepInside(p, kDuration).empty());
    EXPECT_EQ(p, before);
    Project fresh;
    EXPECT_TRUE(ProjectRanges::keepInside(fresh, kDuration).empty()) << "the defaults are inside";
}

// Nothing draws, selects or plays a block that ends before (or where) it starts.
TEST(ProjectRanges, BlocksThatEndBeforeTheyStartAreLeftOutAndSaid) {
    Project p;
    const SpeedBlock kept(1, 2, 4, SpeedSegment::Reason::manual);
    // Blocks running 6..2 and 3..3 both end at or before their start and are dropped, while 1..2
    // stays.
    p.speedBlocks = {SpeedBlock(6, 2, 4, SpeedSegment::Reason::manual), kept, SpeedBlock(3, 3, 4, SpeedSegment::Reason::manual)};
    p.zoomBlocks = {ZoomBlock(7, 1, 0.5, 0.5, 2)};
    const auto lines = ProjectRanges::keepInside(p, kDuration);
    EXPECT_EQ(*p.speedBlocks, std::vector<SpeedBlock>{kept});
    EXPECT_TRUE(p.zoomBlocks->empty()) << "the list stays, empty: no automatic zooms come back";
    // The lines give the count left out over the count read, in this exact wording.
    EXPECT_EQ(lines, (std::vector<std::string>{"speedBlocks: 2 of 3 end before they start: left out",
                                               "zoomBlocks: 1 of 1 end before they start: left out"}));
}

TEST(ProjectRanges, ABlockListLongerThanALaneHoldsIsDamage) {
    // 60 s at the shortest block of 0.2 s: 300 blocks, however the division rounds; however
    // short the recording, a lane holds a few.
    EXPECT_EQ(ProjectRanges::mostBlocks(kDuration), 300u);
    EXPECT_EQ(ProjectRanges::mostBlocks(2.2), 11u);
    // For these short or NaN durations, the limit falls to the floor that a lane always holds.
    for (const double moment : {0.0, 0.1, 1.0, double(NAN)})
        EXPECT_EQ(ProjectRanges::mostBlocks(moment), ProjectRanges::fewestBlocksALaneHolds) << moment;
    // Builds count back-to-back blocks of the shortest length in one lane only, speed or zoom.
    const auto blocks = [](std::size_t count, bool zoom) {
        Project p;
        std::vector<SpeedBlock> speed;
        std::vector<ZoomBlock> zooms;
        for (std::size_t i = 0; i < count; ++i) {
            const double start = double(i) * ProjectRanges::shortestBlock;
            speed.emplace_back(start, start + ProjectRanges::shortestBlock, 2, SpeedSegment::Reason::manual);
            zooms.emplace_back(start, start + ProjectRanges::shortestBlock, 0.5, 0.5, 2);
        }
        if (zoom) {
            p.zoomBlocks = std::move(zooms);
        } else {
            p.speedBlocks = std::move(speed);
        }
        return p;
    };
    for (const bool zoom : {false, true}) {
        // 300 blocks fit 60 s at the shortest length, and one more is damage, in either lane.
        EXPECT_FALSE(ProjectRanges::tooManyBlocks(blocks(300, zoom), kDuration)) << zoom;
        EXPECT_TRUE(ProjectRanges::tooManyBlocks(blocks(301, zoom), kDuration)) << zoom;
    }
    // A default project has no block lists, so it is never over the limit.
    EXPECT_FALSE(ProjectRanges::tooManyBlocks(Project(), kDuration));
}

} // namespace
} // namespace vi
