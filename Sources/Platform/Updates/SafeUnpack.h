#pragma once

#include "Platform/Updates/UpdateItem.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace vi::platform::updates {

// No release comes near this many files; more means a damaged or hostile archive.
inline constexpr std::size_t maxArchiveEntries = 10'000;

// The outcome of a step that may fail with a text for people.
struct StepResult {
    bool ok = true;
    std::string error;
    explicit operator bool() const { return ok; }
    static StepResult failure(std::string text) { return {false, std::move(text)}; }
};

// Unpacks a zstd-compressed tar archive into `destination`, which must not exist yet. Only
// folders, regular files and symbolic links that stay inside are accepted; file modes become
// 0755 (any execute bit) or 0644. The archive is refused whole, and `destination` removed, for
// an absolute path, a "..", a duplicate, a path through an earlier link or file, a link that
// is absolute or leads outside, a hard link, device, FIFO or socket, more than
// maxArchiveEntries entries, more than `byteLimit` (or 1 GiB) of file bytes, a truncated or
// unreadable archive, another compression, or any error while writing.
// `cancelled`, when given, is asked between blocks: a true answer ends the unpacking as failed.
StepResult unpackArchive(const std::filesystem::path& archive, const std::filesystem::path& destination,
                         std::uint64_t byteLimit, const std::function<bool()>& cancelled = {});

// Whether an unpacked tree is the release `item` says: bin/vavod-idiriz is an executable ELF
// program of this machine's architecture, and Resources/info.json names the item's build and
// display version.
StepResult checkUnpackedTree(const std::filesystem::path& tree, const UpdateItem& item);

} // namespace vi::platform::updates
