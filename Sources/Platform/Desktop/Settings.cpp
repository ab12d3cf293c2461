/*
 * Builds the process's one settings store on the first call of store(); settings() and
 * settingsSetAside() both reach it, so either call makes it.
 */
#include "Platform/Desktop/Settings.h"

#include "Platform/Desktop/Diag.h"
#include "Platform/Desktop/SettingsDamage.h"
#include "Platform/Desktop/XdgFolders.h"

namespace vi::platform {

namespace {

struct Store {
    // Declared before settings, so the damaged file is moved away before QSettings opens that
    // path.
    std::optional<std::filesystem::path> setAside;
    QSettings settings;

    Store()
        : setAside(setAsideDamagedSettings(settingsFile())),
          settings(QString::fromStdString(settingsFile().string()), QSettings::IniFormat) {
        if (setAside) {
            Diag::log("settings: could not be read, defaults in use; the old file is kept as " + setAside->string());
        }
    }
};

Store& store() {
    static Store made;
    return made;
}

} // namespace

std::filesystem::path settingsFile() { return xdgConfigHome() / "Vavod Idiriz" / "settings.ini"; }

QSettings& settings() { return store().settings; }

const std::optional<std::filesystem::path>& settingsSetAside() { return store().setAside; }

} // namespace vi::platform
