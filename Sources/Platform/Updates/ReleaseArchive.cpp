/*
 * Builds and measures release archives with libarchive. The writer writes pax tar through a zstd
 * filter, and every add call goes through writeHeader and writeData. These share one ok_ flag
 * that, once false, turns every later call into a no-op. packTree walks a folder in sorted order
 * so the same tree gives the same entry sequence. archiveContentBytes reads headers back and sums
 * the sizes they declare.
 */
#include "Platform/Updates/ReleaseArchive.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <fstream>
#include <vector>

namespace vi::platform::updates {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t copyBlockBytes = 1 << 20;

} // namespace

ReleaseArchiveWriter::ReleaseArchiveWriter(const fs::path& file) : writer_(archive_write_new()) {
    // A failure at any setup step leaves ok_ false, and all adds then do nothing.
    ok_ = archive_write_set_format_pax_restricted(writer_) == ARCHIVE_OK &&
          archive_write_add_filter_zstd(writer_) == ARCHIVE_OK &&
          archive_write_open_filename(writer_, file.c_str()) == ARCHIVE_OK;
}

ReleaseArchiveWriter::~ReleaseArchiveWriter() { archive_write_free(writer_); }

void ReleaseArchiveWriter::writeHeader(std::string_view name, unsigned fileType, unsigned permissions,
                                       std::uint64_t size, std::string_view link, bool hardLink) {
    // ok_ is sticky: after the first failure no further headers are written, and finish reports
    // false.
    if (!ok_) {
        return;
    }
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, std::string(name).c_str());
    archive_entry_set_filetype(entry, fileType);
    archive_entry_set_perm(entry, permissions);
    archive_entry_set_size(entry, static_cast<la_int64_t>(size));
    // A fixed zero mtime keeps archives of identical trees byte-identical.
    archive_entry_set_mtime(entry, 0, 0);
    if (hardLink) {
        archive_entry_set_hardlink(entry, std::string(link).c_str());
    } else if (!link.empty()) {
        archive_entry_set_symlink(entry, std::string(link).c_str());
    }
    ok_ = archive_write_header(writer_, entry) == ARCHIVE_OK;
    archive_entry_free(entry);
}

void ReleaseArchiveWriter::writeData(std::string_view bytes) {
    if (ok_ && !bytes.empty()) {
        // A short write from archive_write_data counts as failure.
        ok_ = archive_write_data(writer_, bytes.data(), bytes.size()) == static_cast<la_ssize_t>(bytes.size());
    }
}

void ReleaseArchiveWriter::addFolder(std::string_view name) { writeHeader(name, AE_IFDIR, 0755, 0); }

void ReleaseArchiveWriter::addFile(std::string_view name, std::string_view bytes, bool executable) {
    writeHeader(name, AE_IFREG, executable ? 0755 : 0644, bytes.size());
    writeData(bytes);
}

void ReleaseArchiveWriter::addFileFrom(std::string_view name, const fs::path& source, bool executable) {
    std::error_code error;
    // The size comes from file_size before reading. Exactly that many bytes are copied in blocks
    // of at most 1 MiB, so a 2.5 MiB file goes as 1, 1 and 0.5 MiB.
    const auto size = fs::file_size(source, error);
    std::ifstream in(source, std::ios::binary);
    if (error || !in) {
        ok_ = false;
        return;
    }
    writeHeader(name, AE_IFREG, executable ? 0755 : 0644, size);
    std::vector<char> buffer(copyBlockBytes);
    std::uint64_t left = size;
    while (ok_ && left > 0) {
        in.read(buffer.data(), static_cast<std::streamsize>(std::min<std::uint64_t>(buffer.size(), left)));
        const auto got = static_cast<std::size_t>(in.gcount());
        // A zero-byte read before size bytes are in, for a file that shrank or failed to read,
        // fails the archive instead of writing a short entry.
        if (got == 0) {
            ok_ = false;
            break;
        }
        writeData(std::string_view(buffer.data(), got));
        left -= got;
    }
}

void ReleaseArchiveWriter::addSymlink(std::string_view name, std::string_view target) {
    writeHeader(name, AE_IFLNK, 0777, 0, target);
}

void ReleaseArchiveWriter::addHardLink(std::string_view name, std::string_view target) {
    // Written with size 0 and a regular-file type, so only the hardlink field marks it.
    writeHeader(name, AE_IFREG, 0644, 0, target, true);
}

void ReleaseArchiveWriter::addSpecial(std::string_view name, unsigned fileType) { writeHeader(name, fileType, 0644, 0); }

bool ReleaseArchiveWriter::finish() {
    const bool closed = archive_write_close(writer_) == ARCHIVE_OK;
    ok_ = ok_ && closed;
    return ok_;
}

StepResult packTree(const fs::path& tree, const fs::path& archiveFile) {
    std::error_code error;
    std::vector<fs::path> entries;
    for (auto it = fs::recursive_directory_iterator(tree, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        entries.push_back(it->path());
    }
    if (error) {
        return StepResult::failure("cannot read " + tree.string() + ": " + error.message());
    }
    // Sorting fs::path compares element by element, so each folder comes before its contents and
    // the order does not depend on the directory listing.
    std::sort(entries.begin(), entries.end());
    ReleaseArchiveWriter writer(archiveFile);
    for (const fs::path& path : entries) {
        const std::string name = path.lexically_relative(tree).generic_string();
        const auto status = fs::symlink_status(path, error);
        if (fs::is_symlink(status)) {
            // recursive_directory_iterator does not follow links to folders by default, so such a
            // link is stored as a link.
            writer.addSymlink(name, fs::read_symlink(path, error).string());
        } else if (fs::is_directory(status)) {
            writer.addFolder(name);
        } else if (fs::is_regular_file(status)) {
            const bool executable = (status.permissions() & fs::perms::owner_exec) != fs::perms::none;
            writer.addFileFrom(name, path, executable);
        } else {
            return StepResult::failure(name + " is neither a file, a folder nor a link");
        }
    }
    if (!writer.finish()) {
        return StepResult::failure("cannot write " + archiveFile.string());
    }
    return {};
}

std::optional<std::uint64_t> archiveContentBytes(const fs::path& archiveFile) {
    archive* reader = archive_read_new();
    archive_read_support_format_tar(reader);
    archive_read_support_filter_zstd(reader);
    std::optional<std::uint64_t> total;
    if (archive_read_open_filename(reader, archiveFile.c_str(), copyBlockBytes) == ARCHIVE_OK) {
        std::uint64_t bytes = 0;
        archive_entry* entry = nullptr;
        int status = ARCHIVE_OK;
        while ((status = archive_read_next_header(reader, &entry)) == ARCHIVE_OK) {
            // Sums the sizes headers declare, with negative ones clamped to 0; folders and links
            // normally add nothing.
            bytes += static_cast<std::uint64_t>(std::max<la_int64_t>(archive_entry_size(entry), 0));
            if (archive_read_data_skip(reader) != ARCHIVE_OK) {
                status = ARCHIVE_FATAL;
                break;
            }
        }
        // A total is returned only when reading reached a clean end; a damaged or cut archive
        // gives none.
        if (status == ARCHIVE_EOF) {
            total = bytes;
        }
    }
    archive_read_free(reader);
    return total;
}

} // namespace vi::platform::updates
