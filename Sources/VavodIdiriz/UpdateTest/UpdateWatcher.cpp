/*
 * Turns each engine callback into one report line. finished tells run's wait loop when to stop,
 * and staged tells it whether to install. The quiet driver answers each prompt at once, adding its
 * prompt and error lines to the same list.
 */
#include "VavodIdiriz/UpdateTest/UpdateWatcher.h"

namespace vi::app {

using namespace platform::updates;

void UpdateWatcher::didFinishLoadingFeed(std::size_t itemCount) {
    lines.push_back("feed: " + std::to_string(itemCount) + " item(s)");
}

void UpdateWatcher::didFindValidUpdate(const UpdateItem& item, SignatureStatus status) {
    // The signature status appears as its enum number.
    lines.push_back("found " + item.displayVersion + " (" + item.version + "), feed signature " +
                    std::to_string(static_cast<int>(status)));
}

void UpdateWatcher::didNotFindUpdate(const std::string& message) {
    lines.push_back("no update: " + message);
    finished = true;
}

void UpdateWatcher::didDownloadUpdate(const UpdateItem&) { lines.push_back("downloaded"); }

void UpdateWatcher::failedToDownloadUpdate(const UpdateItem&, const UpdateError& error) {
    lines.push_back("download failed: " + error.text);
}

void UpdateWatcher::didExtractUpdate(const UpdateItem&) { lines.push_back("extracted and checked"); }

// Staging marks the update for install and also ends the wait.
void UpdateWatcher::willInstallUpdateOnQuit(const UpdateItem&) {
    lines.push_back("staged: installs on quit");
    staged = true;
    finished = true;
}

void UpdateWatcher::didAbortWithError(const UpdateError& error) {
    lines.push_back("aborted: " + error.text);
    finished = true;
}

// An error here adds a "cycle ended: " line, which run counts as a failure. When an update is
// staged, finished was already set by willInstallUpdateOnQuit.
void UpdateWatcher::didFinishUpdateCycle(bool, const std::optional<UpdateError>& error) {
    if (error) {
        lines.push_back("cycle ended: " + error->text);
    }
    if (!staged) {
        finished = true;
    }
}

void QuietDriver::showUpdateFound(const UpdateItem& item, std::function<void(UpdateChoice)> reply) {
    watcher_.lines.push_back("asked about " + item.displayVersion + ": install");
    // The reply is given synchronously, inside the engine's callback.
    reply(UpdateChoice::install);
}

// Dismissing leaves the staged update to run's installOnQuit call.
void QuietDriver::showReadyToInstall(const UpdateItem&, std::function<void(UpdateChoice)> reply) {
    reply(UpdateChoice::dismiss);
}

void QuietDriver::showUpdaterError(const UpdateError& error, std::function<void()> acknowledge) {
    // The "error: " prefix makes run treat the report as a failure.
    watcher_.lines.push_back("error: " + error.text);
    acknowledge();
}

} // namespace vi::app
