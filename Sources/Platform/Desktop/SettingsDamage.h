#pragma once

#include <filesystem>
#include <optional>

namespace vi::platform {

// Whether the settings file can be read as it is: absent, or a UTF-8 text file that QSettings
// parses without error. A folder in its place, bytes that are not UTF-8 text (NUL included) or a
// file QSettings reports as malformed or unreadable are damage.
bool settingsFileReadable(const std::filesystem::path& file);

// Moves a damaged settings file out of the way, so that the store starts from its defaults and
// the user's old file survives for a look: to "<name>.bad", or "<name>.bad.2" and on when an
// earlier damaged file is kept there already. Returns where it was kept; nothing when the file was
// fine or absent. When it cannot be moved the file stays, and its own path is returned.
std::optional<std::filesystem::path> setAsideDamagedSettings(const std::filesystem::path& file);

} // namespace vi::platform
