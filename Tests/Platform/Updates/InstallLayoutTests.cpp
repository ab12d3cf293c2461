/*
 * Tests the on-disk install layout: a root holding versions/<build> folders, a `current` symbolic
 * link naming one of them, and a staging folder for a release waiting to be installed. Each test
 * builds a tree with build 100 current and 110 staged, then calls installStaged or
 * cleanUpOtherVersions on it and checks the link and folders afterwards. The crash test forks a
 * child that kills itself at a chosen InstallStep, so the parent sees exactly what a sudden stop
 * leaves on disk. The in-use test uses two pipes so that the child holds its InUseMark exactly
 * while the parent cleans up.
 */
#include "Platform/Updates/InstallLayout.h"

#include "Platform/Desktop/ReadFile.h"
#include "Support/TestOutput.h"
#include "Support/UpdateFixtures.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vi::platform::updates {
namespace {

namespace fs = std::filesystem;

// <root> with versions/100 current and release 110 staged.
InstallLayout stagedInstall(const fs::path& root) {
    const InstallLayout layout(root);
    vi::test::makeInstallTree(root, "100", "1.0");
    // Build 110 is made as a full install tree elsewhere, and only its version folder is moved
    // into staging, so staging ends up holding that one folder and nothing of the side tree
    // remains.
    vi::test::makeInstallTree(root / "staging-source", "110", "1.1");
    fs::create_directories(layout.staging());
    fs::rename(root / "staging-source" / "versions" / "110", layout.stagedFolder("110"));
    fs::remove_all(root / "staging-source");
    return layout;
}

// A folder counts as whole only if its program is a regular file and its info.json can be read and
// contains the build in quotes, as "\"110\"". A half-moved or emptied folder fails one of these
// checks.
bool isWholeRelease(const fs::path& folder, const std::string& build) {
    const auto info = readWholeFile(folder / "Resources" / "info.json");
    return fs::is_regular_file(folder / "bin" / "vavod-idiriz") && info &&
           info->find("\"" + build + "\"") != std::string::npos;
}

TEST(InstallLayout, FindsItsRootOnlyFromAVersionFolder) {
    EXPECT_EQ(InstallLayout::containing("/home/u/app/versions/110/bin/vavod-idiriz")->root(), "/home/u/app");
    // Each of these breaks the root/versions/<build>/bin/vavod-idiriz shape in one way: there is
    // no versions folder, the build folder is named beta, or the program has another name.
    for (const char* elsewhere : {"/usr/bin/vavod-idiriz", "/work/build/dev/bin/vavod-idiriz",
                                  "/home/u/app/versions/beta/bin/vavod-idiriz", "/home/u/app/versions/110/bin/other"}) {
        EXPECT_FALSE(InstallLayout::containing(elsewhere)) << elsewhere;
    }
}

TEST(InstallLayout, InstallSwitchesCurrentAndKeepsTheRunningVersion) {
    vi::test::TempDir dir;
    const InstallLayout layout = stagedInstall(dir / "app");
    const StepResult result = installStaged(layout, "110");
    ASSERT_TRUE(result) << result.error;
    // This compares the link's stored text, not the folder it resolves to.
    EXPECT_EQ(fs::read_symlink(layout.current()), "versions/110") << "a relative link";
    EXPECT_EQ(layout.currentBuild(), "110");
    EXPECT_TRUE(isWholeRelease(layout.versionFolder("110"), "110"));
    EXPECT_TRUE(isWholeRelease(layout.versionFolder("100"), "100")) << "the old copy may still run";
    EXPECT_FALSE(fs::exists(layout.stagedFolder("110")));
    // After success, the staged folder has been moved into versions and no current.new is left at
    // the root.
    EXPECT_FALSE(fs::exists(layout.root() / "current.new"));
}

TEST(InstallLayout, InstallRefusesWhatIsNotNewerAndDropsIt) {
    vi::test::TempDir dir;
    const InstallLayout layout = stagedInstall(dir / "app");
    // This stands for another copy that already installed 110: current names 110 and versions/110
    // holds a whole release, while 110 is still staged here.
    fs::remove(layout.current());
    fs::create_directory_symlink("versions/110", layout.current()); // another copy got there first
    vi::test::makeInstallTree(dir / "other", "110", "1.1");
    fs::rename(dir / "other" / "versions" / "110", layout.versionFolder("110"));

    const StepResult result = installStaged(layout, "110");
    // 110 is not newer than the current 110, so the install fails, and the staged copy is dropped
    // even so.
    EXPECT_FALSE(result);
    EXPECT_EQ(layout.currentBuild(), "110");
    EXPECT_FALSE(fs::exists(layout.stagedFolder("110")));
    EXPECT_FALSE(installStaged(layout, "120")) << "nothing staged";
    EXPECT_EQ(layout.currentBuild(), "110");
}

// A crash at any point of the install leaves `current` naming a whole release.
TEST(InstallLayout, KilledAfterAnyStepCurrentNamesAWholeRelease) {
    for (const InstallStep stop : {InstallStep::moved, InstallStep::linked, InstallStep::switched, InstallStep::flushed}) {
        vi::test::TempDir dir;
        const InstallLayout layout = stagedInstall(dir / "app");
        // The fork confines the SIGKILL to the child, and the parent then reads the disk as a
        // fresh start would.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // SIGKILL at the chosen step allows no clean-up and runs no destructors. `_exit(0)` is
            // reached only if the step never came, and the WIFSIGNALED check then fails.
            installStaged(layout, "110", [stop](InstallStep step) {
                if (step == stop) {
                    ::kill(::getpid(), SIGKILL);
                }
            });
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << static_cast<int>(stop);
        const auto current = layout.currentBuild();
        ASSERT_TRUE(current) << static_cast<int>(stop);
        EXPECT_TRUE(isWholeRelease(layout.current(), *current)) << static_cast<int>(stop);
        EXPECT_EQ(*current, stop >= InstallStep::switched ? "110" : "100") << static_cast<int>(stop);

        // The next start's clean-up clears what the crash left.
        cleanUpOtherVersions(layout, *current);
        EXPECT_FALSE(fs::exists(layout.root() / "current.new"));
        EXPECT_EQ(layout.currentBuild(), current);
    }
}

// Build 90 is run by a child, 95 by nobody, and 100 by this process. Staging holds a partial
// folder and a download file for 105.
TEST(InstallLayout, CleanUpSparesVersionsInUseByAnotherProcess) {
    vi::test::TempDir dir;
    const InstallLayout layout(dir / "app");
    for (const char* build : {"90", "95", "100"}) {
        vi::test::makeInstallTree(layout.root(), build, build);
    }
    fs::create_directories(layout.staging() / "105.partial");
    std::FILE* leftover = std::fopen(layout.downloadFile("105").c_str(), "w");
    std::fclose(leftover);

    // Another process runs version 90 and holds its mark until told to stop.
    int toChild[2];
    int fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InUseMark mark(layout.versionFolder("90"));
        char byte = 1;
        [[maybe_unused]] auto written = ::write(fromChild[1], &byte, 1);
        // This blocking read keeps the child, and so its mark, alive until the parent writes.
        [[maybe_unused]] auto read = ::read(toChild[0], &byte, 1);
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(fromChild[0], &byte, 1), 1);
    InUseMark ownMark(layout.versionFolder("100"));

    // 90 and 100 are marked, so they stay; 95 is removed, and the partial folder and the download
    // are cleared from staging.
    cleanUpOtherVersions(layout, "100");
    EXPECT_TRUE(fs::exists(layout.versionFolder("90")));
    EXPECT_FALSE(fs::exists(layout.versionFolder("95")));
    EXPECT_TRUE(fs::exists(layout.versionFolder("100")));
    EXPECT_TRUE(fs::is_empty(layout.staging()));

    // The child wakes and calls _exit, which runs no destructors, so the mark ends only with the
    // process itself. The second clean-up must then remove 90.
    ASSERT_EQ(::write(toChild[1], &byte, 1), 1);
    ::waitpid(child, nullptr, 0);
    cleanUpOtherVersions(layout, "100");
    EXPECT_FALSE(fs::exists(layout.versionFolder("90"))) << "no longer running";
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) {
        ::close(fd);
    }
}

} // namespace
} // namespace vi::platform::updates
