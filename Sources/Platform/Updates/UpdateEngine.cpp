/*
 * Runs update cycles on one work thread and hands every result back to the GUI thread. beginCycle
 * enqueues a Cycle, which fetches and checks the signed feed, picks an item, may ask the user,
 * downloads with a streaming signature check, stages the unpacked release and ends by posting
 * cycleEnded and didFinishUpdateCycle. Work-thread code reaches GUI-side state only through post,
 * which queues a call and writes to an eventfd whose notifier runs runGuiCalls on the GUI thread.
 * mutex_ and wake_ guard the job queue, the stop flag and an open question to the user.
 * installOnQuit belongs after the event loop, once stopWorker has joined the thread.
 */
#include "Platform/Updates/UpdateEngine.h"

#include "Platform/Updates/ParallelVerifier.h"
#include "Platform/Updates/UpdateFeed.h"

#include <QUrl>

#include <fcntl.h>
#include <sys/eventfd.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

namespace vi::platform::updates {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// One hour between automatic checks; scheduleAutomaticCheck also caps every wait at this, so a
// last-check time in the future never delays the next check by more than an hour.
constexpr std::chrono::seconds checkInterval{3600};
// Update work yields to recording and exporting: it can always wait.
constexpr int workerNicenessStep = 10;
// Room left on the disk beside the download and the unpacked tree, so an update never fills it.
constexpr std::uint64_t spareDiskBytes = 64ULL << 20;
// Progress reaches the GUI thread at most this often (about 30 times a second).
constexpr std::chrono::milliseconds progressInterval{33};
// Limit handed to fetchText for the feed's detached signature.
constexpr std::uint64_t maxSignatureFileBytes = 4096;

std::string signatureUrl(const std::string& feedUrl) {
    QUrl url(QString::fromStdString(feedUrl));
    url.setPath(url.path() + QStringLiteral(".sig"));
    return url.toString(QUrl::FullyEncoded).toStdString();
}

// Blocks open to an unprivileged user (f_bavail, not f_bfree) times the fragment size; none when
// statvfs fails, which download treats as too little room.
std::optional<std::uint64_t> freeBytes(const fs::path& folder) {
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

// Deletes interrupted downloads and partial unpackings in the staging folder. The error_code form
// never throws: an unreadable or missing folder just yields no entries, and a failed removal is
// ignored.
void removeLeftovers(const InstallLayout& layout) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(layout.staging(), error)) {
        const auto extension = entry.path().extension();
        if (extension == ".download" || extension == ".partial") {
            fs::remove_all(entry.path(), error);
        }
    }
}

} // namespace

// One update cycle, run on the work thread from start to end.
class UpdateEngine::Cycle {
public:
    // interactive_ holds when the user started the check or automatic downloading is off; such
    // cycles ask before downloading and show progress, while a background cycle with automatic
    // downloads stays silent and stages for quit.
    Cycle(UpdateEngine& engine, bool userInitiated, bool automaticDownload, std::set<std::string> channels)
        : engine_(engine), user_(userInitiated), interactive_(userInitiated || !automaticDownload),
          channels_(std::move(channels)) {}

    // Every path through this method, including those inside download and stage, posts exactly one
    // end, so the GUI thread always clears cycleRunning_ and the delegate always hears
    // didFinishUpdateCycle.
    void run() {
        if (user_) {
            toDriver([](UpdateUserDriver& driver, UpdateEngine& engine) {
                driver.showUserInitiatedUpdateCheck([&engine] { engine.cancel(); });
            });
        }
        std::string feedText;
        // start refuses to run without a feed address or a public key, so both dereferences here
        // rely on a started engine.
        const std::string& feedUrl = *engine_.config_.feedUrl;
        if (const auto result = engine_.fetcher_.fetchText(feedUrl, maxFeedBytes, feedText); !result) {
            return abortWith(result);
        }
        std::string signatureText;
        const auto signatureResult = engine_.fetcher_.fetchText(signatureUrl(feedUrl), maxSignatureFileBytes,
                                                                signatureText);
        // A missing .sig file is not fatal here: it leads to an unsigned status below, which
        // aborts with its own message. Any other fetch failure ends the cycle.
        if (!signatureResult && signatureResult.outcome != FetchResult::Outcome::notFound) {
            return abortWith(signatureResult);
        }
        const SignatureStatus status = feedSignatureStatus(
            feedText, signatureResult ? std::optional(signatureText) : std::nullopt, *engine_.config_.publicKey);
        if (status == SignatureStatus::unsigned_) {
            return abort({"The update feed is not signed."});
        }
        if (status == SignatureStatus::invalid) {
            return abort({"The update feed's signature is not valid."});
        }
        auto parsed = parseUpdateFeed(feedText, feedUrl);
        if (auto* error = std::get_if<std::string>(&parsed)) {
            return abort({*error});
        }
        const UpdateFeed& feed = std::get<UpdateFeed>(parsed);
        // The last-check time is written inside the posted call, before the delegate hears the
        // item count, which keeps every settings access in this file on the GUI thread.
        toDelegate([count = feed.items.size()](UpdateDelegate& delegate) { delegate.didFinishLoadingFeed(count); },
                   [](UpdateEngine& engine) {
                       const auto now = std::chrono::system_clock::now().time_since_epoch();
                       engine.settings_.setInteger(lastCheckKey,
                                                   std::chrono::duration_cast<std::chrono::seconds>(now).count());
                   });
        const auto item = chooseUpdate(feed, engine_.config_.version, channels_);
        if (!item) {
            return nothingNewer();
        }
        // The archive needs its own signature, because download checks the received bytes against
        // it with the feed's public key.
        if (!item->signature) {
            return abort({"The update " + item->displayVersion + " is not signed."});
        }
        toDelegate([item = *item, status](UpdateDelegate& delegate) { delegate.didFindValidUpdate(item, status); });
        if (interactive_) {
            const auto choice = ask([item = *item](UpdateUserDriver& driver, std::function<void(UpdateChoice)> reply) {
                driver.showUpdateFound(item, std::move(reply));
            });
            // A cancelled question gives no choice and ends as cancelled; any answer other than
            // install ends the cycle with no error.
            if (!choice) {
                return end(cancelledError());
            }
            if (*choice != UpdateChoice::install) {
                return end(std::nullopt);
            }
        }
        if (!download(*item)) {
            return;
        }
        stage(*item);
    }

private:
    // The cancelled flag keeps end from showing an error dialog; the delegate still receives the
    // error.
    static UpdateError cancelledError() { return {"The update was cancelled.", true}; }

    bool download(const UpdateItem& item) {
        const InstallLayout& layout = *engine_.layout_;
        const auto& freeSpace = engine_.config_.freeSpace;
        const auto available = freeSpace ? freeSpace(layout.staging()) : freeBytes(layout.staging());
        // Room is needed for the archive, the unpacked tree and a 64 MiB margin: a 100 MiB
        // download that unpacks to 300 MiB needs 464 MiB free. An unknown free space counts as too
        // little.
        if (!available || *available < item.length + item.installedSize + spareDiskBytes) {
            abort({"There is not enough free disk space for the update."});
            return false;
        }
        const fs::path file = layout.downloadFile(item.version);
        // O_TRUNC overwrites a leftover file for the same version; O_CLOEXEC keeps the descriptor
        // out of any child process.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            failDownload(item, {"The update cannot be saved."});
            return false;
        }
        if (interactive_) {
            toDriver([length = item.length](UpdateUserDriver& driver, UpdateEngine& engine) {
                driver.showDownloadInitiated([&engine] { engine.cancel(); });
                driver.showDownloadExpectedLength(length);
            });
        }
        ParallelVerifier verifier(*engine_.config_.publicKey);
        std::uint64_t received = 0;
        Clock::time_point lastProgress{};
        FetchLimits limits;
        // The feed's stated length is both the cap and the expected size handed to the fetcher.
        limits.maxBytes = item.length;
        limits.exactBytes = item.length;
        // Called for each received block: writes it in full, looping on short writes and retrying
        // after EINTR, before the verifier sees it, so the file and the signature check cover the
        // same bytes. Returns false on a write error or a zero-byte write.
        const auto sink = [&](std::string_view bytes) {
            for (std::size_t done = 0; done < bytes.size();) {
                const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
                if (put < 0 && errno == EINTR) {
                    continue;
                }
                if (put <= 0) {
                    return false;
                }
                done += static_cast<std::size_t>(put);
            }
            verifier.update(bytes);
            received += bytes.size();
            // Progress is posted at most once per 33 ms; lastProgress starts at the clock's epoch,
            // so the first block always reports.
            if (interactive_ && Clock::now() - lastProgress >= progressInterval) {
                lastProgress = Clock::now();
                toDriver([received](UpdateUserDriver& driver, UpdateEngine&) { driver.showDownloadReceived(received); });
            }
            return true;
        };
        const auto result = engine_.fetcher_.fetch(item.url, limits, sink, "There is not enough disk space for the download.");
        // close is checked because a write error can show up only when the file is closed; either
        // failure deletes the partial file.
        const bool closed = ::close(fd) == 0;
        if (!result || !closed) {
            ::unlink(file.c_str());
            // A fetch that succeeded but failed to close reports a save error; otherwise the
            // fetcher's own text is used, and a cancel is marked so no dialog appears.
            failDownload(item, result.outcome == FetchResult::Outcome::cancelled ? cancelledError()
                                                                                 : UpdateError{result ? "The update cannot be saved." : result.error});
            return false;
        }
        if (interactive_) {
            // One last report, since the throttle may have skipped the final block.
            toDriver([received](UpdateUserDriver& driver, UpdateEngine&) { driver.showDownloadReceived(received); });
        }
        // The signature is checked only once the whole body is on disk; a mismatch deletes the
        // file, so nothing unverified stays in staging.
        if (!verifier.finish(*item.signature)) {
            ::unlink(file.c_str());
            failDownload(item, {"The update's signature is not valid."});
            return false;
        }
        toDelegate([item](UpdateDelegate& delegate) { delegate.didDownloadUpdate(item); });
        return true;
    }

    void stage(const UpdateItem& item) {
        const InstallLayout& layout = *engine_.layout_;
        if (interactive_) {
            toDriver([](UpdateUserDriver& driver, UpdateEngine&) { driver.showExtractingUpdate(); });
        }
        const fs::path file = layout.downloadFile(item.version);
        // A quit or a cancel stops the unpacking too, so the application never waits for it.
        const StepResult staged = stageRelease(layout, file, item, [this] { return engine_.fetcher_.cancelled(); });
        ::unlink(file.c_str());
        // The archive is gone whatever the result; the cancel flag is read again because a quit
        // may arrive after stageRelease returns.
        if (engine_.fetcher_.cancelled()) {
            if (staged) {
                // Cancelled just as it was staged: a cycle that ends cancelled leaves no release behind.
                dropStagedRelease(layout, item.version);
            }
            return end(cancelledError());
        }
        if (!staged) {
            return abort({staged.error});
        }
        toDelegate([item](UpdateDelegate& delegate) { delegate.didExtractUpdate(item); });
        // A silent background cycle stages for quit without asking.
        if (!interactive_) {
            stagedForQuit(item);
            return end(std::nullopt);
        }
        const auto choice = ask([item](UpdateUserDriver& driver, std::function<void(UpdateChoice)> reply) {
            driver.showReadyToInstall(item, std::move(reply));
        });
        // Install now: staged_ and relaunch_ are set on the GUI thread, then requestQuit lets the
        // application leave its event loop and call installOnQuit, which installs staged_.
        if (choice == UpdateChoice::install) {
            engine_.post([&engine = engine_, item] {
                engine.staged_ = item;
                engine.relaunch_ = true;
                if (engine.config_.requestQuit) {
                    engine.config_.requestQuit();
                }
            });
        } else {
            // "Install on Quit", and also a cancelled question: the release is whole and waits.
            stagedForQuit(item);
        }
        end(std::nullopt);
    }

    // staged_ is set in the before step, so the engine holds the release even with no delegate,
    // and before the delegate is told.
    void stagedForQuit(const UpdateItem& item) {
        toDelegate([item](UpdateDelegate& delegate) { delegate.willInstallUpdateOnQuit(item); },
                   [item](UpdateEngine& engine) { engine.staged_ = item; });
    }

    // With the default appName, display version 1.2 and build 120, the text reads "Vavod Idiriz
    // 1.2 (120) is the newest version."
    void nothingNewer() {
        const auto& config = engine_.config_;
        const std::string message =
            config.appName + " " + config.displayVersion + " (" + config.version + ") is the newest version.";
        toDelegate([message](UpdateDelegate& delegate) { delegate.didNotFindUpdate(message); });
        if (user_) {
            // Only a user-started check shows this; the empty callback needs no answer.
            toDriver([message](UpdateUserDriver& driver, UpdateEngine&) { driver.showUpdateNotFound(message, [] {}); });
        }
        end(std::nullopt);
    }

    // A cancelled fetch ends quietly; any other failure reaches the delegate as an abort.
    void abortWith(const FetchResult& result) {
        if (result.outcome == FetchResult::Outcome::cancelled) {
            return end(cancelledError());
        }
        abort({result.error});
    }

    // The delegate call is posted before end, so didAbortWithError always runs before
    // didFinishUpdateCycle.
    void abort(const UpdateError& error) {
        toDelegate([error](UpdateDelegate& delegate) { delegate.didAbortWithError(error); });
        end(error);
    }

    void failDownload(const UpdateItem& item, const UpdateError& error) {
        toDelegate([item, error](UpdateDelegate& delegate) { delegate.failedToDownloadUpdate(item, error); });
        end(error);
    }

    // Posted last, so it runs after every call the cycle queued. It shows an error only for a
    // user-started cycle that was not cancelled and closes any dialog of an interactive cycle.
    // cycleEnded runs before didFinishUpdateCycle, so the delegate may start a new check from that
    // call.
    void end(const std::optional<UpdateError>& error) {
        engine_.post([&engine = engine_, error, user = user_, interactive = interactive_] {
            if (engine.driver_ != nullptr) {
                if (user && error && !error->cancelled) {
                    engine.driver_->showUpdaterError(*error, [] {});
                }
                if (interactive) {
                    engine.driver_->dismissUpdateInstallation();
                }
            }
            engine.cycleEnded();
            if (engine.delegate_ != nullptr) {
                engine.delegate_->didFinishUpdateCycle(user, error);
            }
        });
    }

    // Waits on the work thread for the user's answer; none when the cycle was cancelled.
    std::optional<UpdateChoice> ask(std::function<void(UpdateUserDriver&, std::function<void(UpdateChoice)>)> show) {
        // The reply state is shared with the reply callback, which may outlive this wait; answered
        // is set only once, so a late or second reply is ignored.
        auto pending = std::make_shared<PendingReply>();
        {
            std::lock_guard lock(engine_.mutex_);
            engine_.pendingReply_ = pending;
        }
        engine_.post([&engine = engine_, pending, show = std::move(show)] {
            // With no driver there is nobody to ask, so the answer is install at once.
            if (engine.driver_ == nullptr) {
                std::lock_guard lock(engine.mutex_);
                pending->answered = true;
                pending->choice = UpdateChoice::install;
                engine.wake_.notify_all();
                return;
            }
            show(*engine.driver_, [&engine, pending](UpdateChoice choice) {
                std::lock_guard lock(engine.mutex_);
                if (!pending->answered) {
                    pending->answered = true;
                    pending->choice = choice;
                    engine.wake_.notify_all();
                }
            });
        });
        std::unique_lock lock(engine_.mutex_);
        // Woken by a reply, by cancel, which notifies under mutex_, or by stopWorker setting
        // stopping_.
        engine_.wake_.wait(lock, [&] { return pending->answered || engine_.fetcher_.cancelled() || engine_.stopping_; });
        engine_.pendingReply_.reset();
        if (!pending->answered) {
            return std::nullopt;
        }
        return pending->choice;
    }

    // With no delegate, call is skipped but before still runs, so engine state such as staged_
    // never depends on having a delegate.
    void toDelegate(std::function<void(UpdateDelegate&)> call, std::function<void(UpdateEngine&)> before = {}) {
        engine_.post([&engine = engine_, call = std::move(call), before = std::move(before)] {
            if (before) {
                before(engine);
            }
            if (engine.delegate_ != nullptr) {
                call(*engine.delegate_);
            }
        });
    }

    void toDriver(std::function<void(UpdateUserDriver&, UpdateEngine&)> call) {
        engine_.post([&engine = engine_, call = std::move(call)] {
            if (engine.driver_ != nullptr) {
                call(*engine.driver_, engine);
            }
        });
    }

    UpdateEngine& engine_;
    bool user_;
    bool interactive_;
    std::set<std::string> channels_;
};

UpdateEngine::UpdateEngine(UpdateEngineConfig config, UpdateSettings& settings, UpdateDelegate* delegate,
                           UpdateUserDriver* driver)
    : config_(std::move(config)), settings_(settings), delegate_(delegate), driver_(driver),
      fetcher_(config_.fetchPolicy) {
    // Non-blocking, so runGuiCalls's read never stalls the GUI thread; the counter sums writes, so
    // one activation can serve many posts.
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    wakeNotifier_ = std::make_unique<QSocketNotifier>(wakeFd_, QSocketNotifier::Read);
    QObject::connect(wakeNotifier_.get(), &QSocketNotifier::activated, this, [this] { runGuiCalls(); });
    automaticTimer_.setSingleShot(true);
    // A timer that fires during a running cycle reschedules instead of starting a second cycle.
    QObject::connect(&automaticTimer_, &QTimer::timeout, this, [this] {
        if (cycleRunning_) {
            scheduleAutomaticCheck();
        } else {
            checkForUpdatesInBackground();
        }
    });
}

UpdateEngine::~UpdateEngine() {
    // The worker is joined first, so no cycle is still writing into staging when leftovers are
    // removed; the notifier goes before its descriptor is closed.
    stopWorker();
    if (layout_) {
        removeLeftovers(*layout_);
    }
    wakeNotifier_.reset();
    ::close(wakeFd_);
}

std::optional<std::string> UpdateEngine::start() {
    // A second call after a successful start does nothing and reports no error.
    if (started()) {
        return std::nullopt;
    }
    if (!config_.feedUrl) {
        return "This build declares no update feed.";
    }
    if (!config_.publicKey) {
        return std::string("This build has no update signing key.");
    }
    if (!isFetchAllowed(*config_.feedUrl, config_.fetchPolicy)) {
        return "The update feed " + *config_.feedUrl + " is not an HTTPS address.";
    }
    layout_ = InstallLayout::containing(config_.executable);
    std::error_code error;
    // create_directories also returns false for a folder that already exists, so only a set
    // error_code counts as failure.
    if (!layout_ || (!fs::create_directories(layout_->staging(), error) && error)) {
        layout_.reset();
        // Two parent_path steps drop the program's name and the folder holding it.
        return "This copy of " + config_.appName + " runs from " + config_.executable.parent_path().parent_path().string() +
               ", which updates cannot replace.";
    }
    inUse_ = std::make_unique<InUseMark>(layout_->versionFolder(config_.version));
    worker_ = std::thread([this] { workLoop(); });
    // The first job on the queue, so it finishes before any cycle the timer starts.
    enqueue([layout = *layout_, version = config_.version] { cleanUpOtherVersions(layout, version); });
    scheduleAutomaticCheck();
    return std::nullopt;
}

void UpdateEngine::checkForUpdates() { beginCycle(true); }

void UpdateEngine::checkForUpdatesInBackground() { beginCycle(false); }

void UpdateEngine::beginCycle(bool userInitiated) {
    if (!canCheckForUpdates()) {
        return;
    }
    cycleRunning_ = true;
    automaticTimer_.stop();
    // Cleared before the job is queued, so a cancel left over from an earlier cycle does not end
    // this one at once; channels and the download setting are read here on the GUI thread and
    // copied into the job.
    fetcher_.clearCancel();
    auto channels = delegate_ != nullptr ? delegate_->allowedChannels() : std::set<std::string>{};
    enqueue([this, userInitiated, automatic = automaticallyDownloadsUpdates(), channels = std::move(channels)] {
        Cycle(*this, userInitiated, automatic, channels).run();
    });
}

bool UpdateEngine::automaticallyChecksForUpdates() const {
    // An unset or unreadable value counts as on.
    return settings_.boolValue(automaticChecksKey).value_or(true);
}

void UpdateEngine::setAutomaticallyChecksForUpdates(bool on) {
    settings_.setBool(automaticChecksKey, on);
    scheduleAutomaticCheck();
}

bool UpdateEngine::automaticallyDownloadsUpdates() const {
    return settings_.boolValue(automaticallyUpdateKey).value_or(true);
}

void UpdateEngine::setAutomaticallyDownloadsUpdates(bool on) { settings_.setBool(automaticallyUpdateKey, on); }

std::optional<std::chrono::system_clock::time_point> UpdateEngine::lastUpdateCheckDate() const {
    const auto seconds = settings_.integerValue(lastCheckKey);
    if (!seconds) {
        return std::nullopt;
    }
    // Stored as whole seconds since the epoch.
    return std::chrono::system_clock::time_point(std::chrono::seconds(*seconds));
}

void UpdateEngine::cancel() {
    // Notifying under mutex_ means a thread waiting in ask has either seen the cancel flag or is
    // already waiting, so the wake is not lost.
    fetcher_.cancel();
    std::lock_guard lock(mutex_);
    wake_.notify_all();
}

fs::path UpdateEngine::relaunchProgram() const {
    return layout_ ? layout_->current() / "bin" / "vavod-idiriz" : fs::path();
}

InstallOutcome UpdateEngine::installOnQuit(const InstallStepHook& hook) {
    // Gives nothingStaged when nothing was staged or the engine never started. staged_ is cleared
    // either way, and a failure clears relaunch_, so relaunchRequested then answers false.
    stopWorker();
    if (!staged_ || !layout_) {
        return {};
    }
    const StepResult result = installStaged(*layout_, staged_->version, hook);
    InstallOutcome outcome{result ? InstallOutcome::Kind::installed : InstallOutcome::Kind::failed,
                           staged_->version, result.error};
    staged_.reset();
    if (!result) {
        relaunch_ = false;
    }
    return outcome;
}

void UpdateEngine::scheduleAutomaticCheck() {
    automaticTimer_.stop();
    if (!started() || !automaticallyChecksForUpdates()) {
        return;
    }
    // Examples: last check 20 minutes ago waits 2400 s; never checked or checked two hours ago
    // waits 0; a last check ahead of the clock is clamped to one hour.
    auto wait = std::chrono::seconds(0);
    if (const auto last = lastUpdateCheckDate()) {
        const auto due = *last + checkInterval;
        const auto now = std::chrono::system_clock::now();
        wait = std::clamp(std::chrono::duration_cast<std::chrono::seconds>(due - now), std::chrono::seconds(0),
                          std::chrono::seconds(checkInterval));
    }
    automaticTimer_.start(std::chrono::duration_cast<std::chrono::milliseconds>(wait));
}

void UpdateEngine::cycleEnded() {
    cycleRunning_ = false;
    scheduleAutomaticCheck();
}

void UpdateEngine::enqueue(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    wake_.notify_all();
}

void UpdateEngine::post(std::function<void()> call) {
    {
        std::lock_guard lock(toGuiMutex_);
        toGui_.push_back(std::move(call));
    }
    const std::uint64_t one = 1;
    // Written outside the lock and the result is ignored; a counter that is already non-zero still
    // leaves the descriptor readable.
    [[maybe_unused]] const auto written = ::write(wakeFd_, &one, sizeof one);
}

void UpdateEngine::runGuiCalls() {
    std::uint64_t count = 0;
    // The read resets the eventfd counter. The queue is swapped out under the lock and run without
    // it, so a call that posts again cannot deadlock, and its new call waits for the next
    // activation.
    [[maybe_unused]] const auto read = ::read(wakeFd_, &count, sizeof count);
    std::deque<std::function<void()>> calls;
    {
        std::lock_guard lock(toGuiMutex_);
        calls.swap(toGui_);
    }
    for (auto& call : calls) {
        call();
    }
}

void UpdateEngine::workLoop() {
    pthread_setname_np(pthread_self(), "vi.update");
    const auto thread = static_cast<id_t>(::gettid());
    // getpriority may legitimately return -1, so errno is cleared beforehand. On Linux a thread id
    // makes setpriority affect only this thread; 19 is the weakest niceness.
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, thread);
    ::setpriority(PRIO_PROCESS, thread, std::min(19, current + workerNicenessStep));
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Stopping wins over queued jobs, which stopWorker also clears.
            if (stopping_) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs without the lock, so enqueue, cancel and ask stay free during a cycle.
        job();
    }
}

void UpdateEngine::stopWorker() {
    automaticTimer_.stop();
    if (!worker_.joinable()) {
        return;
    }
    // The fetcher is cancelled first so a running transfer or unpack returns; stopping_ then
    // releases ask and the idle wait, and join waits for the current job. A later call finds
    // nothing to join and only stops the timer.
    fetcher_.cancel();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
        wake_.notify_all();
    }
    worker_.join();
}

} // namespace vi::platform::updates
