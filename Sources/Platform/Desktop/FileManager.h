#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vi::platform::FileManager {

// Why the files were not shown.
struct NotShownReason {
    enum class Kind {
        folderGone,   // their folder is not there: it was moved, renamed or deleted
        nothingShows, // no file manager answers on the bus, and there is no opener
        openerFailed, // the opener was asked and failed
    };
    Kind kind = Kind::nothingShows;
    // openerFailed: what failed, for people ("xdg-open ended with status 4 (it said why)").
    std::string failed;
    // What each way tried answered, for the log ("no file manager answered on the session bus
    // (…); xdg-open ended with status 4 (…)").
    std::string log;
};
// Called on the GUI thread when the files could not be shown, with why.
using NotShown = std::function<void(const NotShownReason& reason)>;

// Shows `files` selected in the desktop's file manager, through its session-bus interface;
// when no file manager answers, opens the folder of the first file with the desktop's opener
// (xdg-open); when their folder is gone, or the opener is missing or fails (however long it ran
// before it did), tells `notShown`. Nothing for an empty list. Returns at once: the folder is
// looked at and the bus reached from a worker, and the answers are awaited in the event loop.
// Requests reach the file manager in the order they were asked. Call on the GUI thread.
void showItems(const std::vector<std::filesystem::path>& files, NotShown notShown = {});

// The bus name and call the file managers answer to.
inline constexpr const char* service = "org.freedesktop.FileManager1";
inline constexpr const char* objectPath = "/org/freedesktop/FileManager1";
// The program that opens a folder the way the desktop would, looked up on the PATH.
inline constexpr const char* opener = "xdg-open";

} // namespace vi::platform::FileManager
