#include "Platform/Desktop/Settings.h"

#include "Platform/Desktop/XdgFolders.h"

namespace vi::platform {

std::filesystem::path settingsFile() { return xdgConfigHome() / "Vavod Idiriz" / "settings.ini"; }

QSettings& settings() {
    static QSettings store(QString::fromStdString(settingsFile().string()), QSettings::IniFormat);
    return store;
}

} // namespace vi::platform
