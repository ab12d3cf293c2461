#pragma once

#include <QSettings>

#include <filesystem>
#include <optional>

namespace vi::platform {

// The user's settings: $XDG_CONFIG_HOME/Vavod Idiriz/settings.ini.
std::filesystem::path settingsFile();

// The one settings store of the process, made on first use; GUI thread only. A damaged file is
// set aside first (logged once), so the store starts from the defaults instead of failing.
QSettings& settings();

// Where a damaged settings file was kept when the store was made; nothing when it was sound.
// Makes the store when nothing has yet.
const std::optional<std::filesystem::path>& settingsSetAside();

} // namespace vi::platform
