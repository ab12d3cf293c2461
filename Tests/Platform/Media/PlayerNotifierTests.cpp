#include "Platform/Media/PlayerNotifier.h"
#include "Support/GuiEvents.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace vi::media;
using namespace std::chrono_literals;

namespace {

using vi::test::spin;
using vi::test::spinUntil;

// Runs the GUI thread's events until a call posted through `notifier` now has run: everything
// posted before it has been delivered by then, so what did not come will not.
void drain(PlayerNotifier& notifier) {
    bool reached = false;
    notifier.post([&] { reached = true; });
    ASSERT_TRUE(spinUntil([&] { return reached; }, 10s));
}

} // namespace

TEST(PlayerNotifier, TellsTheTimeAboutThirtyTimesASecondWhilePlayingOnTheGuiThread) {
    std::atomic<double> time{1.5};
    PlayerNotifier notifier([&] { return time.load(); });
    int ticks = 0;
    bool offThread = false;
    double lastSeen = -1;
    notifier.addTimeObserver([&](double seconds) {
        ++ticks;
        lastSeen = seconds;
        offThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
    });
    // Started from another thread, as the player's own threads do.
    const auto started = std::chrono::steady_clock::now();
    std::thread([&] { notifier.setPlaying(true); }).join();
    constexpr int someTicks = 5;
    ASSERT_TRUE(spinUntil([&] { return ticks >= someTicks; }, 10s)) << "no ticks while playing";
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_FALSE(offThread);
    EXPECT_EQ(lastSeen, 1.5);
    // A loaded machine may run the timer late, never more often than 30 a second (one more for
    // a tick due at the very start).
    EXPECT_LE(ticks, static_cast<int>(elapsed * 30) + 1);

    notifier.setPlaying(false);
    drain(notifier);
    const int afterStop = ticks;
    // Longer than several tick periods, of a timer that this thread's own events run: a timer
    // left running ticks in this time however slow the machine, since the spin only ends once
    // the time has passed and the events due by then have run.
    spin(200ms);
    EXPECT_EQ(ticks, afterStop) << "no ticks while paused";
    time = 4.0;
    notifier.postTime();
    drain(notifier);
    EXPECT_EQ(ticks, afterStop + 1);
    EXPECT_EQ(lastSeen, 4.0);
}

TEST(PlayerNotifier, EndAndOneOffCallsArriveOnTheGuiThreadAndNeverAfterTheNotifierIsGone) {
    auto notifier = std::make_unique<PlayerNotifier>([] { return 0.0; });
    int ends = 0;
    int calls = 0;
    const int token = notifier->addEndObserver([&] {
        ++ends;
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    });
    std::thread([&] {
        notifier->postEnd();
        notifier->post([&] { ++calls; });
    }).join();
    EXPECT_EQ(ends, 0) << "delivered by the GUI thread's event loop, not on the posting thread";
    ASSERT_TRUE(spinUntil([&] { return ends == 1 && calls == 1; }, 10s));

    notifier->removeObserver(token);
    notifier->postEnd();
    drain(*notifier);
    EXPECT_EQ(ends, 1);

    notifier->post([&] { ++calls; });
    notifier.reset();
    // Whatever the notifier had posted would have been delivered before a later wake-up of the
    // GUI thread's queue: posted events are delivered in order.
    bool later = false;
    QTimer::singleShot(0, [&] { later = true; });
    ASSERT_TRUE(spinUntil([&] { return later; }, 10s));
    EXPECT_EQ(calls, 1);
}
