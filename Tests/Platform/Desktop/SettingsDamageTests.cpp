/*
 * Tests setAsideDamagedSettings: a file that cannot be read as settings is renamed beside itself
 * with a .bad suffix and its new path returned, while an absent or sound file stays put and
 * nothing is returned. After a move, a fresh QSettings at the old path must start empty and write
 * cleanly.
 */
#include "Platform/Desktop/SettingsDamage.h"

#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <QSettings>

#include <fstream>
#include <functional>
#include <string>

namespace vi::platform {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& file, const std::string& bytes) {
    // Binary mode keeps the bytes exactly as given, embedded NULs included.
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string read(const fs::path& file) {
    std::ifstream input(file, std::ios::binary);
    // Reads every byte; a file that cannot be opened yields an empty string.
    return std::string(std::istreambuf_iterator<char>(input), {});
}

struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    // Whether setAsideDamagedSettings is expected to move the file and return where it went.
    bool damaged;
};

TEST(SettingsDamageTests, OnlyFilesThatCannotBeReadAsSettingsAreSetAside) {
    const std::string sound = "[General]\nappearance=Light\nupdates.early=true\n";
    // The cases with a NUL pass an explicit length, since a plain literal would stop at the first
    // NUL.
    const std::vector<Case> cases = {
        {"absent", [](const fs::path&) {}, false},
        {"sound", [&](const fs::path& f) { write(f, sound); }, false},
        // An unknown value is for the reader's fallback, not damage.
        {"unknown value", [](const fs::path& f) { write(f, "[General]\nappearance=Purple\n"); }, false},
        {"non-ASCII text", [](const fs::path& f) { write(f, "[General]\ncaptions.language=\xc3\xa9\xe6\x97\xa5\n"); }, false},
        {"binary garbage", [](const fs::path& f) { write(f, std::string("\x89PNG\r\n\x1a\n\0\0\xff\xfe", 12)); }, true},
        {"truncated", [&](const fs::path& f) { write(f, sound + "[Gene"); }, true},
        {"invalid UTF-8", [](const fs::path& f) { write(f, "[General]\nappearance=Li\xc3\x28ght\n"); }, true},
        {"NUL byte", [](const fs::path& f) { write(f, std::string("[General]\nappearance=\0Light\n", 29)); }, true},
        {"folder", [](const fs::path& f) { fs::create_directories(f / "inside"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case, so a .bad left by an earlier case never pushes the name to
        // .bad.2.
        test::TempDir dir;
        const fs::path file = dir / "settings.ini";
        c.make(file);
        const bool existed = fs::exists(file);
        // A folder has no bytes to compare, so it is recorded as empty and only its move is
        // checked.
        const std::string before = fs::is_regular_file(file) ? read(file) : std::string();
        const auto kept = setAsideDamagedSettings(file);
        // ASSERT ends the test, so kept is only dereferenced below when a path came back.
        ASSERT_EQ(kept.has_value(), c.damaged);
        if (!c.damaged) {
            EXPECT_EQ(fs::exists(file), existed) << "a sound file stays where it is";
            continue;
        }
        EXPECT_EQ(*kept, dir / "settings.ini.bad");
        EXPECT_FALSE(fs::exists(file));
        EXPECT_TRUE(fs::exists(*kept));
        if (fs::is_regular_file(*kept)) {
            EXPECT_EQ(read(*kept), before) << "kept byte for byte";
        }
        // The store made after the check starts from the defaults and can be written.
        QSettings store(QString::fromStdString(file.string()), QSettings::IniFormat);
        EXPECT_TRUE(store.allKeys().isEmpty());
        store.setValue("appearance", "Dark");
        store.sync();
        EXPECT_EQ(store.status(), QSettings::NoError);
        EXPECT_TRUE(settingsFileReadable(file));
    }
}

TEST(SettingsDamageTests, AnEarlierDamagedFileIsNotReplaced) {
    test::TempDir dir;
    const fs::path file = dir / "settings.ini";
    write(dir / "settings.ini.bad", "first");
    write(file, "\xff\xff");
    // With settings.ini.bad already taken, the next free name gets a .2 suffix.
    EXPECT_EQ(setAsideDamagedSettings(file), dir / "settings.ini.bad.2");
    EXPECT_EQ(read(dir / "settings.ini.bad"), "first");
    EXPECT_EQ(read(dir / "settings.ini.bad.2"), "\xff\xff");
}

} // namespace
} // namespace vi::platform
