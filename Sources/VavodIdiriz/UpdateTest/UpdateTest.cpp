/*
 * Runs one update cycle without a window and reports it. run sets up signal handling through a
 * pipe, then builds the watcher, the quiet driver and an engine with in-memory settings. It starts
 * a background check and spins a Qt event loop, polled every 250 ms, until the watcher marks the
 * cycle finished, the polls run out, or a signal arrives. The collected lines are written
 * atomically to the output file. The exit status comes from failure prefixes, the timeout, and the
 * result of installing a staged update. pollCount turns the environment's wait into a number of
 * polls.
 */
#include "VavodIdiriz/UpdateTest/UpdateTest.h"

#include "Platform/Desktop/AppInfo.h"
#include "Platform/Desktop/AtomicFile.h"
#include "Platform/Updates/UpdateEngine.h"
#include "VavodIdiriz/UpdateTest/UpdateWatcher.h"
#include "VavodIdiriz/Updates/BundleInfo.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vi::app::UpdateTest {

namespace {

using namespace platform::updates;

constexpr int defaultPolls = 1200; // 300 seconds
// pollsPerSecond must match pollInterval: 4 polls of 250 ms make one second, and the reported wait
// and the timeout message both rely on this.
constexpr int pollsPerSecond = 4;
constexpr std::chrono::milliseconds pollInterval{250};
// Used only when no failure line was recorded, so it stays distinct from status 1.
constexpr int timedOutStatus = 2;

// SIGINT and SIGTERM end the wait as a cancelled sleep would; the handler only writes a byte.
int signalPipe[2] = {-1, -1};

// The handler only saves errno, writes one byte and restores errno, so the interrupted code sees
// its own errno. The pipe is non-blocking, so a full pipe drops the byte instead of hanging; a
// byte already waiting wakes the reader anyway.
void onSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

// For its lifetime, SIGINT and SIGTERM write to the pipe instead of their previous effect. The
// destructor puts the saved handlers back and closes both ends. If the pipe cannot be made, no
// handler is installed.
class SignalWatch {
public:
    SignalWatch() {
        if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            return;
        }
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &previousInt_);
        ::sigaction(SIGTERM, &action, &previousTerm_);
    }
    ~SignalWatch() {
        ::sigaction(SIGINT, &previousInt_, nullptr);
        ::sigaction(SIGTERM, &previousTerm_, nullptr);
        ::close(signalPipe[0]);
        ::close(signalPipe[1]);
    }
    // Copies are forbidden because the pipe is a global; a copy's destructor would restore the
    // handlers and close the descriptors a second time.
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;
    int fd() const { return signalPipe[0]; }

private:
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
};

// These prefixes match the lines written by the watcher and the quiet driver on failure, and the
// interruption line. rfind with position 0 tests only the start of the line.
bool isFailureLine(const std::string& line) {
    for (const char* prefix : {"could not start: ", "download failed: ", "aborted: ", "cycle ended: ", "error: "}) {
        if (line.rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

// Newlines go only between lines, so there is no trailing newline, and an empty list gives an
// empty text.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        text += (index > 0 ? "\n" : "") + lines[index];
    }
    return text;
}

void say(const std::string& text) { std::fprintf(stderr, "vavod-idiriz: %s\n", text.c_str()); }

} // namespace

// Example: "2.5" gives 10 polls, "0.3" gives 1.2, truncated to 1, and "-1" gives 1200 with a
// warning.
int pollCount(const char* seconds, std::string* warning) {
    if (seconds == nullptr || *seconds == '\0') {
        return defaultPolls;
    }
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(seconds, &end);
    // Text that is not entirely a number, such as "5s", falls back to the default without a
    // warning.
    if (end == seconds || *end != '\0') {
        return defaultPolls;
    }
    const double polls = value * pollsPerSecond;
    // The bound INT_MAX + 1 ensures the truncated value fits in an int.
    if (errno == ERANGE || !std::isfinite(polls) || polls < 0 || polls >= static_cast<double>(INT_MAX) + 1.0) {
        if (warning != nullptr) {
            *warning = std::string("UPDATE_TEST_SECONDS=") + seconds + " is no usable wait; waiting " +
                       std::to_string(defaultPolls / pollsPerSecond) + " s";
        }
        return defaultPolls;
    }
    return static_cast<int>(std::trunc(polls));
}

int run(const ToolRequest& request) {
    // The request must carry the output path; at throws when paths is empty.
    const std::filesystem::path output = request.paths.at(0);
    // Watched before the engine starts working, so a signal at any moment ends the wait cleanly.
    SignalWatch signalWatch;
    UpdateWatcher watcher;
    QuietDriver driver(watcher);
    const BundleInfo info = BundleInfo::load(platform::infoFile());
    // Its own settings: the test never changes the user's choices or their last check.
    MemoryUpdateSettings settings;
    settings.setBool(automaticChecksKey, false);
    UpdateEngine engine(engineConfiguration(info), settings, &watcher, &driver);
    // The first report line names the version and the bundle folder; missing fields read "?".
    watcher.lines.push_back("app " + info.text("CFBundleShortVersionString") + " (" + info.text("CFBundleVersion") +
                            ") at " + info.bundle.lexically_normal().string());

    bool timedOut = false;
    double waitSeconds = 0;
    // If the engine cannot start, the wait is skipped, and the "could not start: " line later
    // gives status 1.
    if (const auto error = engine.start()) {
        watcher.lines.push_back("could not start: " + *error);
    } else {
        engine.setAutomaticallyDownloadsUpdates(true);
        engine.checkForUpdatesInBackground();
        std::string warning;
        const int polls = pollCount(std::getenv("UPDATE_TEST_SECONDS"), &warning);
        if (!warning.empty()) {
            say(warning);
        }
        waitSeconds = static_cast<double>(polls) / pollsPerSecond;

        // The notifier reads the signal pipe, so a signal wakes the event loop like any other
        // event.
        QSocketNotifier interrupt(signalWatch.fd(), QSocketNotifier::Read);
        QEventLoop loop;
        QTimer poll;
        int done = 0;
        // The finished check comes before the counter, so a finished cycle never times out here.
        // Example with polls = 4: calls at 0, 250, 500, 750 ms pass, and the call at 1000 ms sets
        // timedOut. With polls = 0, the first call times out.
        const auto check = [&] {
            if (watcher.finished) {
                loop.quit();
            } else if (done++ >= polls) {
                timedOut = true;
                loop.quit();
            }
        };
        QObject::connect(&poll, &QTimer::timeout, &loop, check);
        // An interruption cancels the engine and records a line with a failure prefix, which gives
        // status 1. Clearing staged ensures nothing is installed.
        QObject::connect(&interrupt, &QSocketNotifier::activated, &loop, [&] {
            engine.cancel();
            watcher.lines.push_back("could not start: The update test was interrupted.");
            watcher.staged = false;
            loop.quit();
        });
        poll.start(pollInterval);
        // One check before the loop means a cycle that already finished, or a zero wait, ends at
        // once without waiting for a tick.
        check();
        if (!watcher.finished && !timedOut) {
            loop.exec();
        }
        // A cycle that finished by the time the loop returned counts as done, not as timed out.
        if (timedOut && watcher.finished) {
            timedOut = false;
        }
    }

    // The report is written in every outcome.
    const bool written = static_cast<bool>(platform::writeFileAtomically(output, joined(watcher.lines)));
    if (!written) {
        say("cannot write " + output.string());
    }
    int status = 0;
    // Only the first failure line is echoed to standard error.
    for (const std::string& line : watcher.lines) {
        if (isFailureLine(line)) {
            say("update test: " + line);
            status = 1;
            break;
        }
    }
    if (status == 0 && timedOut) {
        char text[64];
        std::snprintf(text, sizeof text, "%g", waitSeconds);
        say(std::string("the update check did not finish within ") + text + " s");
        status = timedOutStatus;
    }
    // The install runs only after a clean, complete run with an update staged.
    if (status == 0 && watcher.staged) {
        const InstallOutcome outcome = engine.installOnQuit();
        if (outcome.kind != InstallOutcome::Kind::installed) {
            say("update: install failed: " + outcome.error);
            status = 1;
        }
    }
    // A report that could not be written overrides every other status; for example, a timeout (2)
    // with a failed write returns 1.
    return written ? status : 1;
}

} // namespace vi::app::UpdateTest
