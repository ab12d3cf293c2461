/*
 * Runs the update-sign tool's commands in-process and checks them against the update engine that
 * consumes their output. keygen writes a private key readable only by its owner and prints the
 * public key. pack makes a compressed archive of a release tree the same way each time, and sign
 * prints a signature of a file. feed-add lists a signed archive in a feed. The last test serves
 * the produced site over a loopback HTTP server and lets a real UpdateEngine find, check, download
 * and stage the release.
 */
#include "Tools/UpdateSign/UpdateSignCommands.h"

#include "Platform/Desktop/AtomicFile.h"
#include "Platform/Desktop/ReadFile.h"
#include "Platform/Updates/UpdateEngine.h"
#include "Support/LoopbackHttpServer.h"
#include "Support/TestOutput.h"
#include "Support/UpdateFixtures.h"
#include "Support/UpdateRecorder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <sstream>

namespace vi::tools {
namespace {

namespace fs = std::filesystem;
using namespace vi::platform::updates;

// Exit status plus everything the tool wrote to its output and error streams.
struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

ToolRun updateSign(const std::vector<std::string>& words) {
    std::ostringstream out;
    std::ostringstream err;
    // The tool is called as a function, so streams stand in for the terminal and no process is
    // started.
    const int status = runUpdateSign(words, out, err);
    return {status, out.str(), err.str()};
}

// Builds the minimal tree pack takes: an executable program under bin and an info.json under
// Resources giving build number and display version.
void writeRelease(const fs::path& tree, const std::string& version, const std::string& display) {
    fs::create_directories(tree / "bin");
    fs::create_directories(tree / "Resources");
    // ASSERT inside a void helper only returns from the helper; the calling test goes on.
    ASSERT_TRUE(vi::platform::writeFileAtomically(tree / "bin" / "vavod-idiriz", vi::test::fakeProgram()));
    fs::permissions(tree / "bin" / "vavod-idiriz", fs::perms(0755));
    ASSERT_TRUE(vi::platform::writeFileAtomically(tree / "Resources" / "info.json", vi::test::releaseInfo(version, display)));
}

TEST(UpdateSign, KeygenMakesAPrivateKeyOnceAndPrintsThePublicOne) {
    vi::test::TempDir dir;
    const ToolRun made = updateSign({"keygen", (dir / "secret.key").string()});
    ASSERT_EQ(made.status, 0) << made.err;
    struct stat info {};
    ASSERT_EQ(::stat((dir / "secret.key").c_str(), &info), 0);
    // Only the owner's read and write bits may be set on a new key file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const auto publicKey = publicKeyFromBase64(made.out);
    const auto secretKey = secretKeyFromBase64(vi::platform::readWholeFile(dir / "secret.key").value());
    ASSERT_TRUE(publicKey && secretKey);
    // Signing with the written key and checking with the printed one proves the two belong
    // together.
    EXPECT_TRUE(verify("x", sign("x", *secretKey), *publicKey)) << "the printed key belongs to the secret one";

    EXPECT_NE(updateSign({"keygen", (dir / "secret.key").string()}).status, 0) << "an existing key is never replaced";
    fs::permissions(dir / "secret.key", fs::perms(0644));
    // The file passed to sign here is the key file itself; the refusal is because its mode is now
    // 0644.
    EXPECT_NE(updateSign({"sign", (dir / "secret.key").string(), (dir / "secret.key").string()}).status, 0)
        << "a key others can read is refused";
    // 2 is the status for a command it does not know.
    EXPECT_EQ(updateSign({"nonsense"}).status, 2);
}

TEST(UpdateSign, PackedSignedAndPublishedReleaseInstalls) {
    vi::test::TempDir dir;
    const std::string secret = (dir / "secret.key").string();
    const ToolRun keygen = updateSign({"keygen", secret});
    ASSERT_EQ(keygen.status, 0);
    const auto publicKey = publicKeyFromBase64(keygen.out).value();

    writeRelease(dir / "release", "110", "1.1");
    const fs::path archive = dir / "site" / "vavod-idiriz-1.1.tar.zst";
    fs::create_directories(archive.parent_path());
    ASSERT_EQ(updateSign({"pack", (dir / "release").string(), archive.string()}).status, 0);
    // Packing the same tree twice into different files must give identical bytes.
    ASSERT_EQ(updateSign({"pack", (dir / "release").string(), (dir / "again.tar.zst").string()}).status, 0);
    EXPECT_EQ(vi::platform::readWholeFile(archive), vi::platform::readWholeFile(dir / "again.tar.zst"))
        << "packing is deterministic";

    const ToolRun signature = updateSign({"sign", secret, archive.string()});
    ASSERT_EQ(signature.status, 0) << signature.err;
    EXPECT_TRUE(verify(vi::platform::readWholeFile(archive).value(), signatureFromBase64(signature.out).value(), publicKey));

    const fs::path feed = dir / "site" / "feed.json";
    writeRelease(dir / "beta", "120", "1.2b");
    ASSERT_EQ(updateSign({"pack", (dir / "beta").string(), (dir / "site" / "beta.tar.zst").string()}).status, 0);
    // feed-add takes the key, feed, archive, build number, display version and the name the
    // archive is served under. The beta entry adds a further word, "beta".
    ASSERT_EQ(updateSign({"feed-add", secret, feed.string(), archive.string(), "110", "1.1", "vavod-idiriz-1.1.tar.zst"}).status, 0);
    ASSERT_EQ(updateSign({"feed-add", secret, feed.string(), (dir / "site" / "beta.tar.zst").string(), "120", "1.2b",
                          "beta.tar.zst", "beta"}).status, 0);
    // Adding build 110 again is refused, even under another archive name.
    EXPECT_NE(updateSign({"feed-add", secret, feed.string(), archive.string(), "110", "1.1", "again.tar.zst"}).status, 0)
        << "a version is listed once";

    // Served as it would be uploaded, the feed gives the engine an update it installs.
    vi::test::LoopbackHttpServer server;
    // feed.json.sig is read from the site folder beside the feed. readWholeFile(...).value() fails
    // if the tool did not write it there.
    for (const char* name : {"feed.json", "feed.json.sig", "vavod-idiriz-1.1.tar.zst", "beta.tar.zst"}) {
        server.set(std::string("/") + name,
                   vi::test::LoopbackResponse::ok(vi::platform::readWholeFile(dir / "site" / name).value()));
    }
    const InstallLayout layout(dir / "app");
    // The installed copy is build 100, display 1.0, so both listed builds are newer than it.
    vi::test::makeInstallTree(layout.root(), "100", "1.0");
    const UpdateEngineConfig config = vi::test::loopbackEngineConfig(layout.root(), server.url("/feed.json"), publicKey);
    MemoryUpdateSettings settings;
    // Automatic checks are off, so only the cycle run below checks for updates.
    settings.setBool(automaticChecksKey, false);
    vi::test::Recorder recorder;
    UpdateEngine engine(config, settings, &recorder, &recorder);
    ASSERT_EQ(engine.start(), std::nullopt);
    vi::test::runUpdateCycle(engine, recorder, false);
    // The feed lists two items, yet the engine picks 1.1 (110), not the beta's 120. The download
    // passes checking and is staged to install when the program quits.
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"feed: 2 item(s)", "found 1.1 (110), feed signature 1", "downloaded",
                                                        "extracted and checked", "staged: installs on quit"}));
    // Installing on quit switches the current build to 110.
    EXPECT_EQ(engine.installOnQuit().kind, InstallOutcome::Kind::installed);
    EXPECT_EQ(layout.currentBuild(), "110");
}

} // namespace
} // namespace vi::tools
