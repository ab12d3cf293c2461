#include "RecordCore/Session/ThumbnailQueue.h"

#include "Support/GuiEvents.h"
#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <set>

namespace vi {
namespace {

using namespace std::chrono_literals;

TEST(ThumbnailQueueTests, AnswersArriveOnTheQueuesThreadExceptForCancelledRows) {
    test::TempDir dir;
    test::RecordingSpec spec;
    const auto video = test::makeRecording(dir / "recording.mp4", spec).path;
    std::set<int> answered;
    bool allOnGuiThread = true;
    {
        ThumbnailQueue queue(1);
        std::vector<ThumbnailQueue::Ticket> tickets;
        for (int row = 0; row < 6; ++row) {
            tickets.push_back(queue.request(video, [&, row](const ThumbnailQueue::Preview& preview) {
                allOnGuiThread = allOnGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
                EXPECT_TRUE(preview.thumbnail);
                EXPECT_NEAR(preview.duration, 2.0, 0.05);
                answered.insert(row);
            }));
        }
        // With one thread, the last rows are still waiting, the first may be running.
        queue.cancel(tickets[0]);
        queue.cancel(tickets[4]);
        for (int waited = 0; waited < 600 && answered.size() < 4; ++waited) {
            test::spin(50ms);
        }
        test::spin(100ms); // a cancelled answer that was on its way would have come by now
    }
    EXPECT_EQ(answered, (std::set<int>{1, 2, 3, 5}));
    EXPECT_TRUE(allOnGuiThread);
}

TEST(ThumbnailQueueTests, DestroyingTheQueueDropsWhatWaits) {
    test::TempDir dir;
    const auto video = test::makeRecording(dir / "recording.mp4", test::RecordingSpec{}).path;
    int answers = 0;
    {
        ThumbnailQueue queue(1);
        for (int row = 0; row < 20; ++row) {
            queue.request(video, [&](const ThumbnailQueue::Preview&) { ++answers; });
        }
    }
    test::spin(100ms);
    EXPECT_EQ(answers, 0) << "no answer arrives after the queue is gone";
}

} // namespace
} // namespace vi
