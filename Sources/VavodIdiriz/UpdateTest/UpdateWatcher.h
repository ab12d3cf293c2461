#pragma once

#include "Platform/Updates/UpdateDelegate.h"
#include "Platform/Updates/UpdateUserDriver.h"

#include <string>
#include <vector>

namespace vi::app {

// Writes each event of one update cycle as a line of the update test's report, and notes when
// an update is staged and when the cycle is over.
class UpdateWatcher final : public platform::updates::UpdateDelegate {
public:
    std::vector<std::string> lines;
    bool staged = false;
    bool finished = false;

    void didFinishLoadingFeed(std::size_t itemCount) override;
    void didFindValidUpdate(const platform::updates::UpdateItem& item, platform::updates::SignatureStatus status) override;
    void didNotFindUpdate(const std::string& message) override;
    void didDownloadUpdate(const platform::updates::UpdateItem& item) override;
    void failedToDownloadUpdate(const platform::updates::UpdateItem& item, const platform::updates::UpdateError& error) override;
    void didExtractUpdate(const platform::updates::UpdateItem& item) override;
    void willInstallUpdateOnQuit(const platform::updates::UpdateItem& item) override;
    void didAbortWithError(const platform::updates::UpdateError& error) override;
    void didFinishUpdateCycle(bool userInitiated, const std::optional<platform::updates::UpdateError>& error) override;
};

// Answers every question of the engine at once and without a window: install when asked
// about an update, install on quit when it is ready; errors become report lines.
class QuietDriver final : public platform::updates::UpdateUserDriver {
public:
    explicit QuietDriver(UpdateWatcher& watcher) : watcher_(watcher) {}
    void showUpdateFound(const platform::updates::UpdateItem& item,
                         std::function<void(platform::updates::UpdateChoice)> reply) override;
    void showReadyToInstall(const platform::updates::UpdateItem& item,
                            std::function<void(platform::updates::UpdateChoice)> reply) override;
    void showUpdaterError(const platform::updates::UpdateError& error, std::function<void()> acknowledge) override;

private:
    UpdateWatcher& watcher_;
};

} // namespace vi::app
