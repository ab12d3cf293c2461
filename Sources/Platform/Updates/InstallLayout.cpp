/*
 * Stages, installs and cleans up releases under one installation root. stageRelease, installStaged
 * and cleanUpOtherVersions each hold an exclusive flock on the lock file while they run. A release
 * is unpacked into a .partial folder, checked and synced, then renamed into staging. From there it
 * is renamed into versions and made live by swapping the current link for a new one. Clean-up
 * spares any version folder whose in-use mark another process holds shared through InUseMark.
 */
#include "Platform/Updates/InstallLayout.h"

#include "Platform/Updates/UpdateVersion.h"

#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vi::platform::updates {

namespace fs = std::filesystem;

namespace {

// InUseMark holds a shared flock on this file in each version folder; inUseByAnother probes it
// with a non-blocking exclusive one.
constexpr const char* inUseName = ".in-use";

// Runs `flush` (syncfs or fsync) on an open folder.
bool flushFolder(const fs::path& folder, int (*flush)(int)) {
    // O_DIRECTORY makes the open fail when the path is not a folder, so the caller gets false
    // instead of a flush of something else.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = flush(fd) == 0;
    ::close(fd);
    return ok;
}

// Everything written on the folder's file system reaches the disk.
bool syncFileSystemOf(const fs::path& folder) { return flushFolder(folder, ::syncfs); }

// The folder's entries (renames into it) reach the disk.
bool syncFolder(const fs::path& folder) { return flushFolder(folder, ::fsync); }

// Whether some process holds a shared lock on the folder's in-use mark.
bool inUseByAnother(const fs::path& versionFolder) {
    // A missing mark counts as not in use.
    const int fd = ::open((versionFolder / inUseName).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // Only EWOULDBLOCK, meaning a conflicting hold, counts as busy; any other flock error counts
    // as free. A granted exclusive lock is dropped at once by the close.
    const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return busy;
}

void removeQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

} // namespace

// Walks up three levels, so <root>/versions/<build>/bin/vavod-idiriz gives <root>. A wrong name at
// any level, or an invalid build name, gives none.
std::optional<InstallLayout> InstallLayout::containing(const fs::path& executable) {
    const fs::path bin = executable.parent_path();
    const fs::path version = bin.parent_path();
    const fs::path versions = version.parent_path();
    if (executable.filename() != "vavod-idiriz" || bin.filename() != "bin" || versions.filename() != "versions" ||
        !isValidVersion(version.filename().string())) {
        return std::nullopt;
    }
    return InstallLayout(versions.parent_path());
}

std::optional<std::string> InstallLayout::currentBuild() const {
    std::error_code error;
    // read_symlink returns the link text unfollowed. Only the relative form installStaged writes,
    // versions/<build>, passes; an absolute target has a different parent_path.
    const fs::path target = fs::read_symlink(current(), error);
    if (error || target.parent_path() != "versions" || !isValidVersion(target.filename().string())) {
        return std::nullopt;
    }
    return target.filename().string();
}

UpdateLock::UpdateLock(const InstallLayout& layout) {
    // O_CREAT makes the lock file on first use. LOCK_EX blocks until other holders close, so
    // callers wait rather than fail; held() is false only when open or flock fails.
    fd_ = ::open(layout.lockFile().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

UpdateLock::~UpdateLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

InUseMark::InUseMark(const fs::path& versionFolder) {
    // Shared holders never block one another, only the exclusive probe; the hold ends when the
    // destructor closes the descriptor.
    fd_ = ::open((versionFolder / inUseName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_SH);
    }
}

InUseMark::~InUseMark() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

StepResult stageRelease(const InstallLayout& layout, const fs::path& archive, const UpdateItem& item,
                        const std::function<bool()>& cancelled) {
    UpdateLock lock(layout);
    if (!lock.held()) {
        return StepResult::failure("The update cannot be staged: the installation is locked.");
    }
    const fs::path partial = layout.partialFolder(item.version);
    const fs::path staged = layout.stagedFolder(item.version);
    // Leftovers from an earlier attempt go first, because the unpacker refuses a destination that
    // already exists.
    removeQuietly(partial);
    removeQuietly(staged);
    StepResult result = unpackArchive(archive, partial, item.installedSize, cancelled);
    if (result) {
        result = checkUnpackedTree(partial, item);
    }
    // The last moment a cancel can keep the release out of staging.
    if (result && cancelled && cancelled()) {
        result = StepResult::failure("The update was cancelled.");
    }
    // The order matters. syncfs puts the unpacked files on disk before the rename publishes the
    // folder, and fsync of staging makes that rename durable, so a crash never leaves a staged
    // name over incomplete files.
    if (result && (!syncFileSystemOf(partial) || ::rename(partial.c_str(), staged.c_str()) != 0 ||
                   !syncFolder(layout.staging()))) {
        result = StepResult::failure("The update cannot be staged: its folder cannot be written.");
    }
    if (!result) {
        removeQuietly(partial);
        removeQuietly(staged);
    }
    return result;
}

void dropStagedRelease(const InstallLayout& layout, std::string_view build) {
    UpdateLock lock(layout);
    removeQuietly(layout.stagedFolder(build));
}

StepResult installStaged(const InstallLayout& layout, std::string_view build, const InstallStepHook& hook) {
    const auto step = [&hook](InstallStep done) {
        if (hook) {
            hook(done);
        }
    };
    UpdateLock lock(layout);
    const fs::path staged = layout.stagedFolder(build);
    const fs::path version = layout.versionFolder(build);
    // Every failure discards the staged release, so stagedBuild no longer offers it.
    const auto fail = [&](std::string text) {
        removeQuietly(staged);
        return StepResult::failure(std::move(text));
    };
    if (!lock.held()) {
        return fail("the installation is locked");
    }
    std::error_code error;
    if (!fs::is_directory(staged, error)) {
        return fail("nothing is staged");
    }
    // Goes on only when the new build is newer than current; when the two cannot be compared,
    // value_or(1) treats the build as already installed.
    if (const auto current = layout.currentBuild(); current && compareVersions(*current, build).value_or(1) >= 0) {
        return fail("version " + *current + " is already installed");
    }
    // A folder of this build left by an earlier, interrupted install is not the one running.
    if (fs::exists(version, error) && layout.currentBuild() != std::string(build)) {
        removeQuietly(version);
    }
    if (::rename(staged.c_str(), version.c_str()) != 0) {
        return fail(std::string("cannot move the new version into place: ") + std::strerror(errno));
    }
    step(InstallStep::moved);
    // The link is built beside current and then renamed over it, because symlink cannot overwrite
    // while rename replaces in one step. A current.new left by a crash is unlinked first.
    const fs::path newLink = layout.root() / "current.new";
    ::unlink(newLink.c_str());
    if (::symlink((fs::path("versions") / std::string(build)).c_str(), newLink.c_str()) != 0) {
        return fail(std::string("cannot make the link to the new version: ") + std::strerror(errno));
    }
    step(InstallStep::linked);
    // Before this rename current names the old build, after it the new one; no moment shows
    // neither.
    if (::rename(newLink.c_str(), layout.current().c_str()) != 0) {
        ::unlink(newLink.c_str());
        return fail(std::string("cannot switch to the new version: ") + std::strerror(errno));
    }
    step(InstallStep::switched);
    // Makes the switch durable; the flush result does not change the outcome.
    syncFolder(layout.root());
    step(InstallStep::flushed);
    return {};
}

void cleanUpOtherVersions(const InstallLayout& layout, std::string_view keepBuild) {
    UpdateLock lock(layout);
    if (!lock.held()) {
        return;
    }
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(layout.versions(), error)) {
        const std::string name = entry.path().filename().string();
        // Spares the requested build, whatever current names, and any folder another process marks
        // as in use.
        if (name == keepBuild || name == layout.currentBuild() || inUseByAnother(entry.path())) {
            continue;
        }
        removeQuietly(entry.path());
    }
    // Everything in staging goes, downloads and staged releases included; holding the lock keeps
    // stageRelease out meanwhile.
    for (const auto& entry : fs::directory_iterator(layout.staging(), error)) {
        removeQuietly(entry.path());
    }
    ::unlink((layout.root() / "current.new").c_str());
}

std::optional<std::string> stagedBuild(const InstallLayout& layout) {
    std::optional<std::string> best;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(layout.staging(), error)) {
        const std::string name = entry.path().filename().string();
        // A name replaces the best so far only when it compares strictly higher; value_or(0) keeps
        // the earlier one when the two cannot be compared.
        if (entry.is_directory(error) && isValidVersion(name) &&
            (!best || compareVersions(name, *best).value_or(0) > 0)) {
            best = name;
        }
    }
    return best;
}

} // namespace vi::platform::updates
