/*
 * Runs the built program with --update-test against a tree made for each test, then checks the
 * lines of its report file, its exit status, its output and what ends up installed. SetUp installs
 * build 100 behind a `current` link and packs build 110 into an archive. A loopback server serves
 * that archive and a feed, both signed with a key pair made for the fixture. runUpdateTest starts
 * the program through `timeout` with an optional UPDATE_TEST_SECONDS and gathers the results into
 * a ProgramRun. The tests show that success exits with 0, a failed or interrupted cycle with 1,
 * and a wait that runs out with 2.
 */
#include "Platform/Desktop/AtomicFile.h"
#include "Platform/Desktop/ReadFile.h"
#include "Platform/Updates/InstallLayout.h"
#include "Platform/Updates/ReleaseArchive.h"
#include "Platform/Updates/UpdateSignature.h"
#include "Support/LoopbackHttpServer.h"
#include "Support/UpdateFixtures.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace vi::app {
namespace {

namespace fs = std::filesystem;
using namespace platform::updates;
using vi::test::LoopbackHttpServer;
using vi::test::LoopbackResponse;

// Generous: a run against the loopback server takes about a second; only a hang reaches it.
constexpr int timeoutSeconds = 120;

// What one run leaves: the exit status (-1 until set), the report file's lines, and the program's
// own stdout and stderr.
struct ProgramRun {
    int status = -1;
    std::vector<std::string> lines;
    std::string stdoutText;
    std::string stderrText;
};

// Splits on '\n' alone: "a\nb" gives {"a", "b"}, "a\n" gives {"a", ""}, and empty text gives no
// lines at all.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Without the empty check, empty text would give one empty line. The failure case whose report
    // cannot be written expects no lines.
    while (start <= text.size() && !text.empty()) {
        const auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

// An installed 1.0 (100) made of the built program, a loopback feed signed with a key made
// for the run, and release 1.1 (110) of the same program.
class UpdateTestRun : public testing::Test {
public:
    void SetUp() override {
        if (!VI_UPDATE_TEST_TRUST) {
            // The run's feed is signed with a key made for the test, which only a build that
            // trusts the information file's key accepts; a release build rightly refuses it.
            GTEST_SKIP() << "This build has no update signing key (configured without VI_UPDATE_TEST_TRUST).";
        }
        // mkdtemp needs the parent folder to exist. It replaces the XXXXXX in place and makes a
        // new folder, so tests never share a tree.
        fs::create_directories(VI_TREES_DIR);
        std::string pattern = (fs::path(VI_TREES_DIR) / "run-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a test tree");
        }
        top_ = pattern;
        report_ = top_ / "report.txt";
        layout_.emplace(top_ / "app");
        makeVersion(layout_->versionFolder("100"), "100", "1.0");
        // The relative target is resolved from the link's own folder, so `current` must sit beside
        // `versions`.
        fs::create_directory_symlink("versions/100", layout_->current());
        // The release is built outside the app folder, so only the archive made from it can bring
        // 1.1 in.
        makeVersion(top_ / "release", "110", "1.1");
        ASSERT_TRUE(packTree(top_ / "release", top_ / "110.tar.zst"));
        archive_ = platform::readWholeFile(top_ / "110.tar.zst").value();
        // What the release unpacks to, as a real feed declares it: the program's size depends on
        // the build (debug information, sanitizers).
        unpackedBytes_ = archiveContentBytes(top_ / "110.tar.zst").value();
        server_.set("/r/110.tar.zst", LoopbackResponse::ok(archive_));
        // The archive's signature goes into the feed; publishFeed signs the feed itself.
        publish(encodeBase64(sign(archive_, keys_.secretKey)));
    }
    void TearDown() override {
        std::error_code ignored;
        // Errors are ignored, so cleanup never throws.
        fs::remove_all(top_, ignored);
    }

    void makeVersion(const fs::path& folder, const std::string& build, const std::string& display,
                     bool withFeed = true) {
        fs::create_directories(folder / "bin");
        fs::create_directories(folder / "Resources");
        // create_hard_link fails when the target exists, and the failure cases call makeVersion
        // again on the installed 100.
        fs::remove(folder / "bin" / "vavod-idiriz");
        // The installed program is the built program itself, linked rather than copied.
        fs::create_hard_link(VI_APP_PROGRAM, folder / "bin" / "vavod-idiriz");
        std::string fields = "\"updatePublicKey\": \"" + encodeBase64(keys_.publicKey) + "\"";
        if (withFeed) {
            // An empty feedUrl_ means the server's own feed. Without withFeed, info.json declares
            // no feed at all.
            fields += ", \"SUFeedURL\": \"" + (feedUrl_.empty() ? server_.url("/feed.json") : feedUrl_) + "\"";
        }
        ASSERT_TRUE(platform::writeFileAtomically(folder / "Resources" / "info.json",
                                                  vi::test::releaseInfo(build, display, fields)));
    }

    void publish(const std::string& archiveSignature) {
        publishFeed(vi::test::feedJson(
            {{"110", "1.1", "r/110.tar.zst", archive_.size(), unpackedBytes_, archiveSignature, {}}}));
    }

    void publishFeed(const std::string& feed) {
        server_.set("/feed.json", LoopbackResponse::ok(feed));
        // Every published feed also gets a signature from the fixture's key. A test can therefore
        // change the feed or the archive signature and still have a trusted feed.
        server_.set("/feed.json.sig", LoopbackResponse::ok(encodeBase64(sign(feed, keys_.secretKey))));
    }

    // `whileRunning` is called every few milliseconds until the program ends.
    ProgramRun runUpdateTest(const fs::path& program, const QString& seconds = {},
                             const std::function<void(QProcess&)>& whileRunning = {}) {
        std::error_code noReport;
        // Removes the previous report, so a run that cannot write its own shows no lines left over
        // from earlier.
        fs::remove(report_, noReport);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("VI_RESOURCES")); // the program finds its own
        // The inherited value is always dropped. A null `seconds` leaves the variable unset, while
        // an empty but non-null one sets it to "".
        environment.remove(QStringLiteral("UPDATE_TEST_SECONDS"));
        if (!seconds.isNull()) {
            environment.insert(QStringLiteral("UPDATE_TEST_SECONDS"), seconds);
        }
        process.setProcessEnvironment(environment);
        // `timeout` ends a hung program after timeoutSeconds, so the wait without limit below
        // still ends.
        process.start(QStringLiteral("timeout"),
                      {QString::number(timeoutSeconds), QString::fromStdString(program.string()),
                       QStringLiteral("--update-test"), QString::fromStdString(report_.string())});
        if (whileRunning) {
            // Polls every 5 ms and calls whileRunning between polls until the process ends.
            while (!process.waitForFinished(5)) {
                whileRunning(process);
            }
        } else {
            process.waitForFinished(-1);
        }
        ProgramRun run;
        run.status = process.exitCode();
        run.stdoutText = process.readAllStandardOutput().toStdString();
        run.stderrText = process.readAllStandardError().toStdString();
        // A missing report reads as empty text and so gives no lines.
        run.lines = splitLines(platform::readWholeFile(report_).value_or(""));
        return run;
    }

    std::string appLine(const std::string& build, const std::string& display) const {
        // For example, appLine("100", "1.0") gives "app 1.0 (100) at " followed by the path of
        // version 100's folder.
        return "app " + display + " (" + build + ") at " + layout_->versionFolder(build).string();
    }

    // Goes through the `current` link, so it runs whichever version that link points to.
    fs::path currentProgram() const { return layout_->current() / "bin" / "vavod-idiriz"; }

    bool nothingInstalled() const {
        std::error_code noStaging;
        // When staging does not exist, is_empty returns false and sets noStaging. The right
        // operand then counts the missing folder as empty.
        return layout_->currentBuild() == "100" && !fs::exists(layout_->versionFolder("110")) &&
               (fs::is_empty(layout_->staging(), noStaging) || noStaging);
    }

    fs::path top_;
    fs::path report_; // where the program is told to write its lines
    // Optional because the layout needs top_, which is only known in SetUp.
    std::optional<InstallLayout> layout_;
    LoopbackHttpServer server_;
    KeyPair keys_ = makeKeyPair();
    std::string archive_;
    std::uint64_t unpackedBytes_ = 0;
    // Empty means the server's feed. Only the "server down" case sets it.
    std::string feedUrl_;
};

TEST_F(UpdateTestRun, StagesInstallsAndTheNewVersionCleansUp) {
    // The first run, from 1.0, stages 1.1. Once it ends, `current` points to versions/110 while
    // 100 is still kept.
    const ProgramRun first = runUpdateTest(currentProgram());
    EXPECT_EQ(first.lines, (std::vector<std::string>{appLine("100", "1.0"), "feed: 1 item(s)",
                                                     "found 1.1 (110), feed signature 1", "downloaded",
                                                     "extracted and checked", "staged: installs on quit"}))
        << first.stderrText;
    EXPECT_EQ(first.status, 0) << first.stderrText;
    EXPECT_EQ(first.stdoutText, "");
    EXPECT_EQ(fs::read_symlink(layout_->current()), "versions/110");
    EXPECT_TRUE(fs::exists(layout_->versionFolder("100")));

    // currentProgram now resolves to 1.1, which finds nothing newer and removes version 100.
    const ProgramRun second = runUpdateTest(currentProgram());
    EXPECT_EQ(second.lines, (std::vector<std::string>{appLine("110", "1.1"), "feed: 1 item(s)",
                                                      "no update: Vavod Idiriz 1.1 (110) is the newest version."}))
        << second.stderrText;
    EXPECT_EQ(second.status, 0) << second.stderrText;
    EXPECT_FALSE(fs::exists(layout_->versionFolder("100"))) << "the old version goes once the new one runs";
}

TEST_F(UpdateTestRun, FailuresInstallNothingAndExitWithOne) {
    struct Case {
        const char* name;
        std::function<void(UpdateTestRun&)> setup;
        std::string lastLine; // of the report; none when it cannot be written
    };
    // The cases share one fixture and run in this order, so each setup undoes what the one before
    // changed. For example, "bad archive signature" clears the feed address that "server down"
    // set.
    const std::vector<Case> cases = {
        {"no feed",
         [](UpdateTestRun& t) { t.makeVersion(t.layout_->versionFolder("100"), "100", "1.0", false); },
         "could not start: This build declares no update feed."},
        {"server down",
         [](UpdateTestRun& t) {
             // Points the feed at the port LoopbackHttpServer::closedPort() gives rather than at
             // the running server.
             t.feedUrl_ = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/feed.json";
             t.makeVersion(t.layout_->versionFolder("100"), "100", "1.0");
         },
         "cycle ended: The update server cannot be reached."},
        {"bad archive signature",
         [](UpdateTestRun& t) {
             t.feedUrl_.clear();
             t.makeVersion(t.layout_->versionFolder("100"), "100", "1.0");
             // Signed with a fresh key pair, not the one whose public key info.json declares.
             t.publish(encodeBase64(sign(t.archive_, makeKeyPair().secretKey)));
         },
         "cycle ended: The update's signature is not valid."},
        // A run that would pass, with nothing newer, but whose lines cannot reach their file: a
        // path below a regular file, which nobody can make.
        {"report cannot be written",
         [](UpdateTestRun& t) {
             // An empty feed means a run that would otherwise pass with nothing newer.
             t.publishFeed(vi::test::feedJson({}));
             // A path below the archive, which is a regular file.
             t.report_ = t.top_ / "110.tar.zst" / "report.txt";
         },
         ""},
    };
    for (const Case& c : cases) {
        c.setup(*this);
        const ProgramRun run = runUpdateTest(currentProgram());
        // An empty lastLine marks the case where no report can be written. The program then
        // reports the failure on stderr.
        if (c.lastLine.empty()) {
            EXPECT_EQ(run.lines, std::vector<std::string>{}) << c.name;
            // report_ is the changed path here.
            EXPECT_NE(run.stderrText.find("vavod-idiriz: cannot write " + report_.string()), std::string::npos)
                << c.name << ": " << run.stderrText;
        } else {
            ASSERT_FALSE(run.lines.empty()) << c.name;
            EXPECT_EQ(run.lines.front(), appLine("100", "1.0")) << c.name;
            EXPECT_EQ(run.lines.back(), c.lastLine) << c.name;
            EXPECT_NE(run.stderrText.find("vavod-idiriz: update test: "), std::string::npos) << c.name;
        }
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_TRUE(nothingInstalled()) << c.name;
    }
}

TEST_F(UpdateTestRun, AWaitThatRunsOutExitsWithTwo) {
    auto stall = LoopbackResponse::ok("{}");
    stall.stall = true;
    // The feed request stalls, so the check never gets past the feed.
    server_.set("/feed.json", stall);
    // "0.1" gives 0 polls, so the wait runs out at once. This is why the message says 0 s.
    const ProgramRun run = runUpdateTest(currentProgram(), QStringLiteral("0.1"));
    EXPECT_EQ(run.lines, std::vector<std::string>{appLine("100", "1.0")});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.stderrText.find("vavod-idiriz: the update check did not finish within 0 s"), std::string::npos)
        << run.stderrText;
    EXPECT_TRUE(nothingInstalled());
}

// A wait that is not a number is the default one (five minutes), not none: the release comes
// slowly enough that any wait of a few seconds would run out first, and the update still stages.
TEST_F(UpdateTestRun, AWaitThatIsNoNumberIsTheDefault) {
    // The server sends the archive in ten pieces this far apart: the run lasts over two seconds by
    // the server's own pacing, however fast the machine.
    constexpr auto pieceInterval = std::chrono::milliseconds(250);
    constexpr std::size_t pieces = 10;
    auto drip = LoopbackResponse::ok(archive_);
    // The +1 rounds up and keeps the piece size above zero. For a 1005-byte archive, 1005 / 10 + 1
    // = 101 bytes, which gives nine pieces of 101 bytes and one of 96.
    drip.dripBytes = archive_.size() / pieces + 1;
    drip.dripInterval = pieceInterval;
    server_.set("/r/110.tar.zst", drip);
    for (const QString& seconds : {QStringLiteral("ten"), QStringLiteral("")}) {
        const std::string name = "UPDATE_TEST_SECONDS=\"" + seconds.toStdString() + "\"";
        // QStringLiteral("") is empty but not null, so runUpdateTest sets the variable to ""
        // instead of leaving it out.
        ASSERT_FALSE(seconds.isNull()) << name << ": an empty value is set, not left out";
        // Each run starts from the installed 1.0; the 1.1 of the run before goes.
        fs::remove(layout_->current());
        fs::create_directory_symlink("versions/100", layout_->current());
        fs::remove_all(layout_->versionFolder("110"));

        const ProgramRun run = runUpdateTest(currentProgram(), seconds);
        EXPECT_EQ(run.lines, (std::vector<std::string>{appLine("100", "1.0"), "feed: 1 item(s)",
                                                       "found 1.1 (110), feed signature 1", "downloaded",
                                                       "extracted and checked", "staged: installs on quit"}))
            << name << ": " << run.stderrText;
        EXPECT_EQ(run.status, 0) << name << ": " << run.stderrText;
        // The default wait outlasts the two-second drip, so no timeout message appears.
        EXPECT_EQ(run.stderrText.find("did not finish"), std::string::npos) << name << ": " << run.stderrText;
        EXPECT_EQ(fs::read_symlink(layout_->current()), "versions/110") << name;
    }
}

// SIGTERM or SIGINT during the wait cancels the transfer, writes the report and installs nothing.
TEST_F(UpdateTestRun, ATerminatedOrInterruptedWaitCancelsAndExitsWithOne) {
    auto stall = LoopbackResponse::ok(archive_);
    stall.stall = true;
    // The archive download stalls, so the signal always arrives during the wait.
    server_.set("/r/110.tar.zst", stall);
    for (const int signal : {SIGTERM, SIGINT}) {
        const std::string name = strsignal(signal);
        // The server serves both signal runs, so only requests made after this count show that the
        // current run has reached the download.
        const std::size_t requestsBefore = server_.requestsFor("/r/110.tar.zst");
        bool signalled = false;
        const ProgramRun run = runUpdateTest(currentProgram(), {}, [&](QProcess& process) {
            // Signals once, and only after the program has asked for the archive.
            if (!signalled && server_.requestsFor("/r/110.tar.zst") > requestsBefore) {
                ::kill(static_cast<pid_t>(process.processId()), signal); // `timeout` passes it on
                signalled = true;
            }
        });
        // The report ends at the interruption, with no "downloaded" line.
        EXPECT_EQ(run.lines, (std::vector<std::string>{appLine("100", "1.0"), "feed: 1 item(s)",
                                                       "found 1.1 (110), feed signature 1",
                                                       "could not start: The update test was interrupted."}))
            << name << ": " << run.stderrText;
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_TRUE(nothingInstalled()) << name;
    }
}

} // namespace
} // namespace vi::app
