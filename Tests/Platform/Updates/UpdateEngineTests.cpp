/*
 * Runs whole update cycles of the engine against a loopback HTTP server that serves a signed feed
 * and a signed archive of build 110 (1.1) over an installed build 100 (1.0). A Fixture owns the
 * temporary tree, the key pair, the server routes, in-memory settings and a Recorder, which is
 * passed as both of the engine's two pointer arguments and collects the report lines, progress
 * figures and hooks. Each case changes some server routes, builds an engine, requires start() to
 * return no error and only then runs a cycle. It then compares the recorded lines and checks what
 * the staging folder, the staged build, the current build and the settings hold afterwards.
 */
#include "Platform/Updates/UpdateEngine.h"

#include "Platform/Desktop/ReadFile.h"
#include "Platform/Updates/ReleaseArchive.h"
#include "Support/FileSizeLimit.h"
#include "Support/LoopbackHttpServer.h"
#include "Support/UpdateRecorder.h"
#include "Support/TestOutput.h"
#include "Support/UpdateFixtures.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace vi::platform::updates {
namespace {

namespace fs = std::filesystem;
using vi::test::LoopbackHttpServer;
using vi::test::LoopbackResponse;
using vi::test::Recorder;

// An installed 1.0 (100), a loopback server with a signed feed, and release 1.1 (110).
struct Fixture {
    // Declared before layout on purpose: members are built in declaration order, and layout's root
    // is taken from this folder.
    vi::test::TempDir dir;
    InstallLayout layout{dir / "app"};
    LoopbackHttpServer server;
    // The engine is given only the public key; feeds and items are signed with the secret key
    // unless a case picks another signer.
    KeyPair keys = makeKeyPair();
    std::string archive;
    // Kept in memory, so nothing reaches the user's settings file; each case checks that a cycle
    // leaves both choices as set here.
    MemoryUpdateSettings settings;
    Recorder recorder;

    // Installs build 100 and writes and serves the 110 archive, but publishes no feed; each case
    // publishes its own.
    Fixture() {
        vi::test::makeInstallTree(layout.root(), "100", "1.0");
        archive = vi::test::releaseArchive(dir / "110.tar.zst", "110", "1.1");
        server.set("/r/110.tar.zst", LoopbackResponse::ok(archive));
        // Automatic updating is on, so the background cases expect no "asked about" line before
        // the download.
        settings.setBool(automaticChecksKey, false); // each test starts its own cycles
        settings.setBool(automaticallyUpdateKey, true);
    }

    // Every item points at the same archive whatever version it claims. Its length is the
    // archive's byte count, its installed size is 1 MiB, and it carries a signature over the
    // archive's bytes made with the fixture's key.
    vi::test::FeedItemSpec item(std::string version = "110", std::string display = "1.1") const {
        return {version, display, "r/110.tar.zst", archive.size(), 1 << 20, encodeBase64(sign(archive, keys.secretKey)), {}};
    }

    // Serves the feed and its detached Base64 signature, followed by a newline. Passing another
    // signer gives a feed that is well formed but signed by a key the engine does not trust.
    void publishFeed(const std::vector<vi::test::FeedItemSpec>& items, const SecretKey* signer = nullptr) {
        const std::string feed = vi::test::feedJson(items);
        server.set("/feed.json", LoopbackResponse::ok(feed));
        server.set("/feed.json.sig", LoopbackResponse::ok(encodeBase64(sign(feed, signer ? *signer : keys.secretKey)) + "\n"));
    }

    // An empty URL means this server's feed; the other URLs point at a closed port or at a
    // plain-HTTP address.
    UpdateEngineConfig config(std::string feedUrl = {}) const {
        return vi::test::loopbackEngineConfig(layout.root(), feedUrl.empty() ? server.url("/feed.json") : feedUrl,
                                              keys.publicKey);
    }

    void runCycle(UpdateEngine& engine, bool userInitiated) { vi::test::runUpdateCycle(engine, recorder, userInitiated); }

    // Builds a fresh engine on each call, so only the settings, the install tree and the recorder
    // carry over between cycles. The recorder's lines accumulate until a caller clears them.
    std::vector<std::string> cycle(bool userInitiated = false, const std::string& feedUrl = {}) {
        UpdateEngine engine(config(feedUrl), settings, &recorder, &recorder);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return void and cannot be used
        // in a function that returns a vector.
        EXPECT_EQ(engine.start(), std::nullopt);
        runCycle(engine, userInitiated);
        return recorder.lines;
    }
};

// The last line of every cycle that stages a release, and what the case loop uses to tell success
// from failure.
const std::string staged = "staged: installs on quit";
const std::string newest = "no update: Vavod Idiriz 1.0 (100) is the newest version.";

// The feed and the item pass and the fetch fails: the error is reported once as the download's
// failure and once as the cycle's end.
std::vector<std::string> failedDownload(const std::string& error) {
    return {"feed: 1 item(s)", "found 1.1 (110), feed signature 1", "download failed: " + error, "cycle ended: " + error};
}

// Failures outside the download add an "aborted" line after whatever came before. With an empty
// prefix, the cycle stopped before it reported the feed.
std::vector<std::string> aborted(const std::vector<std::string>& before, const std::string& error) {
    auto lines = before;
    lines.push_back("aborted: " + error);
    lines.push_back("cycle ended: " + error);
    return lines;
}

// The feed offers 1.1, whose archive the server answers with `response`.
std::function<void(Fixture&)> archiveAs(LoopbackResponse response) {
    // Captures the response by value, so the returned function can run after the argument is gone.
    // It publishes first and then replaces the archive route.
    return [response](Fixture& f) {
        f.publishFeed({f.item()});
        f.server.set("/r/110.tar.zst", response);
    };
}

// Table of setups and their exact report lines. After each case the staged build, the current
// build, the staging folder and the settings are checked as well.
TEST(UpdateEngine, CyclesReportExactlyWhatHappened) {
    using Setup = std::function<void(Fixture&)>;
    struct Case {
        const char* name;
        Setup setup;
        std::vector<std::string> lines;
        std::string feedUrl = {};
    };
    // The feed was read, but its one item was refused.
    const std::vector<std::string> loaded = {"feed: 1 item(s)"};
    const std::vector<std::string> success = {"feed: 1 item(s)", "found 1.1 (110), feed signature 1", "downloaded",
                                              "extracted and checked", staged};
    const std::vector<Case> cases = {
        {"newer", [](Fixture& f) { f.publishFeed({f.item()}); }, success},
        {"highest of several",
         [](Fixture& f) {
             // The feed lists 1.05, 1.1 and 0.9 out of order; the cycle picks 1.1 (110), the
             // highest.
             f.publishFeed({f.item("105", "1.05"), f.item(), f.item("90", "0.9")});
         },
         {"feed: 3 item(s)", "found 1.1 (110), feed signature 1", "downloaded", "extracted and checked", staged}},
        {"same", [](Fixture& f) { f.publishFeed({f.item("100", "1.0")}); }, {"feed: 1 item(s)", newest}},
        {"older", [](Fixture& f) { f.publishFeed({f.item("99", "0.9")}); }, {"feed: 1 item(s)", newest}},
        {"beta only, early updates off",
         [](Fixture& f) {
             // A beta item with no beta channel enabled counts as nothing newer, so the report
             // names the installed 1.0.
             auto beta = f.item();
             beta.channel = "beta";
             f.publishFeed({beta});
         },
         {"feed: 1 item(s)", newest}},
        {"beta only, early updates on",
         [](Fixture& f) {
             auto beta = f.item();
             beta.channel = "beta";
             f.publishFeed({beta});
             // Enabling the beta channel through the recorder makes the same beta item a normal
             // update.
             f.recorder.channels = {"beta"};
         },
         success},
        {"feed signature missing",
         [](Fixture& f) {
             f.publishFeed({f.item()});
             // A 404 for the signature reads as "not signed". No "feed:" line appears, because the
             // signature is checked before the feed is reported.
             f.server.set("/feed.json.sig", LoopbackResponse::withStatus(404));
         },
         aborted({}, "The update feed is not signed.")},
        {"feed signature bad",
         [](Fixture& f) {
             f.publishFeed({f.item()});
             f.server.set("/feed.json.sig", LoopbackResponse::ok("bad"));
         },
         aborted({}, "The update feed's signature is not valid.")},
        {"feed signed by another key",
         [](Fixture& f) {
             // A valid signature from an untrusted key gets the same message as garbage.
             const KeyPair other = makeKeyPair();
             f.publishFeed({f.item()}, &other.secretKey);
         },
         aborted({}, "The update feed's signature is not valid.")},
        {"item unsigned",
         [](Fixture& f) {
             auto item = f.item();
             // The item's refusal comes after the feed line, and the case loop checks that its
             // archive is never requested.
             item.signature.clear();
             f.publishFeed({item});
         },
         aborted(loaded, "The update 1.1 is not signed.")},
        {"archive signature bad",
         [](Fixture& f) {
             auto item = f.item();
             auto signature = sign(f.archive, f.keys.secretKey);
             // Flipping one bit leaves the signature decodable but no longer valid for the
             // archive. It shows up only as a download failure, so archive signatures are checked
             // against the fetched bytes.
             signature[5] ^= 1;
             item.signature = encodeBase64(signature);
             f.publishFeed({item});
         },
         failedDownload("The update's signature is not valid.")},
        {"archive signed by another key",
         [](Fixture& f) {
             auto item = f.item();
             item.signature = encodeBase64(sign(f.archive, makeKeyPair().secretKey));
             f.publishFeed({item});
         },
         failedDownload("The update's signature is not valid.")},
        {"archive truncated",
         [](Fixture& f) {
             auto response = LoopbackResponse::ok(f.archive);
             // The server closes the connection after half the body.
             response.closeAfter = f.archive.size() / 2;
             archiveAs(response)(f);
         },
         failedDownload("The download was cut short.")},
        {"archive overlong", [](Fixture& f) { archiveAs(LoopbackResponse::ok(f.archive + "extra"))(f); },
         failedDownload("The server announced another size than the update feed.")},
        {"archive with a lying length",
         [](Fixture& f) {
             auto response = LoopbackResponse::ok(f.archive);
             // The body is correct, but the announced length is 100 bytes more than the feed's
             // length.
             response.contentLength = f.archive.size() + 100;
             archiveAs(response)(f);
         },
         failedDownload("The server announced another size than the update feed.")},
        {"archive shorter than the feed says",
         [](Fixture& f) {
             auto item = f.item();
             // The server's length is true, but the feed claims 10 more bytes, so the two disagree
             // before any body is read.
             item.length += 10;
             f.publishFeed({item});
         },
         failedDownload("The server announced another size than the update feed.")},
        {"archive missing", [](Fixture& f) { archiveAs(LoopbackResponse::withStatus(404))(f); },
         failedDownload("The update server has no such file (404).")},
        {"archive server error", [](Fixture& f) { archiveAs(LoopbackResponse::withStatus(500))(f); },
         failedDownload("The update server answered 500.")},
        {"redirect on the same server is followed",
         [](Fixture& f) {
             // Two hops, one relative path and one absolute URL on the same server, are followed
             // to the real archive.
             f.publishFeed({f.item()});
             f.server.set("/r/110.tar.zst", LoopbackResponse::redirect("/moved/110.tar.zst"));
             f.server.set("/moved/110.tar.zst", LoopbackResponse::redirect(f.server.url("/final/110.tar.zst")));
             f.server.set("/final/110.tar.zst", LoopbackResponse::ok(f.archive));
         },
         success},
        {"redirect to another host",
         [](Fixture& f) {
             archiveAs(LoopbackResponse::redirect("http://127.0.0.2:" + std::to_string(f.server.port()) + "/r/110.tar.zst"))(f);
         },
         failedDownload("The update server redirected elsewhere.")},
        {"redirect to another scheme",
         [](Fixture& f) {
             // Only the scheme changes, from http to https, and that alone is refused.
             archiveAs(LoopbackResponse::redirect("https://127.0.0.1:" + std::to_string(f.server.port()) + "/r/110.tar.zst"))(f);
         },
         failedDownload("The update server redirected elsewhere.")},
        {"redirect to a file", [](Fixture& f) { archiveAs(LoopbackResponse::redirect("file:///etc/passwd"))(f); },
         failedDownload("The update server redirected elsewhere.")},
        {"redirects without end", [](Fixture& f) { archiveAs(LoopbackResponse::redirect("/r/110.tar.zst"))(f); },
         failedDownload("The update server redirected too often.")},
        {"feed server refuses", [](Fixture&) {}, aborted({}, "The update server cannot be reached."),
         "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/feed.json"},
        {"feed is not a feed",
         [](Fixture& f) {
             // Validly signed but not JSON, so the failure is the parse and not the signature.
             const std::string feed = "<rss/>";
             f.server.set("/feed.json", LoopbackResponse::ok(feed));
             f.server.set("/feed.json.sig", LoopbackResponse::ok(encodeBase64(sign(feed, f.keys.secretKey))));
         },
         aborted({}, "The update feed is not readable.")},
        {"release is another version",
         [](Fixture& f) {
             // The archive holds build 111 but is served and signed as item 110. It downloads and
             // verifies, then the check of its contents aborts the cycle before "extracted and
             // checked".
             f.archive = vi::test::releaseArchive(f.dir / "111.tar.zst", "111", "1.1");
             f.server.set("/r/110.tar.zst", LoopbackResponse::ok(f.archive));
             f.publishFeed({f.item()});
         },
         aborted({"feed: 1 item(s)", "found 1.1 (110), feed signature 1", "downloaded"},
                 "The update is not the version the feed announced.")},
    };
    // A fresh Fixture for each case, so no routes, files or settings leak from one case into the
    // next.
    for (const Case& c : cases) {
        Fixture f;
        c.setup(f);
        EXPECT_EQ(f.cycle(false, c.feedUrl), c.lines) << c.name;
        // Success is read from the expected lines. For example, "newer" ends with the staged line,
        // so build 110 must be staged; every other ending expects none.
        const bool stagedOne = !c.lines.empty() && c.lines.back() == staged;
        EXPECT_EQ(stagedBuild(f.layout), stagedOne ? std::optional<std::string>("110") : std::nullopt) << c.name;
        EXPECT_EQ(f.layout.currentBuild(), "100") << c.name << ": nothing installs before the quit";
        if (!stagedOne) {
            // Only failed cycles must leave the staging folder empty; a success leaves the staged
            // release there.
            EXPECT_TRUE(fs::is_empty(f.layout.staging())) << c.name << ": no partial files left";
        }
        // No cycle changes the user's choices, whatever the outcome.
        EXPECT_EQ(f.settings.boolValue(automaticallyUpdateKey), true) << c.name;
        EXPECT_EQ(f.settings.boolValue(automaticChecksKey), false) << c.name;
        // Only for this case is the missing request the point: it shows that a refused item is
        // never fetched.
        if (std::string(c.name) == "item unsigned") {
            EXPECT_EQ(f.server.requestsFor("/r/110.tar.zst"), 0u) << "an unsigned release is never fetched";
        }
    }
}

// The new build becomes current only through installOnQuit. The engine of the next build removes
// the old version's folder.
TEST(UpdateEngine, StagedReleaseInstallsAtQuitAndTheNextStartCleansUp) {
    Fixture f;
    f.publishFeed({f.item()});
    {
        UpdateEngine engine(f.config(), f.settings, &f.recorder, &f.recorder);
        ASSERT_EQ(engine.start(), std::nullopt);
        f.runCycle(engine, false);
        ASSERT_EQ(f.recorder.lines.back(), staged);
        // The stored last-check time is what the due-check logic reads on later starts.
        EXPECT_TRUE(f.settings.integerValue(lastCheckKey)) << "the check is remembered";
        // Called while this engine still exists; it switches the current build from 100 to 110.
        const InstallOutcome outcome = engine.installOnQuit();
        EXPECT_EQ(outcome.kind, InstallOutcome::Kind::installed) << outcome.error;
        // After a background cycle, the new build waits for the next start rather than restarting
        // the program.
        EXPECT_FALSE(engine.relaunchRequested()) << "a background update waits for the next start";
    }
    EXPECT_EQ(f.layout.currentBuild(), "110");
    // The old version's folder survives the install; only the next build's cycle removes it.
    EXPECT_TRUE(fs::exists(f.layout.versionFolder("100")));

    // The new version starts, finds nothing newer, and clears the old one away.
    UpdateEngineConfig next = f.config();
    // The next engine must see itself as 110, running from 110's folder, or it would offer 1.1
    // again or refuse to start.
    next.version = "110";
    next.displayVersion = "1.1";
    next.executable = f.layout.versionFolder("110") / "bin" / "vavod-idiriz";
    f.recorder.lines.clear();
    UpdateEngine engine(next, f.settings, &f.recorder, &f.recorder);
    ASSERT_EQ(engine.start(), std::nullopt);
    f.runCycle(engine, false);
    EXPECT_EQ(f.recorder.lines,
              (std::vector<std::string>{"feed: 1 item(s)", "no update: Vavod Idiriz 1.1 (110) is the newest version."}));
    EXPECT_FALSE(fs::exists(f.layout.versionFolder("100")));
    // The clean-up leaves nothing staged, so a quit installs nothing.
    EXPECT_EQ(engine.installOnQuit().kind, InstallOutcome::Kind::nothingStaged);
}

TEST(UpdateEngine, UserCycleAsksShowsMonotonicProgressAndCanRestart) {
    Fixture f;
    f.publishFeed({f.item()});
    auto drip = LoopbackResponse::ok(f.archive);
    // The body comes in chunks of a little over an eighth, 20 ms apart. For example, an 8000-byte
    // archive goes out as seven 1001-byte chunks and one of 993 bytes, so progress is reported
    // several times.
    drip.dripBytes = f.archive.size() / 8 + 1;
    drip.dripInterval = std::chrono::milliseconds(20);
    f.server.set("/r/110.tar.zst", drip);
    // The user's answer to the "ready" question is install.
    f.recorder.readyChoice = UpdateChoice::install;
    bool quitAsked = false;
    UpdateEngineConfig config = f.config();
    // Hooked so the test can see that the engine asks the application to quit.
    config.requestQuit = [&quitAsked] { quitAsked = true; };
    UpdateEngine engine(config, f.settings, &f.recorder, &f.recorder);
    ASSERT_EQ(engine.start(), std::nullopt);
    f.runCycle(engine, true);
    // A user cycle has an "asked about" line and, unlike a background cycle, no staged line; it
    // goes on to the quit request.
    EXPECT_EQ(f.recorder.lines, (std::vector<std::string>{"feed: 1 item(s)", "found 1.1 (110), feed signature 1",
                                                          "asked about 1.1: install", "downloaded",
                                                          "extracted and checked"}));
    ASSERT_FALSE(f.recorder.progress.empty());
    // Progress must never go back, and its last figure must be the full archive size.
    EXPECT_TRUE(std::is_sorted(f.recorder.progress.begin(), f.recorder.progress.end()));
    EXPECT_EQ(f.recorder.progress.back(), f.archive.size());
    // The quit request is delivered through the event loop, so it is only seen after pending
    // events run.
    QCoreApplication::processEvents();
    EXPECT_TRUE(quitAsked);
    // A user-chosen install asks for a relaunch, unlike the background case above.
    EXPECT_TRUE(engine.relaunchRequested());
    EXPECT_EQ(engine.installOnQuit().kind, InstallOutcome::Kind::installed);
    EXPECT_EQ(f.layout.currentBuild(), "110");
    // The program relaunched is reached through the "current" path, not through 110's version
    // folder.
    EXPECT_EQ(engine.relaunchProgram(), f.layout.root() / "current" / "bin" / "vavod-idiriz");
}

TEST(UpdateEngine, CancelDuringAStallEndsTheCycleAtOnce) {
    Fixture f;
    f.publishFeed({f.item()});
    auto stall = LoopbackResponse::ok(f.archive);
    // The server takes the request and then sends nothing, so only a cancel or a timeout can end
    // the transfer.
    stall.stall = true;
    f.server.set("/r/110.tar.zst", stall);
    UpdateEngine engine(f.config(), f.settings, &f.recorder, &f.recorder);
    ASSERT_EQ(engine.start(), std::nullopt);
    // Cancelled once the server has taken the request and fallen silent: a transfer that ended
    // by the slow-transfer limit would report that the server stopped answering instead.
    f.recorder.onDownloadStarted = [&] {
        // Parented to the engine, so the timer is destroyed with it. It polls every 5 ms until the
        // server has logged the archive request.
        QTimer* watch = new QTimer(&engine);
        QObject::connect(watch, &QTimer::timeout, &engine, [&, watch] {
            if (f.server.requestsFor("/r/110.tar.zst") > 0) {
                watch->stop();
                engine.cancel();
            }
        });
        watch->start(5);
    };
    f.runCycle(engine, true);
    EXPECT_EQ(f.recorder.lines, (std::vector<std::string>{"feed: 1 item(s)", "found 1.1 (110), feed signature 1",
                                                          "asked about 1.1: install",
                                                          "download failed: The update was cancelled.",
                                                          "cycle ended: The update was cancelled."}))
        << "a cancel is not shown as an error";
    // The partial download is removed on cancel.
    EXPECT_TRUE(fs::is_empty(f.layout.staging()));
    EXPECT_EQ(engine.installOnQuit().kind, InstallOutcome::Kind::nothingStaged);
}

// Limits file writes to half the archive, so saving the download fails partway. The limit is
// lifted when its scope ends.
TEST(UpdateEngine, DiskFullWhileDownloadingFailsTheDownloadAndLeavesNothing) {
    Fixture f;
    f.publishFeed({f.item()});
    std::vector<std::string> lines;
    {
        vi::test::FileSizeLimit limit(f.archive.size() / 2);
        // Copied out because the recorder's lines are cleared before the next cycle.
        lines = f.cycle();
    }
    EXPECT_EQ(lines, failedDownload("There is not enough disk space for the download."));
    EXPECT_TRUE(fs::is_empty(f.layout.staging()));
    EXPECT_EQ(f.layout.currentBuild(), "100");
    // With room again, the next cycle succeeds.
    f.recorder.lines.clear();
    // A new engine and cycle, with no limit, stages 1.1, so a failed download leaves nothing that
    // blocks a retry.
    EXPECT_EQ(f.cycle().back(), staged);
}

// The disk fills while the downloaded release unpacks: the cycle aborts with its own reason
// (not as a failed download), leaves no partial tree, and installs nothing; with room again the
// next cycle stages it.
TEST(UpdateEngine, DiskFullWhileUnpackingAbortsAndTheNextCycleSucceeds) {
    // The archive is a few kilobytes, so its download fits under the limit; the file it holds
    // unpacks to three times the limit, so only the unpacking can hit it.
    constexpr std::uint64_t writeLimit = 100'000;
    Fixture f;
    {
        // Built by hand so one file can be larger than the write limit once unpacked.
        ReleaseArchiveWriter writer(f.dir / "110.tar.zst");
        writer.addFile("bin/vavod-idiriz", vi::test::fakeProgram(), true);
        writer.addFile("Resources/info.json", vi::test::releaseInfo("110", "1.1"));
        writer.addFile("Resources/filler.bin", std::string(3 * writeLimit, 'z'));
        ASSERT_TRUE(writer.finish());
    }
    // Read back so item() signs the new archive and announces its true length.
    f.archive = platform::readWholeFile(f.dir / "110.tar.zst").value();
    // The compressed archive must fit well under the limit; otherwise the download, and not the
    // unpacking, would fail.
    ASSERT_LT(f.archive.size(), writeLimit / 2);
    f.server.set("/r/110.tar.zst", LoopbackResponse::ok(f.archive));
    // Published only after the archive has been replaced, because item() reads its size and
    // signature from it.
    f.publishFeed({f.item()});

    std::vector<std::string> lines;
    {
        vi::test::FileSizeLimit limit(writeLimit);
        lines = f.cycle();
    }
    EXPECT_EQ(lines, aborted({"feed: 1 item(s)", "found 1.1 (110), feed signature 1", "downloaded"},
                             "There is not enough disk space to unpack the update."));
    EXPECT_TRUE(fs::is_empty(f.layout.staging())) << "neither the download nor a partial tree stays";
    EXPECT_EQ(stagedBuild(f.layout), std::nullopt);
    EXPECT_EQ(f.layout.currentBuild(), "100");
    // No version folder for 110 is left from the failed unpacking.
    EXPECT_FALSE(fs::exists(f.layout.versionFolder("110")));

    f.recorder.lines.clear();
    // Without the limit, the same archive stages normally.
    EXPECT_EQ(f.cycle(), (std::vector<std::string>{"feed: 1 item(s)", "found 1.1 (110), feed signature 1", "downloaded",
                                                   "extracted and checked", staged}));
    EXPECT_EQ(stagedBuild(f.layout), std::optional<std::string>("110"));
    EXPECT_EQ(f.layout.currentBuild(), "100") << "nothing installs before the quit";
}

// The room asked for is the archive, the unpacked tree and a margin, all at once, before any
// byte is fetched.
TEST(UpdateEngine, TooLittleFreeSpaceStopsTheCycleBeforeTheDownload) {
    // The room needed is archive + 1 MiB + 64 MiB. For example, a 5000-byte archive needs 5000 +
    // 1048576 + 67108864 bytes.
    constexpr std::uint64_t tree = 1 << 20; // the item's installedSize
    constexpr std::uint64_t margin = 64ULL << 20;
    using Free = std::function<std::optional<std::uint64_t>(std::uint64_t archive)>;
    struct Case {
        const char* name;
        Free free;
        bool stages;
    };
    // One byte short, room for the download only, and an unknown amount all stop the cycle;
    // exactly enough stages.
    const std::vector<Case> cases = {
        {"one byte short", [](std::uint64_t archive) -> std::optional<std::uint64_t> { return archive + tree + margin - 1; },
         false},
        {"room for the download only",
         [](std::uint64_t archive) -> std::optional<std::uint64_t> { return archive + margin; }, false},
        {"unknown", [](std::uint64_t) -> std::optional<std::uint64_t> { return std::nullopt; }, false},
        {"exactly enough", [](std::uint64_t archive) -> std::optional<std::uint64_t> { return archive + tree + margin; },
         true},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.publishFeed({f.item()});
        std::vector<fs::path> asked;
        UpdateEngineConfig config = f.config();
        // Records each folder it is asked about; it runs on the engine's work thread while the
        // test's thread waits for the cycle.
        config.freeSpace = [&](const fs::path& folder) {
            asked.push_back(folder); // the work thread asks while the test's thread waits for the cycle
            return c.free(f.archive.size());
        };
        UpdateEngine engine(config, f.settings, &f.recorder, &f.recorder);
        ASSERT_EQ(engine.start(), std::nullopt);
        f.runCycle(engine, false);
        if (c.stages) {
            EXPECT_EQ(f.recorder.lines.back(), staged) << c.name;
        } else {
            EXPECT_EQ(f.recorder.lines, aborted({"feed: 1 item(s)", "found 1.1 (110), feed signature 1"},
                                                "There is not enough free disk space for the update."))
                << c.name;
            // The space check comes before the request, so the archive route sees no hits.
            EXPECT_EQ(f.server.requestsFor("/r/110.tar.zst"), 0u) << c.name << ": nothing is fetched";
            EXPECT_TRUE(fs::is_empty(f.layout.staging())) << c.name;
        }
        // Asked once, about the staging folder, whether the cycle stages or stops.
        EXPECT_EQ(asked, std::vector<fs::path>{f.layout.staging()}) << c.name;
        EXPECT_EQ(f.layout.currentBuild(), "100") << c.name;
    }
}

// A quit or a cancel while the release unpacks: nothing is staged or installed and the staging
// folder is left empty. The test holds the update lock, so the unpacking waits for it, cancels
// once the window says it unpacks, and then lets it go on.
TEST(UpdateEngine, CancelWhileUnpackingInstallsNothing) {
    Fixture f;
    // An empty feed gives a first cycle that ends with "newest". Its only purpose is to let the
    // start's clean-up take and release the lock first.
    f.publishFeed({});
    UpdateEngine engine(f.config(), f.settings, &f.recorder, &f.recorder);
    ASSERT_EQ(engine.start(), std::nullopt);
    f.runCycle(engine, false); // after the start's clean-up, which takes the lock too
    ASSERT_EQ(f.recorder.lines.back(), newest);

    f.recorder.lines.clear();
    f.publishFeed({f.item()});
    // Held by the test, so the unpacking blocks on the lock after the window has been told it
    // unpacks.
    auto held = std::make_unique<UpdateLock>(f.layout);
    ASSERT_TRUE(held->held());
    // Cancel first and then release the lock, so the unpacking that resumes already sees the
    // cancel.
    f.recorder.onExtracting = [&] {
        engine.cancel();
        held.reset();
    };
    f.runCycle(engine, true);
    // An empty pointer proves that the extracting hook ran.
    EXPECT_FALSE(held) << "the window said it unpacks";
    // The cycle ends with no "extracted and checked" and no "aborted" line; a cancel is reported
    // only as the cycle's end.
    EXPECT_EQ(f.recorder.lines, (std::vector<std::string>{"feed: 1 item(s)", "found 1.1 (110), feed signature 1",
                                                          "asked about 1.1: install", "downloaded",
                                                          "cycle ended: The update was cancelled."}));
    EXPECT_TRUE(fs::is_empty(f.layout.staging())) << "neither the download nor a partial tree stays";
    EXPECT_EQ(engine.installOnQuit().kind, InstallOutcome::Kind::nothingStaged);
    EXPECT_EQ(f.layout.currentBuild(), "100");
    EXPECT_FALSE(fs::exists(f.layout.versionFolder("110")));
}

// With automatic checks on and the last check over an hour ago, a cycle starts by itself.
TEST(UpdateEngine, ADueAutomaticCheckRunsByItself) {
    Fixture f;
    // The feed offers only the installed 1.0, so the cycle that runs by itself ends with "newest".
    f.publishFeed({f.item("100", "1.0")});
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    f.settings.setBool(automaticChecksKey, true);
    // Two hours ago is past the one-hour interval, so the start schedules a cycle without runCycle
    // being called.
    f.settings.setInteger(lastCheckKey, now - 2 * 3600);
    UpdateEngine engine(f.config(), f.settings, &f.recorder, &f.recorder);
    ASSERT_EQ(engine.start(), std::nullopt);
    QEventLoop loop;
    QTimer poll;
    // Polls every 5 ms for the recorder's finished flag; the 120-second timer only keeps a hang
    // from blocking forever.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (f.recorder.finished) {
            loop.quit();
        }
    });
    poll.start(5);
    QTimer::singleShot(120'000, &loop, &QEventLoop::quit); // only against a hang
    loop.exec();
    EXPECT_EQ(f.recorder.lines, (std::vector<std::string>{"feed: 1 item(s)", newest}));
    // The new check time is stored, and it is no earlier than when the test began.
    EXPECT_GE(f.settings.integerValue(lastCheckKey).value_or(0), now) << "the check is remembered";
}

TEST(UpdateEngine, RefusesToStartWhereItCannotUpdate) {
    Fixture f;
    UpdateEngineConfig noFeed = f.config();
    // Each config differs from a working one in exactly one way: no feed URL, no public key, a
    // plain-HTTP feed, or a program outside the install tree.
    noFeed.feedUrl.reset();
    UpdateEngineConfig noKey = f.config();
    noKey.publicKey.reset();
    UpdateEngineConfig plainHttp = f.config("http://updates.example.org/feed.json");
    UpdateEngineConfig elsewhere = f.config();
    // The executable sits under dir/build, outside the install root dir/app, so updates cannot
    // replace it.
    elsewhere.executable = f.dir / "build" / "bin" / "vavod-idiriz";
    struct Case {
        UpdateEngineConfig* config;
        std::string error;
    };
    for (const Case& c : {Case{&noFeed, "This build declares no update feed."},
                          Case{&noKey, "This build has no update signing key."},
                          Case{&plainHttp, "The update feed http://updates.example.org/feed.json is not an HTTPS address."},
                          Case{&elsewhere, "This copy of Vavod Idiriz runs from " + (f.dir / "build").string() +
                                               ", which updates cannot replace."}}) {
        UpdateEngine engine(*c.config, f.settings, &f.recorder, &f.recorder);
        EXPECT_EQ(engine.start(), c.error);
        // After a refused start, the engine also reports that it cannot check for updates.
        EXPECT_FALSE(engine.canCheckForUpdates());
    }
}

} // namespace
} // namespace vi::platform::updates
