// The automatic edit of the sample's pictures: the agents' long waits play fast, the moments the
// screen says something play in real time. The whole 90 s sample takes minutes to make, so this
// draws one stretch of it with the same drawing and writer and opens it as the editor does.
#include "Platform/Raster/Fonts.h"
#include "Support/Editor/EditorLoading.h"
#include "Support/Editor/ManualClock.h"
#include "SampleWriter.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vi {
namespace {

// The sample's seconds 20 to 38: a test run fails (21 to 22 s), then only the four agents' busy
// wheels turn until agent 1 reports at 36 s.
constexpr double stretchStart = 20;
constexpr double stretchEnd = 38;
// In the file's time: the failing test's first line, the quiet wait, and the report that ends it.
constexpr double failureShown = 21.0 - stretchStart;
constexpr double waitStart = 22.2 - stretchStart;
constexpr double reportShown = 36.0 - stretchStart;

TEST(SampleEdit, TheAgentsWaitPlaysFastAndWhatTheyReportPlaysInRealTime) {
    raster::Fonts::registerInterfaceFonts();
    test::TempDir dir;
    const auto video = dir / "sample-stretch.mp4";
    sample::writeSample(video, stretchStart, stretchEnd);

    // As the sample opens: no input log beside it.
    EditorModel::LoadRequest request;
    request.source = video;
    request.libraryRoot = dir / "library";
    request.environment.clock = std::make_shared<test::ManualClock>();
    request.environment.player.sound = false;
    auto loaded = test::loadNow(std::move(request));
    ASSERT_TRUE(loaded.model) << loaded.error;
    test::waitForPlan(*loaded.model);
    const Plan plan = loaded.model->plan();
    test::release(std::move(loaded.model));

    std::string segments;
    for (const SpeedSegment& s : plan.segments) {
        segments += std::to_string(s.start) + "-" + std::to_string(s.end) + " x" + std::to_string(s.speed) + " " +
                    std::string(SpeedSegment::rawValue(s.reason)) + "\n";
    }
    SCOPED_TRACE(segments);

    double fastInWait = 0;
    for (const SpeedSegment& s : plan.segments) {
        if (s.isFastForward()) fastInWait += std::max(0.0, std::min(s.end, reportShown) - std::max(s.start, waitStart));
    }
    const double wait = reportShown - waitStart;
    EXPECT_GE(fastInWait, wait / 2) << "most of the wait plays fast";
    EXPECT_LE(plan.outputTime(reportShown) - plan.outputTime(waitStart), wait / 3)
        << "the wait is at least three times shorter in the edit";
    for (const double moment : {failureShown, reportShown}) {
        const auto segment = plan.segment(moment);
        ASSERT_TRUE(segment.has_value());
        EXPECT_FALSE(segment->isFastForward()) << "what the screen says at " << moment << " s plays in real time";
    }
}

} // namespace
} // namespace vi
