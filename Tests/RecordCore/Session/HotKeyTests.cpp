#include "RecordCore/Session/HotKey.h"

#include "Support/FakeInput.h"
#include "Support/GuiEvents.h"
#include "Support/X11TestWindow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

namespace vi {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t controlKey = 0xffe3; // Control_L
constexpr std::uint32_t altKey = 0xffe9;     // Alt_L
constexpr std::uint32_t shiftKey = 0xffe1;   // Shift_L
constexpr std::uint32_t numLockKey = 0xff7f; // Num_Lock
constexpr std::uint32_t capsLockKey = 0xffe5; // Caps_Lock
constexpr std::uint32_t rKey = 0x72;         // r

// Presses the keys in order, holds them `hold`, and lets go in reverse order.
void chord(test::FakeInput& input, std::vector<std::uint32_t> keysyms, std::chrono::milliseconds hold = 0ms) {
    for (const std::uint32_t keysym : keysyms) {
        input.press(input.keycodeOf(keysym));
    }
    test::spin(hold);
    for (auto keysym = keysyms.rbegin(); keysym != keysyms.rend(); ++keysym) {
        input.release(input.keycodeOf(*keysym));
    }
}

class HotKeyTests : public testing::Test {
protected:
    void SetUp() override {
        window_.raise();
        input_.focus(window_.id()); // the key must arrive while another program has the focus
    }

    // Runs the GUI thread's events until the count reaches `calls` (a busy machine may take
    // long), then a little longer, so a call too many would show. The key's thread alone sees the
    // presses and its calls are all alike, so no call tells that it was the last: the marker
    // makes every wrong call come before its own, and this rest covers a wrong call only
    // as long as the key's thread is not held up further than it behind the right ones. It is
    // the one wait of these tests that time bounds; a fault caught here is caught most runs.
    int callsAfter(int calls) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (calls_ < calls && std::chrono::steady_clock::now() < deadline) {
            test::spin(20ms);
        }
        test::spin(150ms);
        return calls_;
    }

    // The real combination after others: the server and the key's thread keep the order of
    // presses, so once its call arrives any call the others made would have arrived before it.
    void marker() { chord(input_, {controlKey, altKey, rKey}); }

    test::X11TestWindow window_{test::X11TestWindow::Options{}};
    test::FakeInput input_;
    int calls_ = 0;
    bool onGuiThread_ = true;
    HotKey key_{[this] {
        ++calls_;
        onGuiThread_ = onGuiThread_ && QThread::currentThread() == QCoreApplication::instance()->thread();
    }};
};

TEST_F(HotKeyTests, CtrlAltRCallsTheActionOnTheGuiThreadAlsoWithTheLockKeysOn) {
    ASSERT_EQ(HotKey::registration(), HotKey::Registration::active);
    chord(input_, {controlKey, altKey, rKey});
    EXPECT_EQ(callsAfter(1), 1);
    chord(input_, {controlKey, altKey, rKey});
    chord(input_, {controlKey, altKey, rKey});
    EXPECT_EQ(callsAfter(3), 3) << "two quick presses are two calls";

    chord(input_, {numLockKey});
    chord(input_, {controlKey, altKey, rKey});
    EXPECT_EQ(callsAfter(4), 4) << "NumLock on";
    chord(input_, {capsLockKey});
    chord(input_, {controlKey, altKey, rKey});
    EXPECT_EQ(callsAfter(5), 5) << "NumLock and CapsLock on";
    chord(input_, {numLockKey});
    chord(input_, {controlKey, altKey, rKey});
    EXPECT_EQ(callsAfter(6), 6) << "CapsLock on";
    chord(input_, {capsLockKey});
    EXPECT_TRUE(onGuiThread_);
}

TEST_F(HotKeyTests, OtherCombinationsWithRDoNothing) {
    chord(input_, {controlKey, rKey});
    chord(input_, {controlKey, altKey, shiftKey, rKey});
    chord(input_, {altKey, rKey});
    chord(input_, {rKey});
    marker();
    EXPECT_EQ(callsAfter(1), 1) << "only the marker called";
}

TEST_F(HotKeyTests, AKeyHeldDownCallsOnce) {
    // Held past the server's auto-repeat delay, so repeated presses arrive meanwhile.
    chord(input_, {controlKey, altKey, rKey}, 1500ms);
    marker();
    EXPECT_EQ(callsAfter(2), 2) << "the held key once, then the marker";
}

TEST_F(HotKeyTests, ALaterHotKeyReplacesTheAction) {
    int laterCalls = 0;
    const HotKey later([&] { ++laterCalls; });
    chord(input_, {controlKey, altKey, rKey});
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (laterCalls < 1 && std::chrono::steady_clock::now() < deadline) {
        test::spin(20ms);
    }
    test::spin(150ms); // a second call of the one press, as above
    EXPECT_EQ(laterCalls, 1);
    EXPECT_EQ(calls_, 0) << "the earlier action is no longer called";
}

} // namespace
} // namespace vi
