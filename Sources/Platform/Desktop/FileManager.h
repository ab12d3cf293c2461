#pragma once

#include <filesystem>
#include <vector>

namespace vi::platform::FileManager {

// Shows `files` selected in the desktop's file manager, through its session-bus interface;
// when no file manager answers, opens the folder of the first file instead. Nothing for an
// empty list. Returns at once: the bus is reached from a worker and the answer is awaited in
// the event loop. Call on the GUI thread.
void showItems(const std::vector<std::filesystem::path>& files);

// The bus name and call the file managers answer to.
inline constexpr const char* service = "org.freedesktop.FileManager1";
inline constexpr const char* objectPath = "/org/freedesktop/FileManager1";

} // namespace vi::platform::FileManager

namespace vi::platform {

// One file shown selected, as above.
inline void showInFiles(const std::filesystem::path& file) { FileManager::showItems({file}); }

} // namespace vi::platform
