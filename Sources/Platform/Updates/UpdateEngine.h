#pragma once

#include "Platform/Updates/HttpFetch.h"
#include "Platform/Updates/InstallLayout.h"
#include "Platform/Updates/UpdateController.h"
#include "Platform/Updates/UpdateDelegate.h"
#include "Platform/Updates/UpdateSettings.h"
#include "Platform/Updates/UpdateUserDriver.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace vi::platform::updates {

struct UpdateEngineConfig {
    std::string appName = "Vavod Idiriz";
    std::string version;        // this build's number
    std::string displayVersion; // this build's version for people
    std::optional<std::string> feedUrl;
    std::optional<PublicKey> publicKey;
    FetchPolicy fetchPolicy;
    std::filesystem::path executable; // the running program, symbolic links resolved
    // Asked to quit the application normally when the user chooses "Install and Restart".
    std::function<void()> requestQuit;
    // The bytes free for us on the file system holding a folder, asked on the work thread;
    // statvfs() when not set.
    std::function<std::optional<std::uint64_t>(const std::filesystem::path&)> freeSpace;
};

// Checks the feed, downloads, verifies and stages releases, and installs a staged one when the
// application quits. Made and used on the GUI thread; the network and disk work runs on its
// own thread ("vi.update", at a lower priority), and everything it reports reaches the
// delegate and the driver queued on the GUI thread.
class UpdateEngine final : public QObject, public UpdateController {
public:
    UpdateEngine(UpdateEngineConfig config, UpdateSettings& settings, UpdateDelegate* delegate,
                 UpdateUserDriver* driver);
    ~UpdateEngine() override; // cancels and joins the work, removes partial files

    // Starts the work thread, clears away other versions and schedules the hourly checks. The
    // error, for people, when this copy cannot update itself.
    std::optional<std::string> start();
    bool started() const { return worker_.joinable(); }

    bool canCheckForUpdates() const override { return started() && !cycleRunning_; }
    void checkForUpdates() override;    // started by the user: questions and errors are shown
    void checkForUpdatesInBackground(); // silent unless it has to ask

    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool on) override;
    bool automaticallyDownloadsUpdates() const;
    void setAutomaticallyDownloadsUpdates(bool on) override;
    std::optional<std::chrono::system_clock::time_point> lastUpdateCheckDate() const override;

    // Ends the running cycle at once (a transfer, an open question).
    void cancel();

    const std::optional<UpdateItem>& stagedUpdate() const { return staged_; }
    bool relaunchRequested() const override { return relaunch_; }
    const std::optional<InstallLayout>& layout() const { return layout_; }
    // The program a relaunch starts: the new `current`.
    std::filesystem::path relaunchProgram() const override;

    // After the event loop has returned: stops the work and installs the staged release.
    InstallOutcome installOnQuit(const InstallStepHook& hook = {}) override;

private:
    class Cycle;
    friend class Cycle;

    void beginCycle(bool userInitiated);
    void enqueue(std::function<void()> job);
    void post(std::function<void()> call);
    void workLoop();
    void stopWorker();
    void scheduleAutomaticCheck();
    void cycleEnded();

    UpdateEngineConfig config_;
    UpdateSettings& settings_;
    UpdateDelegate* delegate_;
    UpdateUserDriver* driver_;
    std::optional<InstallLayout> layout_;
    std::unique_ptr<InUseMark> inUse_;
    HttpFetcher fetcher_;
    QTimer automaticTimer_;

    // GUI thread only.
    bool cycleRunning_ = false;
    std::optional<UpdateItem> staged_;
    bool relaunch_ = false;

    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    // An open question to the user, answered from the GUI thread or ended by a cancel.
    struct PendingReply {
        bool answered = false;
        UpdateChoice choice = UpdateChoice::dismiss;
    };
    std::shared_ptr<PendingReply> pendingReply_;
    // Calls from the work thread waiting for the GUI thread, in order. A write to an eventfd
    // wakes the GUI thread, so no Qt object crosses between the threads.
    void runGuiCalls();
    std::mutex toGuiMutex_;
    std::deque<std::function<void()>> toGui_;
    int wakeFd_ = -1;
    std::unique_ptr<QSocketNotifier> wakeNotifier_;
};

} // namespace vi::platform::updates
