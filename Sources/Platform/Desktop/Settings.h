#pragma once

#include <QSettings>

#include <filesystem>

namespace vi::platform {

// The user's settings: $XDG_CONFIG_HOME/Vavod Idiriz/settings.ini.
std::filesystem::path settingsFile();

// The one settings store of the process, made on first use; GUI thread only.
QSettings& settings();

} // namespace vi::platform
