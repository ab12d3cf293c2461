#pragma once

#include <filesystem>

namespace vi::platform {

// Shows a file selected in the desktop's file manager (the freedesktop FileManager1 service on
// the session bus); where no file manager answers, opens the folder that holds it instead.
// Returns at once: the answer is awaited in the event loop.
void showInFiles(const std::filesystem::path& file);

} // namespace vi::platform
