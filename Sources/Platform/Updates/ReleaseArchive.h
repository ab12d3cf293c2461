#pragma once

#include "Platform/Updates/SafeUnpack.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct archive;

namespace vi::platform::updates {

// Writes a release archive: pax tar compressed with zstd, every entry owned by nobody in
// particular and dated 1970, so the same tree always gives the same bytes.
class ReleaseArchiveWriter {
public:
    explicit ReleaseArchiveWriter(const std::filesystem::path& file);
    ~ReleaseArchiveWriter();
    ReleaseArchiveWriter(const ReleaseArchiveWriter&) = delete;
    ReleaseArchiveWriter& operator=(const ReleaseArchiveWriter&) = delete;

    bool ok() const { return ok_; }
    void addFolder(std::string_view name);
    void addFile(std::string_view name, std::string_view bytes, bool executable = false);
    void addFileFrom(std::string_view name, const std::filesystem::path& source, bool executable);
    void addSymlink(std::string_view name, std::string_view target);
    // Entries a release never holds, for proving the unpacker refuses them.
    void addHardLink(std::string_view name, std::string_view target);
    void addSpecial(std::string_view name, unsigned fileType); // AE_IFIFO, AE_IFCHR, AE_IFBLK (tar has no sockets)
    // Ends the archive; false when anything failed on the way.
    bool finish();

private:
    void writeHeader(std::string_view name, unsigned fileType, unsigned permissions, std::uint64_t size,
                     std::string_view link = {}, bool hardLink = false);
    void writeData(std::string_view bytes);

    ::archive* writer_ = nullptr;
    bool ok_ = true;
};

// Packs a release tree (bin/, Resources/ …) with its entries in name order; regular files,
// folders and symbolic links only.
StepResult packTree(const std::filesystem::path& tree, const std::filesystem::path& archiveFile);

// The bytes an archive's files take once unpacked (its "installedSize"); none when it cannot be
// read through.
std::optional<std::uint64_t> archiveContentBytes(const std::filesystem::path& archiveFile);

} // namespace vi::platform::updates
