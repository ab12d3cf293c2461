// "Install and Restart" for real: the application runs from an installed 1.0 in a tree inside
// the build folder, a person (RestartDriver, the real entry with clicks) checks for updates
// against a loopback server that drips release 1.1, and either cancels the download or has the
// process come back as 1.1.
#include "Platform/Desktop/AtomicFile.h"
#include "Platform/Desktop/ReadFile.h"
#include "Platform/Updates/InstallLayout.h"
#include "Platform/Updates/ReleaseArchive.h"
#include "Platform/Updates/UpdateSignature.h"
#include "RecordCore/Documents/Project.h"
#include "Support/LoopbackHttpServer.h"
#include "Support/SyntheticRecording.h"
#include "Support/UpdateFixtures.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

namespace vi::app {
namespace {

namespace fs = std::filesystem;
using namespace platform::updates;
using vi::test::LoopbackHttpServer;
using vi::test::LoopbackResponse;

// Only against a hang: a launch on a loaded machine under the sanitizers takes seconds.
constexpr int hangGuardMs = 120'000;
constexpr int pollMs = 20;
// The archive arrives in this many pieces this far apart: long enough that the person sees the
// download under way, whatever else the machine does.
constexpr int restartDripPieces = 100;
constexpr std::chrono::milliseconds restartDripInterval{50};
// For the cancel, a download that would take minutes: the click always lands in the middle of it.
constexpr int cancelDripPieces = 5000;
constexpr std::chrono::milliseconds cancelDripInterval{50};
// The log's lines start with a time stamp of this many characters.
constexpr std::size_t logStampLength = 21;

QString text(const fs::path& path) { return QString::fromStdString(path.string()); }

// One tree per test: the installed 1.0 whose program is the driver, release 1.1 of the real
// program, the person's home, and a server with the feed and the archive.
class InstallAndRestart : public testing::Test {
public:
    void SetUp() override {
        fs::create_directories(VI_TREES_DIR);
        std::string pattern = (fs::path(VI_TREES_DIR) / "run-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        top_ = pattern;
        layout_.emplace(top_ / "app");
        makeVersion(layout_->versionFolder("100"), VI_DRIVER_PROGRAM, "100", "1.0");
        fs::create_directory_symlink("versions/100", layout_->current());
        makeVersion(top_ / "release", VI_APP_PROGRAM, "110", "1.1");
        ASSERT_TRUE(packTree(top_ / "release", top_ / "110.tar.zst"));
        archive_ = platform::readWholeFile(top_ / "110.tar.zst").value();
        const std::string feed = vi::test::feedJson({{"110", "1.1", "r/110.tar.zst", archive_.size(),
                                                      archiveContentBytes(top_ / "110.tar.zst").value(),
                                                      encodeBase64(sign(archive_, keys_.secretKey)), {}}});
        server_.set("/feed.json", LoopbackResponse::ok(feed));
        server_.set("/feed.json.sig", LoopbackResponse::ok(encodeBase64(sign(feed, keys_.secretKey))));

        for (const char* folder : {"runtime", "state", "config/Vavod Idiriz"}) {
            fs::create_directories(top_ / "home" / folder);
        }
        fs::permissions(top_ / "home" / "runtime", fs::perms::owner_all);
        // Checked a moment ago: no hourly check of its own runs beside the person's.
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
            std::chrono::system_clock::now().time_since_epoch());
        ASSERT_TRUE(platform::writeFileAtomically(top_ / "home/config/Vavod Idiriz/settings.ini",
                                                  "[General]\nupdates.lastCheck=" + std::to_string(now.count()) + "\n"));
    }
    void TearDown() override {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
        std::error_code ignored;
        fs::remove_all(top_, ignored);
    }

    void makeVersion(const fs::path& folder, const fs::path& program, const std::string& build, const std::string& display) {
        fs::create_directories(folder / "bin");
        fs::create_directories(folder / "Resources");
        fs::create_hard_link(program, folder / "bin" / "vavod-idiriz");
        const std::string fields = "\"updatePublicKey\": \"" + encodeBase64(keys_.publicKey) + "\", \"SUFeedURL\": \"" +
                                   server_.url("/feed.json") + "\"";
        ASSERT_TRUE(platform::writeFileAtomically(folder / "Resources" / "info.json",
                                                  vi::test::releaseInfo(build, display, fields)));
    }

    void dripArchive(int pieces, std::chrono::milliseconds interval) {
        auto drip = LoopbackResponse::ok(archive_);
        drip.dripBytes = archive_.size() / pieces + 1;
        drip.dripInterval = interval;
        server_.set("/r/110.tar.zst", drip);
    }

    // Starts the installed program as the launcher does, with the person doing `scenario`.
    void launch(const char* scenario, const QStringList& arguments = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM")); // the test's offscreen platform is not the application's
        environment.remove(QStringLiteral("VI_RESOURCES"));    // each version finds its own
        const fs::path home = top_ / "home";
        environment.insert(QStringLiteral("HOME"), text(home));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), text(home / "runtime"));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), text(home / "state"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), text(home / "config"));
        environment.insert(QStringLiteral("UPDATE_DRIVE"), QString::fromLatin1(scenario));
        // Qt's X11 keyboard library copies a keymap name in a way the sanitizer's strict string
        // checks report although it is allowed; everything else stays checked.
        if (environment.contains(QStringLiteral("ASAN_OPTIONS"))) {
            environment.insert(QStringLiteral("ASAN_OPTIONS"),
                               environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":strict_string_checks=0"));
        }
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(text(layout_->current() / "bin" / "vavod-idiriz"), arguments);
        ASSERT_TRUE(process_.waitForStarted());
        pid_ = process_.processId();
    }

    // The process's status once it has ended, or -1 when it did not end in time or crashed.
    int finish() {
        if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(hangGuardMs)) {
            return -1;
        }
        output_ += process_.readAll().toStdString();
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }

    // The driver's lines so far, and the application's own output beside them.
    std::vector<std::string> driverLines() {
        output_ += process_.readAll().toStdString();
        std::vector<std::string> lines;
        std::istringstream input(output_);
        for (std::string line; std::getline(input, line);) {
            for (const char* prefix :
                 {"shown: ", "clicked: ", "progress: ", "status: ", "failed: ", "save failed: ", "asked: ", "still running"}) {
                if (line.rfind(prefix, 0) == 0) {
                    lines.push_back(line);
                }
            }
        }
        return lines;
    }

    // The log's messages without their time stamps.
    std::vector<std::string> logMessages() const {
        std::ifstream input(top_ / "home/state/Vavod Idiriz/tevri-record.log");
        std::vector<std::string> messages;
        for (std::string line; std::getline(input, line);) {
            messages.push_back(line.size() > logStampLength ? line.substr(logStampLength) : line);
        }
        return messages;
    }
    std::vector<std::string> launches() const {
        std::vector<std::string> found;
        for (const std::string& message : logMessages()) {
            if (message.rfind("launch ", 0) == 0) {
                found.push_back(message.substr(0, message.find(" Linux ")));
            }
        }
        return found;
    }

    bool waitFor(const std::function<bool()>& condition) {
        const QDeadlineTimer deadline(hangGuardMs);
        while (!condition()) {
            if (deadline.hasExpired() || process_.waitForFinished(pollMs)) {
                // What the program said so far, for the message of a failed wait.
                output_ += process_.readAll().toStdString();
                return condition();
            }
        }
        return true;
    }

    fs::path top_;
    std::optional<InstallLayout> layout_;
    LoopbackHttpServer server_;
    KeyPair keys_ = makeKeyPair();
    std::string archive_;
    QProcess process_;
    qint64 pid_ = 0;
    std::string output_;
};

const std::vector<std::string> untilDownloading = {"shown: Vavod Idiriz 1.1 is available. You have 1.0.",
                                                   "clicked: Install Update", "shown: Downloading Vavod Idiriz 1.1…"};

TEST_F(InstallAndRestart, CancellingTheDownloadInstallsNothing) {
    dripArchive(cancelDripPieces, cancelDripInterval);
    launch("cancel");
    ASSERT_EQ(finish(), 0) << output_;
    const auto lines = driverLines();
    ASSERT_EQ(lines.size(), 6u) << output_;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), untilDownloading);
    EXPECT_TRUE(lines[3].rfind("progress: ", 0) == 0 && lines[3].find(" MB of ") != std::string::npos) << lines[3];
    EXPECT_EQ(lines[4], "clicked: Cancel");
    EXPECT_EQ(lines[5].rfind("status: Up to date · checked ", 0), 0u) << "a cancel is no failure: " << lines[5];

    EXPECT_EQ(launches(), std::vector<std::string>{"launch 1.0"}) << "no new version started";
    EXPECT_EQ(layout_->currentBuild(), "100");
    EXPECT_FALSE(fs::exists(layout_->versionFolder("110")));
    EXPECT_TRUE(fs::is_empty(layout_->staging())) << "the partial download is gone";
}

TEST_F(InstallAndRestart, InstallAndRestartBringsTheProcessBackAsTheNewVersion) {
    dripArchive(restartDripPieces, restartDripInterval);
    launch("restart");
    ASSERT_TRUE(waitFor([&] { return launches().size() == 2; })) << output_;
    EXPECT_EQ(launches(), (std::vector<std::string>{"launch 1.0", "launch 1.1"}));
    ASSERT_EQ(process_.state(), QProcess::Running) << "the same process runs the new version: " << output_;
    EXPECT_EQ(process_.processId(), pid_);
    const auto lines = driverLines();
    ASSERT_EQ(lines.size(), 6u) << output_;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), untilDownloading);
    EXPECT_EQ(lines[4], "shown: Vavod Idiriz 1.1 is ready to install.");
    EXPECT_EQ(lines[5], "clicked: Install and Restart");
    EXPECT_EQ(fs::read_symlink(layout_->current()), "versions/110");
    const auto messages = logMessages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "quit"), messages.end()) << "1.0 quit as the user would";

    // The new version clears the old one away once it runs, and quits as usual.
    EXPECT_TRUE(waitFor([&] { return !fs::exists(layout_->versionFolder("100")); }));
    ::kill(static_cast<pid_t>(pid_), SIGTERM);
    EXPECT_EQ(finish(), 0) << output_;
    EXPECT_EQ(layout_->currentBuild(), "110");
    EXPECT_TRUE(fs::is_empty(layout_->staging()));
}

// "Install and Restart" is a way out like the others: with edits that cannot be saved it asks
// first, and "Keep Editing" keeps the process and the edits; the update installs at the next quit.
TEST_F(InstallAndRestart, InstallAndRestartAsksFirstWhenEditsCannotBeSaved) {
    dripArchive(restartDripPieces, restartDripInterval);
    const fs::path folder = top_ / "home/Videos/Vavod Idiriz/Demo";
    fs::create_directories(folder);
    vi::test::makeRecording(folder / "recording.mp4", {});
    launch("unsaved", {text(folder / "recording.mp4")});
    ASSERT_TRUE(waitFor([&] { return launches().size() == 2; })) << output_;
    const auto lines = driverLines();
    const std::string cannot = "Your edits can't be saved: ";
    ASSERT_GE(lines.size(), 10u) << output_;
    EXPECT_EQ(lines[0].rfind("save failed: " + cannot, 0), 0u) << lines[0];
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 4), untilDownloading);
    EXPECT_EQ(lines[6], "clicked: Install and Restart");
    EXPECT_EQ(lines[7].rfind("asked: " + cannot, 0), 0u) << "quit without asking: " << lines[7];
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 8, lines.end()),
              (std::vector<std::string>{"clicked: Keep Editing", "still running"}));
    EXPECT_EQ(launches(), (std::vector<std::string>{"launch 1.0", "launch 1.1"}));
    EXPECT_DOUBLE_EQ(Project::load(folder / "project.json").value_or(Project()).padding, 0.2)
        << "the edit kept was saved at the quit";
    ::kill(static_cast<pid_t>(pid_), SIGTERM);
    EXPECT_EQ(finish(), 0) << output_;
}

} // namespace
} // namespace vi::app
