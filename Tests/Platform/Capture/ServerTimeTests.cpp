#include "Platform/Capture/ServerTime.h"

#include <gtest/gtest.h>

#include <cstdint>

using vi::capture::ServerTime;

TEST(ServerTime, ALocalServersPressTimeIsKeptHoweverLateItIsHandled) {
    struct Case {
        double pressedAt;   // host seconds
        double handledAt;
    };
    // Includes a press just before the server's 32-bit millisecond count wraps (49.7 days) that is
    // handled after it.
    const double wrap = 4294967.296;
    const Case cases[] = {{100.0, 100.002}, {100.5, 101.9}, {wrap - 0.010, wrap + 0.300}, {7.25, 7.25}};
    for (const auto& c : cases) {
        ServerTime time;
        const auto server = static_cast<std::uint32_t>(static_cast<std::uint64_t>(c.pressedAt * 1000));
        EXPECT_NEAR(time.hostTime(server, c.handledAt), c.pressedAt, 0.001) << c.pressedAt;
        EXPECT_LE(time.hostTime(server, c.handledAt), c.handledAt);
    }
}

TEST(ServerTime, ARemoteServersTimesFollowItsOwnSpacingFromTheQuickestHandledEvent) {
    // A server that started 3 hours after our clock: its count is far from ours.
    ServerTime time;
    const double serverStart = 3 * 3600.0;
    auto server = [&](double hostSeconds) { return static_cast<std::uint32_t>((hostSeconds - serverStart) * 1000 + 0.5); };
    // The first press is handled 400 ms late, the second at once, the third 1.2 s late.
    const double first = time.hostTime(server(20000.0), 20000.4);
    EXPECT_DOUBLE_EQ(first, 20000.4) << "nothing to judge the delay by yet";
    EXPECT_NEAR(time.hostTime(server(20001.0), 20001.001), 20001.0, 0.002);
    EXPECT_NEAR(time.hostTime(server(20002.0), 20003.2), 20002.0, 0.002);
}

TEST(ServerTime, PressesStampedInOrderComeOutInOrderWhateverFractionOfAMillisecondTheyWereHandledAt) {
    // Two presses in one server millisecond and one in the next, handled at times whose rounding
    // to milliseconds differs, on our clock and on a server's own.
    for (const double serverStart : {0.0, 3 * 3600.0}) {
        ServerTime time;
        auto server = [&](double hostSeconds) { return static_cast<std::uint32_t>((hostSeconds - serverStart) * 1000); };
        const double first = time.hostTime(server(8855.4996), 8855.5004);
        const double second = time.hostTime(server(8855.4997), 8855.5006);
        const double third = time.hostTime(server(8855.5012), 8855.5021);
        EXPECT_LE(first, second) << serverStart;
        EXPECT_LE(second, third) << serverStart;
    }
}
