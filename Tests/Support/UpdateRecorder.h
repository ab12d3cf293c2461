/*
 * Recorder stands in for both the engine's delegate and its user, so a cycle runs with nobody
 * there to answer. Each report becomes a line in `lines`, each question gets an answer at once,
 * and a test compares the lines afterwards. didFinishUpdateCycle sets `finished`, which
 * runUpdateCycle polls to leave its event loop. The two hooks let a test act while a download or
 * an extraction is under way.
 */
#pragma once

#include "Platform/Updates/UpdateEngine.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace vi::test {

// Writes what the engine reports as the lines the update test writes, and answers questions.
class Recorder final : public platform::updates::UpdateDelegate, public platform::updates::UpdateUserDriver {
public:
    std::vector<std::string> lines;
    // Byte counts from showDownloadReceived, in the order they arrived.
    std::vector<std::uint64_t> progress;
    // Returned as-is to the engine as the allowed channels. It is empty unless the test fills it.
    std::set<std::string> channels;
    // The answer given when the update is ready. By default it is dismiss, and a test sets it to
    // go further.
    platform::updates::UpdateChoice readyChoice = platform::updates::UpdateChoice::dismiss;
    // Cleared by runUpdateCycle before each cycle and set at the cycle's end.
    bool finished = false;
    std::function<void()> onDownloadStarted;
    std::function<void()> onExtracting;

    std::set<std::string> allowedChannels() override { return channels; }
    void didFinishLoadingFeed(std::size_t count) override {
        lines.push_back("feed: " + std::to_string(count) + " item(s)");
    }
    void didFindValidUpdate(const platform::updates::UpdateItem& item, platform::updates::SignatureStatus status) override {
        // The signature status is written as its enum's integer value.
        lines.push_back("found " + item.displayVersion + " (" + item.version + "), feed signature " +
                        std::to_string(static_cast<int>(status)));
    }
    void didNotFindUpdate(const std::string& message) override { lines.push_back("no update: " + message); }
    void didDownloadUpdate(const platform::updates::UpdateItem&) override { lines.push_back("downloaded"); }
    void failedToDownloadUpdate(const platform::updates::UpdateItem&, const platform::updates::UpdateError& error) override {
        lines.push_back("download failed: " + error.text);
    }
    void didExtractUpdate(const platform::updates::UpdateItem&) override { lines.push_back("extracted and checked"); }
    void willInstallUpdateOnQuit(const platform::updates::UpdateItem&) override { lines.push_back("staged: installs on quit"); }
    void didAbortWithError(const platform::updates::UpdateError& error) override { lines.push_back("aborted: " + error.text); }
    // A line is added only when the cycle ends with an error, but `finished` is set either way.
    void didFinishUpdateCycle(bool, const std::optional<platform::updates::UpdateError>& error) override {
        if (error) {
            lines.push_back("cycle ended: " + error->text);
        }
        finished = true;
    }

    void showUpdateFound(const platform::updates::UpdateItem& item, std::function<void(platform::updates::UpdateChoice)> reply) override {
        lines.push_back("asked about " + item.displayVersion + ": install");
        // The update-found question is always answered with install.
        reply(platform::updates::UpdateChoice::install);
    }
    // The cancel callback is not kept, so a test cannot cancel a download through this driver.
    void showDownloadInitiated(std::function<void()>) override {
        if (onDownloadStarted) {
            onDownloadStarted();
        }
    }
    void showDownloadReceived(std::uint64_t bytes) override { progress.push_back(bytes); }
    void showExtractingUpdate() override {
        if (onExtracting) {
            onExtracting();
        }
    }
    void showReadyToInstall(const platform::updates::UpdateItem&, std::function<void(platform::updates::UpdateChoice)> reply) override {
        reply(readyChoice);
    }
    void showUpdaterError(const platform::updates::UpdateError& error, std::function<void()> acknowledge) override {
        lines.push_back("error: " + error.text);
        // The error is acknowledged at once so the engine is not left waiting on a dialog.
        acknowledge();
    }
};

// Runs one cycle of `engine` to its end on this (the GUI) thread's event loop.
void runUpdateCycle(platform::updates::UpdateEngine& engine, Recorder& recorder, bool userInitiated);

} // namespace vi::test
