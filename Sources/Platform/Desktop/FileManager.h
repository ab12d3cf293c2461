#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vi::platform::FileManager {

// Called on the GUI thread when nothing on this desktop could show the files, with why: what
// each way tried answered ("the file manager did not answer (…); no program to open folders").
using NotShown = std::function<void(const std::string& reason)>;

// Shows `files` selected in the desktop's file manager, through its session-bus interface;
// when no file manager answers, opens the folder of the first file with the desktop's opener
// (xdg-open); when that is missing or fails too, tells `notShown`. Nothing for an empty list.
// Returns at once: the bus is reached from a worker and the answers are awaited in the event
// loop. Call on the GUI thread.
void showItems(const std::vector<std::filesystem::path>& files, NotShown notShown = {});

// The bus name and call the file managers answer to.
inline constexpr const char* service = "org.freedesktop.FileManager1";
inline constexpr const char* objectPath = "/org/freedesktop/FileManager1";
// The program that opens a folder the way the desktop would, looked up on the PATH.
inline constexpr const char* opener = "xdg-open";

} // namespace vi::platform::FileManager
