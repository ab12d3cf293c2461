#include "RecordCore/Session/ThumbnailQueue.h"

#include "Support/GuiEvents.h"
#include "Support/HeldVideo.h"
#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QObject>
#include <QThread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>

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
        ThumbnailCache cache;
        ThumbnailQueue queue(1, cache);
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
        // One more row behind them: the one thread takes rows in order and answers in order, so
        // once it is answered every earlier row has been answered or dropped.
        constexpr int last = 6;
        queue.request(video, [&](const ThumbnailQueue::Preview&) { answered.insert(last); });
        for (int waited = 0; waited < 600 && !answered.contains(last); ++waited) {
            test::spin(50ms);
        }
    }
    EXPECT_EQ(answered, (std::set<int>{1, 2, 3, 5, 6}));
    EXPECT_TRUE(allOnGuiThread);
}

TEST(ThumbnailQueueTests, DestroyingTheQueueDropsWhatWaits) {
    test::TempDir dir;
    const auto video = test::makeRecording(dir / "recording.mp4", test::RecordingSpec{}).path;
    int answers = 0;
    {
        ThumbnailCache cache;
        ThumbnailQueue queue(1, cache);
        for (int row = 0; row < 20; ++row) {
            queue.request(video, [&](const ThumbnailQueue::Preview&) { ++answers; });
        }
    }
    // Its threads were joined as it went: anything they sent has been posted.
    test::deliverPosted();
    EXPECT_EQ(answers, 0) << "no answer arrives after the queue is gone";
}

// A library row whose video is a pipe (a FIFO someone made there) is answered as a file without a
// picture, and leaves the thread free: the queue, and so a quit, never waits on it.
TEST(ThumbnailQueueTests, AVideoThatIsAPipeIsAnsweredAndNeverHoldsTheQueue) {
    test::TempDir dir;
    const auto pipe = dir / "recording.mp4";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::optional<ThumbnailQueue::Preview> answer;
    bool answered = false;
    {
        // In a failing run a writer comes and goes until the queue is gone: each lets a reader
        // that waits on the pipe go, so the run still ends.
        std::atomic<bool> gone{false};
        std::jthread writers;
        ThumbnailCache cache;
        std::optional<ThumbnailQueue> queue(std::in_place, 1, cache);
        queue->request(pipe, [&](const ThumbnailQueue::Preview& preview) { answer = preview; });
        answered = test::spinUntil([&] { return answer.has_value(); }, 30s);
        if (!answered) {
            writers = std::jthread([&] {
                while (!gone) {
                    const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (writer >= 0) ::close(writer);
                    std::this_thread::sleep_for(10ms);
                }
            });
        }
        queue.reset();
        gone = true;
    }
    ASSERT_TRUE(answered) << "the row was never answered";
    EXPECT_FALSE(answer->thumbnail);
    EXPECT_EQ(answer->duration, 0);
}

// Videos of one small recording under names of their own (hard links): each is a decode of its own.
std::vector<std::filesystem::path> copiesOf(const std::filesystem::path& video, const test::TempDir& dir, int count) {
    std::vector<std::filesystem::path> copies;
    for (int index = 0; index < count; ++index) {
        copies.push_back(dir / ("copy " + std::to_string(index) + ".mp4"));
        std::filesystem::create_hard_link(video, copies.back());
    }
    return copies;
}

TEST(ThumbnailQueueTests, RequestsStartedFirstAreAnsweredBeforeTheOthersInTheirOrder) {
    test::TempDir dir;
    auto videos = copiesOf(test::makeRecording(dir / "recording.mp4", test::RecordingSpec{}).path, dir, 6);
    // Row 0 keeps the one thread busy until the rows in sight are known.
    test::HeldVideo held(dir / "held.mp4");
    ASSERT_TRUE(held.made());
    videos[0] = held.path();
    std::vector<int> order;
    ThumbnailCache cache;
    ThumbnailQueue queue(1, cache);
    std::vector<ThumbnailQueue::Ticket> tickets;
    for (int row = 0; row < 6; ++row) {
        tickets.push_back(queue.request(videos[row], [&, row](const ThumbnailQueue::Preview&) { order.push_back(row); }));
    }
    // Rows 4 and 2 come into sight; an unknown ticket changes nothing.
    queue.startFirst({tickets[4], tickets[2], tickets[5] + 100});
    held.release();
    for (int waited = 0; waited < 600 && order.size() < 6; ++waited) {
        test::spin(50ms);
    }
    // Row 0 was running or, still waiting, went behind the rows in sight.
    std::erase(order, 0);
    EXPECT_EQ(order, (std::vector<int>{4, 2, 1, 3, 5}));
}

TEST(ThumbnailQueueTests, AnUnchangedVideoIsAnsweredFromTheCacheAndARewrittenOneIsDecodedAgain) {
    test::TempDir dir;
    test::RecordingSpec shortSpec;
    shortSpec.duration = 2;
    test::RecordingSpec longSpec;
    longSpec.duration = 3;
    const auto video = test::makeRecording(dir / "recording.mp4", shortSpec).path;
    const auto longer = test::makeRecording(dir / "longer.mp4", longSpec).path;
    ThumbnailCache cache;
    ThumbnailQueue queue(1, cache);
    const auto durationNow = [&] {
        std::optional<double> duration;
        queue.request(video, [&](const ThumbnailQueue::Preview& preview) {
            EXPECT_TRUE(preview.thumbnail);
            duration = preview.duration;
        });
        for (int waited = 0; waited < 600 && !duration; ++waited) {
            test::spin(20ms);
        }
        return duration.value_or(-1);
    };
    EXPECT_NEAR(durationNow(), 2.0, 0.05);
    EXPECT_NEAR(durationNow(), 2.0, 0.05);
    EXPECT_EQ(cache.stored(), 1U) << "the second showing decodes nothing";

    // The same path with other bytes (a recording written again in its folder).
    std::filesystem::copy_file(longer, video, std::filesystem::copy_options::overwrite_existing);
    EXPECT_NEAR(durationNow(), 3.0, 0.05);
    EXPECT_EQ(cache.stored(), 2U);
}

TEST(ThumbnailQueueTests, DecodersRunBelowTheInterfacesPriority) {
    test::TempDir dir;
    const auto video = test::makeRecording(dir / "recording.mp4", test::RecordingSpec{}).path;
    ThumbnailCache cache;
    ThumbnailQueue queue(2, cache);
    int answers = 0;
    for (int row = 0; row < 2; ++row) {
        queue.request(video, [&](const ThumbnailQueue::Preview&) { ++answers; });
    }
    for (int waited = 0; waited < 600 && answers < 2; ++waited) {
        test::spin(20ms);
    }
    ASSERT_EQ(answers, 2);
    const int own = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    int decoders = 0;
    for (const QString& thread : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::ifstream comm("/proc/self/task/" + thread.toStdString() + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name == "vi.thumbs") {
            ++decoders;
            EXPECT_GT(getpriority(PRIO_PROCESS, thread.toUInt()), own);
        }
    }
    EXPECT_EQ(decoders, 2);
}

} // namespace
} // namespace vi
