#include "Platform/Desktop/Settings.h"
#include "Platform/Updates/StoredUpdateSettings.h"

#include "Support/ScopedEnvironment.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

namespace vi::platform::updates {
namespace {

// The engine's choices and its last check survive a restart in the user's settings file; a value
// of the other kind reads as none rather than as a guess.
TEST(StoredUpdateSettings, ValuesComeBackFromTheUsersSettingsFile) {
    vi::test::TempDir config;
    vi::test::ScopedEnvironment environment;
    environment.set("XDG_CONFIG_HOME", config.path().string());
    ASSERT_EQ(settingsFile(), config / "Vavod Idiriz" / "settings.ini");
    // Past 2038, so a time cut to 32 bits would show.
    constexpr std::int64_t lastCheck = 4'102'444'800;
    {
        QSettings file(QString::fromStdString(settingsFile().string()), QSettings::IniFormat);
        StoredUpdateSettings settings(file);
        settings.setBool(automaticallyUpdateKey, false);
        settings.setBool(automaticChecksKey, true);
        settings.setInteger(lastCheckKey, lastCheck);
    }
    // Qt keeps one parsed copy of each settings file per process, typed as it was written; the
    // next run reads the text, as a copy of the file is read here.
    const std::filesystem::path nextRun = config / "next-run.ini";
    std::filesystem::copy_file(settingsFile(), nextRun);

    QSettings file(QString::fromStdString(nextRun.string()), QSettings::IniFormat);
    const StoredUpdateSettings settings(file);
    EXPECT_EQ(settings.boolValue(automaticallyUpdateKey), false);
    EXPECT_EQ(settings.boolValue(automaticChecksKey), true);
    EXPECT_EQ(settings.integerValue(lastCheckKey), lastCheck);
    EXPECT_EQ(settings.boolValue(lastCheckKey), std::nullopt);
    EXPECT_EQ(settings.integerValue(automaticallyUpdateKey), std::nullopt);
    EXPECT_EQ(settings.boolValue("never.written"), std::nullopt);
}

} // namespace
} // namespace vi::platform::updates
