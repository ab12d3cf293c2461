#include "Platform/Media/FrameScheduler.h"
#include "Platform/Media/PixelBufferPool.h"
#include "Support/RecordingSink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

using namespace vi::media;
using namespace std::chrono_literals;
using vi::test::RecordingSink;

namespace {

constexpr double kFps = 60;
// Far beyond what any wait below takes when the scheduler works, however busy the machine: a
// bound only turns a scheduler that never gets there into a failure.
constexpr auto kPatience = 20s;

// Whether `condition` comes to hold within kPatience.
bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return condition();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A clock the test moves by hand, so which frames are due is exact. It counts its readings: the
// presenting thread reads it every few milliseconds while it waits for a frame's time, so
// readings that come once the workers are idle are the presenter's turns.
class HandClock final : public PlaybackClock {
public:
    void begin(double seconds, double) override { now_ = seconds; }
    void halt() override {}
    double now() const override {
        ++readings_;
        return now_;
    }
    double rate() const override { return 1; }
    void set(double seconds) { now_ = seconds; }
    // Waits until the clock has been read `count` more times.
    bool readAgain(int count) const {
        const int from = readings_;
        return eventually([&] { return readings_ >= from + count; });
    }

private:
    std::atomic<double> now_{0};
    mutable std::atomic<int> readings_{0};
};

// The system clock, noting on each thread its last reading: what the presenting thread saw when
// it decided to show a frame, however long a busy machine then keeps it from handing the frame on.
class ReadingsClock final : public PlaybackClock {
public:
    void begin(double seconds, double rate) override { clock_.begin(seconds, rate); }
    void halt() override { clock_.halt(); }
    double now() const override { return lastOnThisThread = clock_.now(); }
    double rate() const override { return clock_.rate(); }
    static thread_local double lastOnThisThread;

private:
    SteadyPlaybackClock clock_;
};
thread_local double ReadingsClock::lastOnThisThread = -1;

// Keeps, for each frame presented, its time and the presenting thread's last clock reading.
class DecisionsSink final : public FrameSink {
public:
    struct Decision {
        double time = 0;
        double decidedAt = 0;
    };
    void present(const PixelBuffer&, MediaTime time) override {
        std::lock_guard lock(mutex_);
        decisions_.push_back({time.seconds(), ReadingsClock::lastOnThisThread});
    }
    std::vector<Decision> decisions() const {
        std::lock_guard lock(mutex_);
        return decisions_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Decision> decisions_;
};

// Makes tiny frames whose first byte says which frame they are; frames listed in `held` wait
// until released, frames in `failing` cannot be made, frames in `passed` are given up.
class Maker {
public:
    FrameScheduler::Compose compose() {
        return [this](int64_t index, double, const FrameScheduler::StillWanted&) -> std::optional<PixelBuffer> {
            std::optional<PixelBuffer> picture;
            {
                std::unique_lock lock(mutex_);
                made_.insert(index);
                released_.wait(lock, [&] { return held_.count(index) == 0; });
                if (failing_.count(index)) picture = PixelBuffer();
            }
            if (!picture && !passedOver(index)) {
                picture = pool_.acquire();
                picture->data()[0] = uint8_t(index);
            }
            std::lock_guard lock(mutex_);
            handedBack_.insert(index);
            return picture;
        };
    }
    void hold(int64_t index) {
        std::lock_guard lock(mutex_);
        held_.insert(index);
    }
    void release(int64_t index) {
        {
            std::lock_guard lock(mutex_);
            held_.erase(index);
        }
        released_.notify_all();
    }
    void fail(int64_t index) {
        std::lock_guard lock(mutex_);
        failing_.insert(index);
    }
    void passOver(int64_t index) {
        std::lock_guard lock(mutex_);
        passed_.insert(index);
    }
    bool wasMade(int64_t index) {
        std::lock_guard lock(mutex_);
        return made_.count(index) > 0;
    }
    // Whether the making of every frame in [first, end) has returned its picture (or its failure).
    bool handedBack(int64_t first, int64_t end) {
        std::lock_guard lock(mutex_);
        for (int64_t index = first; index < end; ++index)
            if (handedBack_.count(index) == 0) return false;
        return true;
    }

private:
    bool passedOver(int64_t index) {
        std::lock_guard lock(mutex_);
        return passed_.count(index) > 0;
    }

    PixelBufferPool pool_{PixelFormat::bgra, 8, 8};
    std::mutex mutex_;
    std::condition_variable released_;
    std::set<int64_t> held_, failing_, passed_, made_, handedBack_;
};

std::vector<int> shownIndices(const RecordingSink& sink) {
    std::vector<int> indices;
    for (const auto& frame : sink.frames()) indices.push_back(frame.picture.data()[0]);
    return indices;
}

} // namespace

TEST(FrameScheduler, PresentsEachFrameWhenTheClockReachesItAndDropsThoseWhoseTimeHasPassed) {
    HandClock clock;
    RecordingSink sink;
    sink.watch(&clock);
    Maker maker;
    FrameScheduler scheduler(maker.compose(), sink, clock, kFps, 3, 6);
    maker.hold(6);
    maker.fail(8);
    std::atomic<int> finished{0};
    scheduler.play(0, 12, 12 / kFps, [&] { ++finished; });

    ASSERT_TRUE(sink.waitFor(1, kPatience));
    // Frames 1 to 5 are made while the clock stays at 0 (frame 6 waits to be released, and the
    // workers with it), and are handed over as their making returns; the presenter has had
    // frame 1 in hand and looked at the clock since.
    ASSERT_TRUE(eventually([&] { return maker.handedBack(1, 6) && maker.wasMade(6); }));
    ASSERT_TRUE(clock.readAgain(3));
    EXPECT_EQ(shownIndices(sink), std::vector<int>({0})) << "frame 1 is not due at time 0";

    clock.set(1 / kFps);
    ASSERT_TRUE(sink.waitFor(2, kPatience));
    // The clock jumps past frames 2 to 4: their successors are due, so they are not shown late.
    // Frames are shown in order: a late one would come before frame 5.
    clock.set(5 / kFps + 0.001);
    ASSERT_TRUE(sink.waitFor(3, kPatience));
    EXPECT_EQ(shownIndices(sink), std::vector<int>({0, 1, 5}));
    EXPECT_EQ(sink.frames()[2].time, 5 / kFps);

    // A frame made only after its successor became due is dropped; the successor is shown.
    clock.set(7 / kFps);
    maker.release(6);
    ASSERT_TRUE(sink.waitFor(4, kPatience));
    EXPECT_EQ(shownIndices(sink)[3], 7);

    // A frame that cannot be made is skipped at its time (not given up as late, which the clock
    // moving on before it was had would make it); the end is told once the clock reaches it.
    clock.set(8 / kFps);
    ASSERT_TRUE(eventually([&] { return scheduler.counts().failed == 1; }));
    clock.set(11 / kFps);
    ASSERT_TRUE(sink.waitFor(5, kPatience));
    // Every frame has had its turn, and the presenter has looked at the clock for the item's
    // end since: an end told with the last frame would have been told by then.
    ASSERT_TRUE(eventually([&] {
        const auto counts = scheduler.counts();
        return counts.presented + counts.dropped + counts.failed == 12;
    }));
    ASSERT_TRUE(clock.readAgain(3));
    EXPECT_EQ(finished.load(), 0) << "the item ends at 12/60, not at its last frame";
    clock.set(12 / kFps);
    ASSERT_TRUE(eventually([&] { return finished > 0; }));
    EXPECT_EQ(finished.load(), 1);
    const auto counts = scheduler.counts();
    EXPECT_EQ(counts.presented + counts.dropped + counts.failed, 12);
    EXPECT_EQ(counts.failed, 1);
    EXPECT_EQ(counts.presented, int64_t(sink.count()));
    EXPECT_EQ(shownIndices(sink), std::vector<int>({0, 1, 5, 7, 11}));
    // However the threads ran, no frame reached the screen before the clock reached it.
    for (const auto& frame : sink.frames()) EXPECT_GE(frame.clockAt, frame.time - 1e-9) << frame.time;
}

TEST(FrameScheduler, AFrameItsMakerGivesUpIsDroppedNotFailedAndTheNextIsShownOnTime) {
    HandClock clock;
    RecordingSink sink;
    Maker maker;
    FrameScheduler scheduler(maker.compose(), sink, clock, kFps, 2, 4);
    // A frame whose inputs went past it (its worker asked late on a busy machine) is given up:
    // playing drops it as it drops a frame made too late, and goes on.
    maker.passOver(1);
    std::atomic<int> finished{0};
    scheduler.play(0, 3, 3 / kFps, [&] { ++finished; });
    ASSERT_TRUE(sink.waitFor(1, kPatience));
    clock.set(1 / kFps);
    // Counted once the presenter has had its turn with it.
    ASSERT_TRUE(eventually([&] { return scheduler.counts().dropped == 1; }));
    EXPECT_EQ(sink.count(), 1u) << "nothing is shown for the frame given up";
    clock.set(2 / kFps);
    ASSERT_TRUE(sink.waitFor(2, kPatience));
    EXPECT_EQ(shownIndices(sink), std::vector<int>({0, 2}));
    clock.set(3 / kFps);
    ASSERT_TRUE(eventually([&] { return finished > 0; }));
    EXPECT_EQ(finished.load(), 1);
    const auto counts = scheduler.counts();
    EXPECT_EQ(counts.presented, 2);
    EXPECT_EQ(counts.dropped, 1);
    EXPECT_EQ(counts.failed, 0);
}

TEST(FrameScheduler, PlaysInOrderWithinEachFramesTimeOnTheSystemClock) {
    ReadingsClock clock;
    DecisionsSink sink;
    Maker maker;
    FrameScheduler scheduler(maker.compose(), sink, clock, kFps, 2, 4);
    std::atomic<bool> finished{false};
    clock.begin(0.5, 1);
    scheduler.play(30, 60, 1.0, [&] { finished = true; });
    ASSERT_TRUE(eventually([&] { return finished.load(); }));
    EXPECT_GE(clock.now(), 1.0);
    const auto decisions = sink.decisions();
    ASSERT_FALSE(decisions.empty());
    // On a busy machine some frames may drop; none may be shown out of order, and each is shown
    // only while the clock the scheduler read says it is that frame's turn (not early, not once
    // its successor is due). A frame the machine then keeps from the screen is not its doing.
    double previous = -1;
    for (const auto& decision : decisions) {
        EXPECT_GT(decision.time, previous);
        EXPECT_GE(decision.decidedAt, decision.time - 1e-6) << decision.time;
        // The last frame has no successor to give way to: it is shown however late.
        if (decision.time < 1.0 - 1.5 / kFps) {
            EXPECT_LT(decision.decidedAt, decision.time + 1 / kFps) << decision.time;
        }
        previous = decision.time;
    }
    const auto counts = scheduler.counts();
    EXPECT_EQ(counts.presented + counts.dropped, 30);
}

TEST(FrameScheduler, NeitherTheClockNorTheEndWaitsForFramesThatTakeTooLongToMake) {
    SteadyPlaybackClock clock;
    RecordingSink sink;
    sink.watch(&clock);
    PixelBufferPool pool(PixelFormat::bgra, 8, 8);
    std::mutex poolMutex;
    std::atomic<int> made{0};
    // Each frame takes 18 frames' time to make: most frames cannot be had in time.
    FrameScheduler scheduler(
        [&](int64_t, double, const FrameScheduler::StillWanted&) {
            ++made;
            std::this_thread::sleep_for(300ms);
            std::lock_guard lock(poolMutex);
            return pool.acquire();
        },
        sink, clock, kFps, 2, 4);
    std::atomic<bool> finished{false};
    std::atomic<double> finishedAfter{0};
    const auto start = std::chrono::steady_clock::now();
    clock.begin(0, 1);
    scheduler.play(0, 60, 1.0, [&] {
        finishedAfter = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        finished = true;
    });
    ASSERT_TRUE(eventually([&] { return finished.load(); }));
    EXPECT_LT(finishedAfter.load(), 1.12) << "the item ends when the clock reaches its end, frames made or not";
    const auto counts = scheduler.counts();
    EXPECT_EQ(counts.presented + counts.dropped + counts.failed, 60);
    EXPECT_EQ(counts.failed, 0);
    for (const auto& frame : sink.frames()) EXPECT_LT(frame.clockAt, frame.time + 1 / kFps + 0.002) << "shown late";
    EXPECT_LE(made.load(), 10) << "frames that could only be late are not made";
}

TEST(FrameScheduler, ShowsOneFrameAtOnceWhilePausedAndNothingAfterStop) {
    HandClock clock;
    RecordingSink sink;
    Maker maker;
    FrameScheduler scheduler(maker.compose(), sink, clock, kFps, 2, 4);
    std::atomic<int> shown{0};
    clock.set(0);
    scheduler.show(90, [&] { ++shown; });
    ASSERT_TRUE(sink.waitFor(1, kPatience));
    EXPECT_EQ(sink.last()->time, 90 / kFps);
    // Told right after the frame was handed over.
    ASSERT_TRUE(eventually([&] { return shown > 0; }));
    EXPECT_EQ(shown.load(), 1);
    EXPECT_EQ(sink.count(), 1u) << "only the one frame";
    EXPECT_FALSE(maker.wasMade(91)) << "only the one frame is made";

    // A frame still being made when playing stops never reaches the sink.
    maker.hold(3);
    scheduler.play(3, 100, 100 / kFps);
    ASSERT_TRUE(eventually([&] { return maker.wasMade(3); }));
    clock.set(3 / kFps);
    scheduler.stop();
    maker.release(3);
    clock.set(10 / kFps);
    ASSERT_TRUE(eventually([&] { return maker.handedBack(3, 4); }));
    // Handed over now; a stop that let it (or play after it) through would have the presenter
    // show a frame at its next look at the clock, a few milliseconds on: this gives it many
    // such looks. An idle scheduler reads no clock, so no count of readings can stand in here.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(sink.count(), 1u);
}
