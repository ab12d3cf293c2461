#pragma once

#include <filesystem>
#include <optional>

namespace vi::app {

// After the event loop has returned, with the application still there: installs a staged
// update. The program to start in this process's place when the user chose "Install and
// Restart" and the install succeeded.
std::optional<std::filesystem::path> installUpdateAtQuit();

// Once the application object is gone: replaces this process with `program`. Returns only
// when that fails (logged).
void relaunchInto(const std::filesystem::path& program);

} // namespace vi::app
