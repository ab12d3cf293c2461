#pragma once

// The real executable's --selftest run as a child process under `timeout`, with a home of its own.
#include "Support/TestOutput.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace vi::test {

// Four seconds of recording, then analysis and a short export, on a loaded machine under the
// sanitizers: far less than this; `timeout` ends a run that hangs.
inline constexpr int selfTestTimeoutSeconds = 240;

struct SelfTestRun {
    int status = -1;
    std::string output;
    std::string errors;
};

class SelfTestProcess {
public:
    // `adjust` changes the child's environment (a display or sound server taken away).
    SelfTestProcess(const std::filesystem::path& folder, QStringList extra = {},
                    const std::function<void(QProcessEnvironment&)>& adjust = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const auto text = [](const std::filesystem::path& path) { return QString::fromStdString(path.string()); };
        environment.insert(QStringLiteral("HOME"), text(home_.path()));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), text(home_ / "config"));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), text(home_ / "state"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), text(home_ / "cache"));
        if (adjust) adjust(environment);
        process_.setProcessEnvironment(environment);
        QStringList arguments{QString::number(selfTestTimeoutSeconds), QStringLiteral(VI_APP_BINARY),
                              QStringLiteral("--selftest"), text(folder)};
        arguments += extra;
        process_.start(QStringLiteral("timeout"), arguments);
        process_.waitForStarted();
    }
    ~SelfTestProcess() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    SelfTestProcess(const SelfTestProcess&) = delete;
    SelfTestProcess& operator=(const SelfTestProcess&) = delete;

    bool running() {
        process_.waitForFinished(0);
        return process_.state() == QProcess::Running;
    }

    SelfTestRun finish() {
        process_.waitForFinished((selfTestTimeoutSeconds + 10) * 1000);
        SelfTestRun run;
        run.output = process_.readAllStandardOutput().toStdString();
        run.errors = process_.readAllStandardError().toStdString();
        run.status = process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
        return run;
    }

private:
    TempDir home_;
    QProcess process_;
};

// The report's lines (it ends without a line feed).
inline std::vector<std::string> reportLines(const std::filesystem::path& folder) {
    std::ifstream input(folder / "report.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(input, line);) lines.push_back(line);
    return lines;
}

inline std::string joinedLines(const std::vector<std::string>& lines) {
    std::ostringstream text;
    for (const auto& line : lines) text << line << '\n';
    return text.str();
}

} // namespace vi::test
