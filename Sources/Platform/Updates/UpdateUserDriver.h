#pragma once

#include "Platform/Updates/UpdateError.h"
#include "Platform/Updates/UpdateItem.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vi::platform::updates {

// The user's answer to a question of the engine.
enum class UpdateChoice { skip = 0, install = 1, dismiss = 2 };

// What the engine shows the user and asks them, always on the GUI thread. Replies may come
// later, from the GUI thread; a reply after the cycle ended is ignored. Errors and "not found"
// reach the driver only in cycles the user started.
class UpdateUserDriver {
public:
    virtual ~UpdateUserDriver() = default;
    virtual void showUserInitiatedUpdateCheck(std::function<void()> /*cancel*/) {}
    // install: download it; skip or dismiss: not now.
    virtual void showUpdateFound(const UpdateItem& item, std::function<void(UpdateChoice)> reply) = 0;
    virtual void showDownloadInitiated(std::function<void()> /*cancel*/) {}
    virtual void showDownloadExpectedLength(std::uint64_t /*bytes*/) {}
    // The bytes received so far, at most about 30 times a second.
    virtual void showDownloadReceived(std::uint64_t /*bytes*/) {}
    virtual void showExtractingUpdate() {}
    // install: quit now, install and start the new version; dismiss: install on quit.
    virtual void showReadyToInstall(const UpdateItem& item, std::function<void(UpdateChoice)> reply) = 0;
    virtual void showUpdateNotFound(const std::string& /*message*/, std::function<void()> acknowledge) {
        acknowledge();
    }
    virtual void showUpdaterError(const UpdateError& /*error*/, std::function<void()> acknowledge) { acknowledge(); }
    // The cycle is over: close whatever is still showing.
    virtual void dismissUpdateInstallation() {}
};

} // namespace vi::platform::updates
