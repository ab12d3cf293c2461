#pragma once

// The real executable run under the test X server with a home of its own, as a person runs it.
#include "ProcessWindows.h"

#include "Support/GuiEvents.h"
#include "Support/TestOutput.h"
#include "Support/X11TestWindow.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace vi::test {

namespace fs = std::filesystem;

// Long enough for a launch on a loaded machine under the sanitizers.
inline constexpr auto launchTimeout = std::chrono::seconds(60);

// A home of its own: the videos folder, the log and the runtime folder (so the single-instance
// socket meets no other test's) all lie inside.
class Home {
public:
    Home() {
        fs::create_directories(dir_ / "runtime");
        fs::permissions(dir_ / "runtime", fs::perms::owner_all);
    }
    fs::path library() const { return dir_ / "Videos/Vavod Idiriz"; }
    fs::path log() const { return dir_ / "state/Vavod Idiriz/tevri-record.log"; }
    fs::path settings() const { return dir_ / "config/Vavod Idiriz/settings.ini"; }

    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The test's own offscreen platform is not the application's.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("HOME"), path(dir_.path()));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(dir_ / "runtime"));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), path(dir_ / "state"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(dir_ / "config"));
        // The X11 keyboard library that Qt's xcb platform starts with copies a keymap name with
        // strndup() from a buffer that is not NUL-terminated, which is allowed but which the
        // sanitizer's strict string checks report; the application itself keeps every other check.
        if (environment.contains(QStringLiteral("ASAN_OPTIONS"))) {
            environment.insert(QStringLiteral("ASAN_OPTIONS"),
                               environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":strict_string_checks=0"));
        }
        return environment;
    }

    std::vector<std::string> logLines() const {
        std::ifstream input(log());
        std::vector<std::string> lines;
        for (std::string line; std::getline(input, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    // The message of the log's last line, without its time stamp.
    std::string lastLogMessage() const {
        const auto lines = logLines();
        return lines.empty() || lines.back().size() < 21 ? std::string() : lines.back().substr(21);
    }

    static QString path(const fs::path& path) { return QString::fromStdString(path.string()); }

private:
    TempDir dir_;
};

// Each thread of process `pid`: its name, its state and the kernel function it waits in, from /proc.
inline std::string threadsOf(std::int64_t pid) {
    std::string threads;
    std::error_code unreadable;
    const fs::path tasks = fs::path("/proc") / std::to_string(pid) / "task";
    for (const auto& task : fs::directory_iterator(tasks, unreadable)) {
        const auto firstLine = [&](const char* name) {
            std::ifstream input(task.path() / name);
            std::string line;
            std::getline(input, line);
            return line;
        };
        const std::string stat = firstLine("stat");
        const auto stateAt = stat.rfind(") ");
        threads += "  " + firstLine("comm") + " " + (stateAt == std::string::npos ? "?" : stat.substr(stateAt + 2, 1)) +
                   " " + firstLine("wchan") + "\n";
    }
    return threads;
}

// One run of the application.
class App {
public:
    // `inChild` runs in the new process just before the executable replaces it (what it sets,
    // such as an ignored signal, carries over).
    App(const Home& home, QStringList arguments = {}, std::function<void()> inChild = {}) {
        process_.setProcessEnvironment(home.environment());
        process_.setProcessChannelMode(QProcess::MergedChannels);
        if (inChild) process_.setChildProcessModifier(inChild);
        process_.start(QStringLiteral(VI_APP_EXECUTABLE), arguments);
        process_.waitForStarted();
    }
    ~App() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    std::int64_t pid() const { return process_.processId(); }
    bool running() {
        process_.waitForFinished(0); // takes in the end, when it came
        return process_.state() == QProcess::Running;
    }

    // The exit status, or -1 when it did not end in time (or crashed). A process that did not end
    // leaves what it printed so far and where each of its threads waits in output().
    int finish(std::chrono::milliseconds timeout = launchTimeout) {
        if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(static_cast<int>(timeout.count()))) {
            output_ += process_.readAll().toStdString();
            output_ += "still running after " + std::to_string(timeout.count()) + " ms; its threads:\n" + threadsOf(pid());
            return -1;
        }
        output_ += process_.readAll().toStdString();
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    const std::string& output() const { return output_; }
    // Only ever to the application itself: a process that is gone has no id (0), and kill(0)
    // would signal the whole process group, test runner included.
    void signal(int number) {
        if (const auto id = static_cast<pid_t>(pid()); id > 0) {
            ::kill(id, number);
        }
    }

    // The main window once it shows.
    xcb_window_t mainWindow(ProcessWindows& windows) {
        xcb_window_t found = XCB_WINDOW_NONE;
        waitUntil(
            [&] {
                for (const xcb_window_t window : windows.shownWindowsOf(pid())) {
                    if (windows.rectOnScreen(window).width() >= 1180) {
                        found = window;
                    }
                }
                return found != XCB_WINDOW_NONE;
            },
            launchTimeout);
        return found;
    }

private:
    QProcess process_;
    std::string output_;
};

// Has the running copy of `home` take in everything handed to it before, and every turn of its
// event loop that came before: a later plain launch's "reopen" is handled after them, and the
// window it brings forth is logged ("window: shown"). True once it is. Each call adds that line.
inline bool everythingHandedOverIsHandled(const Home& home) {
    const auto shown = [&] {
        const auto lines = home.logLines();
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& line) { return line.find(" window: shown") != std::string::npos; });
    };
    const auto before = shown();
    App later(home);
    return later.finish() == 0 && waitUntil([&] { return shown() > before; }, launchTimeout);
}

} // namespace vi::test
