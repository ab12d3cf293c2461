/*
 * Tests that release archives (tar compressed with zstd, named .tar.zst) are unpacked only when
 * safe and are staged under an InstallLayout. unpackArchive must accept a proper release with an
 * inward link and plain modes, and must refuse each unsafe, oversized, cut-short or uncompressed
 * archive with a fixed message, leaving nothing behind. checkUnpackedTree compares an unpacked
 * tree with the UpdateItem describing it. stageRelease is run under a per-file size limit to stand
 * for a full disk, and with a cancel callback that stops it at chosen points. After any failure
 * the layout must match a snapshot taken beforehand, and `current` must be unchanged.
 */
#include "Platform/Updates/InstallLayout.h"
#include "Platform/Updates/ReleaseArchive.h"
#include "Platform/Updates/SafeUnpack.h"
#include "Platform/Updates/UpdateFeed.h"

#include "Support/FileSizeLimit.h"
#include "Support/TestOutput.h"
#include "Support/UpdateFixtures.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <limits>

namespace vi::platform::updates {
namespace {

namespace fs = std::filesystem;

// installedSize is the size the release declares; the cancel test, whose files total 1.2 MB,
// passes 2 << 20 instead of the 1 MiB default.
UpdateItem releaseItem(std::uint64_t installedSize = 1 << 20) {
    UpdateItem item;
    item.version = "110";
    item.displayVersion = "1.1";
    item.installedSize = installedSize;
    return item;
}

TEST(SafeUnpack, UnpacksAReleaseWithAnInwardLinkAndPlainModes) {
    vi::test::TempDir dir;
    vi::test::releaseArchive(dir / "release.tar.zst", "110", "1.1");
    const fs::path tree = dir / "tree";
    // The third argument is the byte limit the unpacked tree may reach, here 1 MiB.
    const StepResult result = unpackArchive(dir / "release.tar.zst", tree, 1 << 20);
    ASSERT_TRUE(result) << result.error;
    // filesBelow lists folders as well as files, as paths relative to the tree, so this fixes the
    // tree's whole shape.
    EXPECT_EQ(vi::test::filesBelow(tree),
              (std::vector<std::string>{"Resources", "Resources/info.json", "Resources/same-info.json", "bin",
                                        "bin/vavod-idiriz"}));
    struct stat info {};
    ASSERT_EQ(::stat((tree / "bin/vavod-idiriz").c_str(), &info), 0);
    // Masking with 07777 keeps all permission bits, including setuid, setgid and sticky, so any
    // extra bit would fail the comparison.
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    ASSERT_EQ(::stat((tree / "Resources/info.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    EXPECT_TRUE(fs::is_symlink(tree / "Resources/same-info.json"));
    EXPECT_TRUE(checkUnpackedTree(tree, releaseItem()));

    // A different displayVersion must fail the check. A program without its execute bits must fail
    // it too.
    UpdateItem otherVersion = releaseItem();
    otherVersion.displayVersion = "1.2";
    EXPECT_FALSE(checkUnpackedTree(tree, otherVersion));
    fs::permissions(tree / "bin/vavod-idiriz", fs::perms(0644));
    EXPECT_FALSE(checkUnpackedTree(tree, releaseItem())) << "the program must be executable";
}

// One archive per rule; each must be refused whole for that rule, leaving staging empty and
// nothing outside it.
TEST(SafeUnpack, RefusesEveryUnsafeArchiveWhole) {
    using Write = std::function<void(ReleaseArchiveWriter&)>;
    // `limit` defaults to 1 MiB. Only the oversize case lowers it, to 6000, below the 8192 bytes
    // of its two 4096-byte files.
    struct Case {
        const char* rule;
        Write write;
        const char* error;
        std::uint64_t limit = 1 << 20;
    };
    const char* const climbs = "The update archive holds a path that climbs out of it.";
    const char* const twice = "The update archive holds the same path twice.";
    const char* const throughLink = "The update archive holds a path through a link or file.";
    const char* const linkOutside = "The update archive holds a link that leads outside it.";
    const char* const special = "The update archive holds a device, FIFO or socket.";
    const std::string big(4096, 'b');
    // Where an absolute path in the archive points: it must stay empty.
    const vi::test::TempDir outside;
    const std::string absolute = (outside / "evil").string();
    const std::vector<Case> cases = {
        {"absolute path", [&absolute](auto& w) { w.addFile(absolute, "x"); },
         "The update archive holds an absolute path."},
        {"dot-dot", [](auto& w) { w.addFile("bin/../../evil", "x"); }, climbs},
        {"dot-dot at the start", [](auto& w) { w.addFile("../evil", "x"); }, climbs},
        {"duplicate file", [](auto& w) { w.addFile("a", "1"); w.addFile("a", "2"); }, twice},
        {"duplicate through ./", [](auto& w) { w.addFile("a", "1"); w.addFile("./a", "2"); }, twice},
        {"file over an implied folder", [](auto& w) { w.addFile("d/a", "1"); w.addFile("d", "2"); }, twice},
        {"path through a link", [](auto& w) { w.addSymlink("l", "."); w.addFile("l/a", "x"); }, throughLink},
        {"path through an outward link made first",
         [](auto& w) { w.addFolder("d"); w.addSymlink("d/up", ".."); w.addFile("d/up/evil", "x"); }, throughLink},
        {"absolute link", [](auto& w) { w.addSymlink("l", "/etc/passwd"); }, linkOutside},
        {"link leading outside", [](auto& w) { w.addFolder("d"); w.addSymlink("d/l", "../../etc"); }, linkOutside},
        {"link climbing after descending", [](auto& w) { w.addSymlink("l", "bin/../.."); }, linkOutside},
        {"hard link", [](auto& w) { w.addFile("a", "x"); w.addHardLink("b", "a"); },
         "The update archive holds a hard link."},
        {"FIFO", [](auto& w) { w.addSpecial("f", AE_IFIFO); }, special},
        {"character device", [](auto& w) { w.addSpecial("c", AE_IFCHR); }, special},
        {"block device", [](auto& w) { w.addSpecial("b", AE_IFBLK); }, special},
        {"too many entries",
         [](auto& w) {
             // `i` runs from 0 through maxArchiveEntries, so the archive holds maxArchiveEntries +
             // 1 entries, one over the cap.
             for (std::size_t i = 0; i <= maxArchiveEntries; ++i) {
                 // Appended rather than `"f" + std::to_string(i)`, which GCC 12 takes for an
                 // overlapping copy once optimised (-Wrestrict).
                 std::string name = "f";
                 name += std::to_string(i);
                 w.addFile(name, "");
             }
         },
         "The update archive holds too many files."},
        {"more bytes than declared", [&big](auto& w) { w.addFile("a", big); w.addFile("b", big); },
         "The update archive unpacks to more than it declares.", 6000},
        {"empty archive", [](auto&) {}, "The update archive is empty."},
    };
    for (const Case& c : cases) {
        vi::test::TempDir dir;
        {
            // The writer lives in its own scope, so it is destroyed before the archive is read.
            ReleaseArchiveWriter writer(dir / "a.tar.zst");
            c.write(writer);
            ASSERT_TRUE(writer.finish()) << c.rule;
        }
        fs::create_directory(dir / "staging");
        const StepResult result = unpackArchive(dir / "a.tar.zst", dir / "staging" / "110.partial", c.limit);
        EXPECT_FALSE(result) << c.rule;
        EXPECT_EQ(result.error, c.error) << c.rule;
        // Only the archive and the empty staging folder may remain; the 110.partial target must be
        // gone.
        EXPECT_EQ(vi::test::filesBelow(dir.path()), (std::vector<std::string>{"a.tar.zst", "staging"})) << c.rule;
        EXPECT_EQ(vi::test::filesBelow(outside.path()), std::vector<std::string>{}) << c.rule;
    }
}

// Whatever the caller allows, no archive unpacks to more than 1 GiB, and a file over it is
// refused from its header, before any of it reaches the disk.
TEST(SafeUnpack, RefusesAFileOverOneGibibyteWhateverTheLimit) {
    vi::test::TempDir dir;
    {
        // One byte over the cap, all zeros: sparse on disk, and a few kilobytes once compressed.
        const fs::path zeros = dir / "zeros";
        std::ofstream{zeros};
        // resize_file extends the empty file with zeros up to maxInstalledBytes + 1.
        fs::resize_file(zeros, maxInstalledBytes + 1);
        ReleaseArchiveWriter writer(dir / "a.tar.zst");
        writer.addFileFrom("Resources/zeros", zeros, false);
        ASSERT_TRUE(writer.finish());
        fs::remove(zeros);
    }
    fs::create_directory(dir / "staging");
    StepResult result;
    {
        // Were the cap only counted while writing, the run would end here, short of space, instead
        // of filling a gibibyte first.
        vi::test::FileSizeLimit limit(1 << 20);
        // The caller's limit is the largest std::uint64_t, so the refusal must come from
        // maxInstalledBytes alone.
        result = unpackArchive(dir / "a.tar.zst", dir / "staging" / "110.partial",
                               std::numeric_limits<std::uint64_t>::max());
    }
    EXPECT_EQ(result.error, "The update archive unpacks to more than it declares.");
    EXPECT_EQ(vi::test::filesBelow(dir.path()), (std::vector<std::string>{"a.tar.zst", "staging"}));
}

// Archives only a broken or foreign writer makes: cut short, or not compressed as releases are.
TEST(SafeUnpack, RefusesTruncatedAndUncompressedArchives) {
    vi::test::TempDir dir;
    const std::string whole = vi::test::releaseArchive(dir / "whole.tar.zst", "110", "1.1");
    // The three cuts keep half the archive, all but its last 20 bytes, and only 10 bytes.
    for (std::size_t keep : {whole.size() / 2, whole.size() - 20, std::size_t{10}}) {
        {
            std::FILE* file = std::fopen((dir / "cut.tar.zst").c_str(), "wb");
            std::fwrite(whole.data(), 1, keep, file);
            std::fclose(file);
        }
        EXPECT_FALSE(unpackArchive(dir / "cut.tar.zst", dir / "tree", 1 << 20)) << keep;
        EXPECT_FALSE(fs::exists(dir / "tree")) << keep;
    }
    // A valid tar is written directly with libarchive, with no compression filter, so it differs
    // from a release only in its compression. The return values are not checked.
    archive* plain = archive_write_new();
    archive_write_set_format_pax_restricted(plain);
    archive_write_open_filename(plain, (dir / "plain.tar").c_str());
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, "a");
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_size(entry, 1);
    archive_write_header(plain, entry);
    archive_write_data(plain, "x", 1);
    archive_entry_free(entry);
    archive_write_free(plain);
    EXPECT_FALSE(unpackArchive(dir / "plain.tar", dir / "tree", 1 << 20));
    EXPECT_FALSE(fs::exists(dir / "tree"));
}

// A full disk midway through unpacking stages nothing and leaves `current` alone; with room
// again, the same archive stages.
TEST(SafeUnpack, DiskFullWhileStagingAbortsAndTheNextTrySucceeds) {
    vi::test::TempDir dir;
    const InstallLayout layout(dir / "app");
    vi::test::makeInstallTree(layout.root(), "100", "1.0");
    fs::create_directories(layout.staging());
    const fs::path archive = dir / "release.tar.zst";
    {
        ReleaseArchiveWriter writer(archive);
        writer.addFile("bin/vavod-idiriz", vi::test::fakeProgram(), true);
        writer.addFile("Resources/info.json", vi::test::releaseInfo("110", "1.1"));
        writer.addFile("Resources/big.bin", std::string(300'000, 'z'));
        ASSERT_TRUE(writer.finish());
    }
    { UpdateLock makesItsFile(layout); }
    const auto before = vi::test::filesBelow(layout.root());
    StepResult result;
    {
        // Each file is capped at 100,000 bytes, below big.bin's 300,000, so writing fails partway
        // through the unpack.
        vi::test::FileSizeLimit limit(100'000);
        result = stageRelease(layout, archive, releaseItem());
    }
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("disk space"), std::string::npos) << result.error;
    // Everything under the root must match the snapshot, with no partial folder, no staged folder
    // and no stray file left.
    EXPECT_EQ(vi::test::filesBelow(layout.root()), before);
    EXPECT_EQ(layout.currentBuild(), "100");

    // Once the limit's scope has ended, the same archive and item must stage.
    result = stageRelease(layout, archive, releaseItem());
    ASSERT_TRUE(result) << result.error;
    EXPECT_TRUE(fs::is_directory(layout.stagedFolder("110")));
    EXPECT_EQ(stagedBuild(layout), "110");
    EXPECT_EQ(layout.currentBuild(), "100");
}

// A cancel at any point of staging (before the first block, midway with files already
// written, at the last block, after the check but before the rename) stages nothing, leaves
// staging as it was and `current` alone; the same archive stages when nobody cancels.
TEST(SafeUnpack, CancelWhileStagingLeavesStagingEmpty) {
    vi::test::TempDir dir;
    const InstallLayout layout(dir / "app");
    vi::test::makeInstallTree(layout.root(), "100", "1.0");
    fs::create_directories(layout.staging());
    const fs::path archive = dir / "release.tar.zst";
    {
        ReleaseArchiveWriter writer(archive);
        writer.addFile("bin/vavod-idiriz", vi::test::fakeProgram(), true);
        writer.addFile("Resources/info.json", vi::test::releaseInfo("110", "1.1"));
        for (const char* name : {"Resources/a.bin", "Resources/b.bin", "Resources/c.bin"}) {
            writer.addFile(name, std::string(400'000, 'z'));
        }
        ASSERT_TRUE(writer.finish());
    }
    { UpdateLock makesItsFile(layout); }
    const auto before = vi::test::filesBelow(layout.root());

    // How often staging asks, when nobody cancels.
    int asks = 0;
    // The callback returns false, so this run counts every time staging asks whether to cancel.
    ASSERT_TRUE(stageRelease(layout, archive, releaseItem(2 << 20), [&] {
        ++asks;
        return false;
    }));
    ASSERT_GT(asks, 4) << "the archive is unpacked in several blocks";
    // Dropping the staged release must bring the root back exactly to the snapshot, so each cancel
    // below starts from the same state.
    dropStagedRelease(layout, "110");
    ASSERT_EQ(vi::test::filesBelow(layout.root()), before);

    // The cancel comes at the first ask, the middle ask, the second-to-last ask and the last ask;
    // the callback returns true from ask number cancelAt on.
    for (const int cancelAt : {1, asks / 2, asks - 1, asks}) {
        int asked = 0;
        bool sawFiles = false;
        const StepResult result = stageRelease(layout, archive, releaseItem(2 << 20), [&] {
            // This records whether the partial folder already had Resources before the cancel. At
            // the first ask nothing has been written yet, so only later cancels check it.
            sawFiles = sawFiles || fs::exists(layout.partialFolder("110") / "Resources");
            return ++asked >= cancelAt;
        });
        EXPECT_FALSE(result) << cancelAt;
        EXPECT_EQ(result.error, "The update was cancelled.") << cancelAt;
        EXPECT_EQ(asked, cancelAt) << "a cancel is seen at once";
        if (cancelAt > 1) {
            EXPECT_TRUE(sawFiles) << cancelAt << ": cancelled with part of the tree written";
        }
        EXPECT_EQ(vi::test::filesBelow(layout.root()), before) << cancelAt;
        EXPECT_FALSE(stagedBuild(layout)) << cancelAt;
        EXPECT_EQ(layout.currentBuild(), "100") << cancelAt;
    }
}

} // namespace
} // namespace vi::platform::updates
