#pragma once

#include "Platform/Updates/SafeUnpack.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vi::platform::updates {

// A per-user installation that updates can replace:
//   <root>/versions/<build>/   one whole release (bin/ and Resources/)
//   <root>/current             a relative link to one of them, the one that starts
//   <root>/staging/            downloads and unpacked releases waiting for the quit
//   <root>/.update-lock        serialises staging, installing and cleaning up
// Switching `current` is one rename of a link, so a crash at any moment leaves it naming a
// whole release, and a running copy keeps its own folder.
class InstallLayout {
public:
    explicit InstallLayout(std::filesystem::path root) : root_(std::move(root)) {}

    // The layout a program at `executable` (…/versions/<build>/bin/vavod-idiriz) belongs to;
    // none when it runs from anywhere else.
    static std::optional<InstallLayout> containing(const std::filesystem::path& executable);

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path versions() const { return root_ / "versions"; }
    std::filesystem::path staging() const { return root_ / "staging"; }
    std::filesystem::path current() const { return root_ / "current"; }
    std::filesystem::path lockFile() const { return root_ / ".update-lock"; }
    std::filesystem::path versionFolder(std::string_view build) const { return versions() / std::string(build); }
    std::filesystem::path stagedFolder(std::string_view build) const { return staging() / std::string(build); }
    std::filesystem::path partialFolder(std::string_view build) const {
        return staging() / (std::string(build) + ".partial");
    }
    std::filesystem::path downloadFile(std::string_view build) const {
        return staging() / (std::string(build) + ".download");
    }

    // The build `current` names; none when it names nothing usable.
    std::optional<std::string> currentBuild() const;

private:
    std::filesystem::path root_;
};

// An exclusive hold on <root>/.update-lock for as long as it lives.
class UpdateLock {
public:
    explicit UpdateLock(const InstallLayout& layout);
    ~UpdateLock();
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// A shared hold on <version>/.in-use for the life of the process, so that the clean-up of
// another copy never removes the folder this one runs from. Close-on-exec: a relaunched
// program takes its own.
class InUseMark {
public:
    explicit InUseMark(const std::filesystem::path& versionFolder);
    ~InUseMark();
    InUseMark(const InUseMark&) = delete;
    InUseMark& operator=(const InUseMark&) = delete;

private:
    int fd_ = -1;
};

// Unpacks `archive` into staging/<build>.partial, checks it against `item`, flushes the file
// system and renames it to staging/<build>: a staged folder is always whole. `cancelled` is
// asked while unpacking and once more before the rename; a cancel leaves staging as it was.
StepResult stageRelease(const InstallLayout& layout, const std::filesystem::path& archive, const UpdateItem& item,
                        const std::function<bool()>& cancelled = {});

// Removes staging/<build>: a release staged by a cycle that was cancelled all the same.
void dropStagedRelease(const InstallLayout& layout, std::string_view build);

// The steps of an install, in order, for a test that stops the process after each.
enum class InstallStep { moved, linked, switched, flushed };
using InstallStepHook = std::function<void(InstallStep)>;

// Moves staging/<build> to versions/<build> and points `current` at it, when `current` is
// older. Any failure leaves `current` as it was and removes the staged folder.
StepResult installStaged(const InstallLayout& layout, std::string_view build, const InstallStepHook& hook = {});

// Removes every version folder but `keepBuild` and those another process runs from, and all
// leftovers in staging/.
void cleanUpOtherVersions(const InstallLayout& layout, std::string_view keepBuild);

// The staged build waiting to install, if any (the highest when there are several).
std::optional<std::string> stagedBuild(const InstallLayout& layout);

} // namespace vi::platform::updates
