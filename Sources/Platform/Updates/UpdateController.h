#pragma once

#include "Platform/Updates/InstallLayout.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace vi::platform::updates {

struct InstallOutcome {
    enum class Kind { nothingStaged, installed, failed };
    Kind kind = Kind::nothingStaged;
    std::string build;
    std::string error;
};

// What the application's updater asks of a running update engine, on the GUI thread.
class UpdateController {
public:
    virtual ~UpdateController() = default;
    virtual bool canCheckForUpdates() const = 0;
    virtual void checkForUpdates() = 0;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
    virtual void setAutomaticallyDownloadsUpdates(bool on) = 0;
    virtual std::optional<std::chrono::system_clock::time_point> lastUpdateCheckDate() const = 0;
    // After the event loop: stops the work and installs what is staged.
    virtual InstallOutcome installOnQuit(const InstallStepHook& hook = {}) = 0;
    // Whether the user asked to start the new version at once, and the program to start.
    virtual bool relaunchRequested() const = 0;
    virtual std::filesystem::path relaunchProgram() const = 0;
};

} // namespace vi::platform::updates
