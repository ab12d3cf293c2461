#include "RecordCore/Session/Microphones.h"

#include "Session/PluggedSource.h"
#include "Support/GuiEvents.h"
#include "Support/TestOutput.h"
#include "Support/TonePlayer.h"

#include <QSettings>
#include <gtest/gtest.h>

#include <cmath>

namespace vi {
namespace {

using namespace std::chrono_literals;

struct MicrophonesFixture : testing::Test {
    test::TempDir dir;
    QSettings settings{QString::fromStdString((dir / "settings.ini").string()), QSettings::IniFormat};

    static bool lists(const Microphones& mics, const QString& id) {
        for (const auto& device : mics.devices()) {
            if (device.id == id) return true;
        }
        return false;
    }
};

TEST_F(MicrophonesFixture, ListsTheServersInputsWithItsDefaultActive) {
    Microphones mics(settings);
    EXPECT_TRUE(lists(mics, "vi_mic"));
    EXPECT_TRUE(lists(mics, "vi_silence"));
    for (const auto& device : mics.devices()) EXPECT_FALSE(device.id.endsWith(".monitor")) << device.id.toStdString();
    ASSERT_TRUE(mics.active());
    EXPECT_EQ(mics.active()->id, "vi_mic");
    EXPECT_EQ(mics.active()->name, "Microphone");
    EXPECT_TRUE(Microphones::requestAccess());
}

TEST_F(MicrophonesFixture, AChoiceFromTheOldSeparateSettingsIsCarriedOverOnce) {
    QSettings old(QString::fromStdString((dir / "old.conf").string()), QSettings::IniFormat);
    old.setValue(Microphones::settingsKey, "vi_silence");
    Microphones::carryOverChoice(old, settings);
    EXPECT_FALSE(old.contains(Microphones::settingsKey));
    {
        Microphones mics(settings);
        EXPECT_EQ(mics.selectedID(), "vi_silence");
        mics.setSelectedID(QStringLiteral("vi_mic"));
    }
    // A later carry finds nothing; one that finds a choice never overrides the store's own.
    Microphones::carryOverChoice(old, settings);
    old.setValue(Microphones::settingsKey, "vi_silence");
    Microphones::carryOverChoice(old, settings);
    EXPECT_EQ(settings.value(Microphones::settingsKey).toString(), "vi_mic");
    EXPECT_FALSE(old.contains(Microphones::settingsKey));
}

TEST_F(MicrophonesFixture, ChoiceIsKeptInTheSettingsAndForgottenWhenTheDeviceGoes) {
    settings.setValue(Microphones::settingsKey, "vi_gone");
    {
        // A saved device that is absent at launch is forgotten at once.
        Microphones mics(settings);
        EXPECT_FALSE(mics.selectedID());
        EXPECT_FALSE(settings.contains(Microphones::settingsKey));
    }
    Microphones mics(settings);
    test::PluggedSource plug("module-null-source source_name=vi_plug description=Plugged");
    ASSERT_TRUE(plug.plugged());
    // Hot-plug reaches the list within a second.
    EXPECT_TRUE(test::spinUntil([&] { return lists(mics, "vi_plug"); }, 1s));

    mics.setSelectedID(QStringLiteral("vi_plug"));
    EXPECT_EQ(settings.value(Microphones::settingsKey).toString(), "vi_plug");
    EXPECT_EQ(mics.active()->name, "Plugged");
    mics.startMeter();
    EXPECT_TRUE(mics.metering());

    plug.unplug();
    EXPECT_TRUE(test::spinUntil([&] { return !lists(mics, "vi_plug"); }, 1s));
    EXPECT_FALSE(mics.selectedID());
    EXPECT_FALSE(settings.contains(Microphones::settingsKey));
    // The running meter moved to the default input.
    EXPECT_TRUE(mics.metering());
    EXPECT_EQ(mics.active()->id, "vi_mic");
}

TEST_F(MicrophonesFixture, AToneAtMinusTwentyDecibelsReadsAboutSixTenths) {
    Microphones mics(settings);
    mics.startMeter();
    ASSERT_TRUE(mics.metering());
    // A sine's RMS is its amplitude over the square root of two: this one is -20 dBFS.
    test::TonePlayer tone("vi_mic_feed", 1000, 0.1 * std::sqrt(2.0), 3.0);
    ASSERT_TRUE(test::spinUntil([&] { return mics.level() > 0.5; }, 3s)) << mics.level();
    // Settled: the level follows each 20 ms piece. No fixed time hides a fault here: a level
    // still on its way fails the check as one that settles elsewhere does.
    test::spin(300ms);
    EXPECT_NEAR(mics.level(), 0.6, 0.03);

    mics.stopMeter();
    EXPECT_FALSE(mics.metering());
    EXPECT_EQ(mics.level(), 0.0);
    // Level pieces still on their way change nothing. The level is published by a timer of this
    // thread every 20 ms: one left running fires within the spin, which returns only once what
    // fell due in its time has run.
    test::spin(100ms);
    EXPECT_EQ(mics.level(), 0.0);
    tone.wait();
}

TEST_F(MicrophonesFixture, ChoosingAgainSavesAgainAndRestartsTheMeter) {
    Microphones mics(settings);
    mics.startMeter();
    int meteringChanges = 0;
    QObject::connect(&mics, &Microphones::meteringChanged, [&] { ++meteringChanges; });
    mics.setSelectedID(QStringLiteral("vi_silence"));
    mics.setSelectedID(QStringLiteral("vi_silence"));
    EXPECT_EQ(meteringChanges, 4); // stopped and started twice
    EXPECT_TRUE(mics.metering());
    mics.setSelectedID(std::nullopt); // "System default"
    EXPECT_FALSE(settings.contains(Microphones::settingsKey));
}

} // namespace
} // namespace vi
