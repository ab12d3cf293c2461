#include "RecordCore/Session/KeysAccess.h"

#include "Support/GuiEvents.h"

#include <gtest/gtest.h>

namespace vi {
namespace {

using namespace std::chrono_literals;

// Short enough that 60 readings pass quickly; the polling counts readings, not time.
constexpr std::chrono::milliseconds tick{2};
constexpr auto patience = 10s;

TEST(KeysAccessTests, APollingEndsAtItsFirstTrueReading) {
    int readings = 0;
    bool granted = false;
    KeysAccess keys([&] { ++readings; return granted; }, tick);
    EXPECT_FALSE(keys.seesKeys());
    int changed = 0;
    QObject::connect(&keys, &KeysAccess::seesKeysChanged, [&] { ++changed; });
    keys.request();
    keys.request(); // a second request polls beside the first
    EXPECT_EQ(keys.pollings(), 2);
    ASSERT_TRUE(test::spinUntil([&] { return readings >= 10; }, patience));
    EXPECT_FALSE(keys.seesKeys());
    granted = true;
    ASSERT_TRUE(test::spinUntil([&] { return keys.pollings() == 0; }, patience));
    EXPECT_TRUE(keys.seesKeys());
    EXPECT_EQ(changed, 1);
    const int after = readings;
    keys.request(); // keys are seen: nothing to poll
    EXPECT_EQ(keys.pollings(), 0);
    // Ten ticks of a timer this thread runs: a polling left going reads within the spin, which
    // returns only once what fell due in its time has run.
    test::spin(20ms);
    EXPECT_EQ(readings, after);
}

TEST(KeysAccessTests, APollingEndsAfterSixtyFalseReadings) {
    int readings = 0;
    KeysAccess keys([&] { ++readings; return false; }, tick);
    readings = 0; // the construction's own reading
    keys.request();
    ASSERT_TRUE(test::spinUntil([&] { return keys.pollings() == 0; }, patience));
    // Ten ticks more, as above: a reading past the sixtieth comes within them.
    test::spin(20ms);
    EXPECT_EQ(readings, KeysAccess::readingsPerRequest);
    EXPECT_FALSE(keys.seesKeys());
}

} // namespace
} // namespace vi
