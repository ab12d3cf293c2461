/*
 * Unpacks a release archive under strict rules and checks the result. Unpacker reads tar through
 * zstd entry by entry. Before anything touches disk it vets each entry's name, type, link target
 * and declared size, recording what it made so later entries cannot pass through a file or link.
 * unpackArchive removes the destination when any entry fails. checkUnpackedTree then requires a
 * native ELF program and an info.json whose versions match the feed item.
 */
#include "Platform/Updates/SafeUnpack.h"

#include "Platform/Updates/UpdateFeed.h"
#include "Platform/Desktop/ReadFile.h"

#include <archive.h>
#include <archive_entry.h>
#include <elf.h>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace vi::platform::updates {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t readBlockBytes = 64 * 1024;
constexpr mode_t executableMode = 0755;
constexpr mode_t plainMode = 0644;
constexpr const char* tooManyBytes = "The update archive unpacks to more than it declares.";

struct ArchiveCloser {
    void operator()(archive* reader) const { archive_read_free(reader); }
};

struct FdCloser {
    int fd = -1;
    ~FdCloser() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// Keeps empty parts: "a//b/" gives "a", "", "b", "". The <= lets a trailing slash yield its final
// empty part.
std::vector<std::string> splitPath(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto slash = path.find('/', start);
        const auto end = slash == std::string_view::npos ? path.size() : slash;
        parts.emplace_back(path.substr(start, end - start));
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    return parts;
}

// Joins the first count parts: {bin, lib, x} with count 2 gives "bin/lib".
std::string joined(const std::vector<std::string>& parts, std::size_t count) {
    std::string path;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            path += '/';
        }
        path += parts[i];
    }
    return path;
}

// A symbolic link may climb only at the start of its target ("../lib/x"), and not above the
// tree's top; after that it names plain parts. Every link obeying this resolves inside, even
// through other links, since each of those resolves inside too.
bool linkStaysInside(const std::vector<std::string>& linkParts, std::string_view target) {
    if (target.empty() || target.front() == '/') {
        return false;
    }
    // Example: a link at bin/tool starts at depth 1. Target "../lib/x" climbs once to depth 0 and
    // then names plain parts, so it passes. "../../x" reaches -1 and fails, and "lib/../x" fails
    // because ".." follows a plain part.
    long depth = static_cast<long>(linkParts.size()) - 1; // the folder holding the link
    bool climbing = true;
    for (const std::string& part : splitPath(target)) {
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (!climbing || --depth < 0) {
                return false;
            }
        } else {
            climbing = false;
        }
    }
    return true;
}

class Unpacker {
public:
    // The limit is clamped to maxInstalledBytes whatever the feed declares. cancelled_ is kept by
    // reference, so the function must outlive the Unpacker, as it does in unpackArchive.
    Unpacker(fs::path destination, std::uint64_t byteLimit, const std::function<bool()>& cancelled)
        : destination_(std::move(destination)), byteLimit_(std::min(byteLimit, maxInstalledBytes)),
          cancelled_(cancelled) {}

    StepResult run(const fs::path& archivePath) {
        std::unique_ptr<archive, ArchiveCloser> reader(archive_read_new());
        archive_read_support_format_tar(reader.get());
        archive_read_support_filter_zstd(reader.get());
        if (archive_read_open_filename(reader.get(), archivePath.c_str(), readBlockBytes) != ARCHIVE_OK) {
            return StepResult::failure("The update archive cannot be read.");
        }
        std::error_code error;
        // create_directory returns false when the folder already exists, so unpacking never mixes
        // with an old tree.
        if (!fs::create_directory(destination_, error)) {
            return StepResult::failure("The update cannot be unpacked: its folder cannot be made.");
        }
        std::size_t count = 0;
        while (true) {
            archive_entry* entry = nullptr;
            const int status = archive_read_next_header(reader.get(), &entry);
            if (status == ARCHIVE_EOF) {
                break;
            }
            if (status != ARCHIVE_OK) {
                return StepResult::failure("The update archive is damaged or cut short.");
            }
            // The filter is known only once reading has begun, so it is checked after a header;
            // each entry repeats the check.
            if (archive_filter_code(reader.get(), 0) != ARCHIVE_FILTER_ZSTD) {
                return StepResult::failure("The update archive is not compressed as releases are.");
            }
            if (++count > maxArchiveEntries) {
                return StepResult::failure("The update archive holds too many files.");
            }
            if (auto result = take(reader.get(), entry); !result) {
                return result;
            }
        }
        if (count == 0) {
            return StepResult::failure("The update archive is empty.");
        }
        return {};
    }

private:
    StepResult take(archive* reader, archive_entry* entry) {
        // Hard links are refused before the name is looked at.
        if (archive_entry_hardlink(entry) != nullptr) {
            return StepResult::failure("The update archive holds a hard link.");
        }
        const char* rawPath = archive_entry_pathname(entry);
        if (rawPath == nullptr || *rawPath == '\0') {
            return StepResult::failure("The update archive holds an entry without a name.");
        }
        const std::string_view path(rawPath);
        if (path.front() == '/') {
            return StepResult::failure("The update archive holds an absolute path.");
        }
        std::vector<std::string> parts;
        // Any ".." part fails the whole entry, while empty and "." parts are dropped, so
        // "./bin//x" becomes "bin/x".
        for (std::string& part : splitPath(path)) {
            if (part == "..") {
                return StepResult::failure("The update archive holds a path that climbs out of it.");
            }
            if (!part.empty() && part != ".") {
                parts.push_back(std::move(part));
            }
        }
        const mode_t type = archive_entry_filetype(entry);
        if (parts.empty()) {
            // "./", the archive's own top folder.
            return type == AE_IFDIR ? StepResult{} : StepResult::failure("The update archive holds an unnamed file.");
        }
        const std::string name = joined(parts, parts.size());
        // A file or link recorded at any leading part would make this entry write through it, for
        // example a link "lib" followed by "lib/x".
        for (std::size_t i = 1; i < parts.size(); ++i) {
            const auto earlier = explicitEntries_.find(joined(parts, i));
            if (earlier != explicitEntries_.end() && earlier->second != AE_IFDIR) {
                return StepResult::failure("The update archive holds a path through a link or file.");
            }
        }
        // A folder may repeat a folder made only implicitly, but any explicit name twice, or a
        // file or link over an implied folder, is refused.
        if (explicitEntries_.contains(name) || (type != AE_IFDIR && impliedFolders_.contains(name))) {
            return StepResult::failure("The update archive holds the same path twice.");
        }
        if (type != AE_IFDIR && type != AE_IFREG && type != AE_IFLNK) {
            return StepResult::failure("The update archive holds a device, FIFO or socket.");
        }
        if (type == AE_IFLNK) {
            const char* target = archive_entry_symlink(entry);
            if (target == nullptr || !linkStaysInside(parts, target)) {
                return StepResult::failure("The update archive holds a link that leads outside it.");
            }
        }
        // Judged by the size in the header, so a file over the limit is refused before any of it
        // fills the disk; the count while writing stays as the last word.
        if (type == AE_IFREG && archive_entry_size(entry) > 0 &&
            static_cast<std::uint64_t>(archive_entry_size(entry)) > byteLimit_ - written_) {
            // With a limit of 100 and 90 written, a 20-byte header fails here. byteLimit_ -
            // written_ cannot wrap, because writeFile fails as soon as written_ passes the limit.
            return StepResult::failure(tooManyBytes);
        }
        // Recorded before the folders are made, so later entries see this path as taken.
        explicitEntries_.emplace(name, type);
        // A folder entry makes all of its parts, a file or link only its parents.
        if (auto result = makeFolders(parts, type == AE_IFDIR ? parts.size() : parts.size() - 1); !result) {
            return result;
        }
        const fs::path target = destination_ / name;
        if (type == AE_IFLNK) {
            if (::symlink(archive_entry_symlink(entry), target.c_str()) != 0) {
                return StepResult::failure("The update cannot be unpacked: a link cannot be made.");
            }
            return {};
        }
        if (type == AE_IFREG) {
            // Any execute bit gives 0755, otherwise 0644; other permission bits in the archive are
            // ignored.
            const bool executable = (archive_entry_perm(entry) & 0111) != 0;
            return writeFile(reader, target, executable ? executableMode : plainMode);
        }
        return {};
    }

    // Tracks what it made in impliedFolders_ and skips those. mkdir fails on any path that already
    // exists, and the entry checks make a surprise there an error, not a reuse.
    StepResult makeFolders(const std::vector<std::string>& parts, std::size_t count) {
        for (std::size_t i = 1; i <= count; ++i) {
            const std::string folder = joined(parts, i);
            if (impliedFolders_.contains(folder)) {
                continue;
            }
            if (::mkdir((destination_ / folder).c_str(), executableMode) != 0) {
                return StepResult::failure("The update cannot be unpacked: a folder cannot be made.");
            }
            impliedFolders_.insert(folder);
        }
        return {};
    }

    StepResult writeFile(archive* reader, const fs::path& target, mode_t mode) {
        // O_EXCL with O_NOFOLLOW fails on anything already at target, including a link. The file
        // starts at 0644 and gets its final mode only after it is fully written.
        FdCloser file{::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, plainMode)};
        if (file.fd < 0) {
            return StepResult::failure("The update cannot be unpacked: a file cannot be made.");
        }
        std::vector<char> buffer(readBlockBytes);
        while (true) {
            const la_ssize_t got = archive_read_data(reader, buffer.data(), buffer.size());
            if (got < 0) {
                return StepResult::failure("The update archive is damaged or cut short.");
            }
            if (got == 0) {
                break;
            }
            if (cancelled_ && cancelled_()) {
                return StepResult::failure("The update was cancelled.");
            }
            // Counted before writing, so a block that crosses the limit never reaches disk.
            written_ += static_cast<std::uint64_t>(got);
            if (written_ > byteLimit_) {
                return StepResult::failure(tooManyBytes);
            }
            for (la_ssize_t done = 0; done < got;) {
                const ssize_t put = ::write(file.fd, buffer.data() + done, static_cast<std::size_t>(got - done));
                // An interrupted write is retried; no bytes were written.
                if (put < 0 && errno == EINTR) {
                    continue;
                }
                if (put <= 0) {
                    return StepResult::failure(errno == ENOSPC || errno == EFBIG || errno == EDQUOT
                                                   ? "There is not enough disk space to unpack the update."
                                                   : "The update cannot be unpacked: a file cannot be written.");
                }
                done += put;
            }
        }
        // The execute bit is applied last, so a half-written file is never executable.
        if (::fchmod(file.fd, mode) != 0) {
            return StepResult::failure("The update cannot be unpacked: a file cannot be written.");
        }
        return {};
    }

    fs::path destination_;
    std::uint64_t byteLimit_;
    std::uint64_t written_ = 0;
    const std::function<bool()>& cancelled_;
    std::map<std::string, mode_t> explicitEntries_;
    std::set<std::string> impliedFolders_;
};

#if defined(__x86_64__)
// The ELF machine is fixed at compile time for the architecture being built.
constexpr int machineArchitecture = EM_X86_64;
#elif defined(__aarch64__)
constexpr int machineArchitecture = EM_AARCH64;
#else
#error "Name the ELF machine of this architecture"
#endif

bool isNativeElfProgram(const fs::path& program) {
    struct stat info {};
    // stat follows links, so a link to a regular file inside the tree is accepted. The target must
    // carry the owner execute bit.
    if (::stat(program.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & S_IXUSR) == 0) {
        return false;
    }
    FdCloser file{::open(program.c_str(), O_RDONLY | O_CLOEXEC)};
    Elf64_Ehdr header{};
    if (file.fd < 0 || ::read(file.fd, &header, sizeof header) != static_cast<ssize_t>(sizeof header)) {
        return false;
    }
    // Requires the ELF magic, the 64-bit class, this machine and an executable or
    // position-independent type; a file shorter than the header already failed above.
    return std::equal(header.e_ident, header.e_ident + SELFMAG, ELFMAG) && header.e_ident[EI_CLASS] == ELFCLASS64 &&
           header.e_machine == machineArchitecture && (header.e_type == ET_EXEC || header.e_type == ET_DYN);
}

} // namespace

StepResult unpackArchive(const fs::path& archive, const fs::path& destination, std::uint64_t byteLimit,
                         const std::function<bool()>& cancelled) {
    Unpacker unpacker(destination, byteLimit, cancelled);
    StepResult result = unpacker.run(archive);
    // Removes the destination and everything under it, so a failure leaves no half-unpacked tree.
    if (!result) {
        std::error_code ignored;
        fs::remove_all(destination, ignored);
    }
    return result;
}

StepResult checkUnpackedTree(const fs::path& tree, const UpdateItem& item) {
    if (!isNativeElfProgram(tree / "bin" / "vavod-idiriz")) {
        return StepResult::failure("The update holds no program for this computer.");
    }
    const auto text = readWholeFile(tree / "Resources" / "info.json", maxFeedBytes);
    // Parsing without exceptions gives a discarded value on bad text, and field then returns an
    // empty string. The same happens when the file is missing, not an object, or the key is not a
    // string.
    const auto info = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    const auto field = [&info](const char* key) {
        const auto found = info.is_object() ? info.find(key) : info.end();
        return found != info.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    // Both the build version and the display version must equal what the feed item announced.
    if (field("CFBundleVersion") != item.version || field("CFBundleShortVersionString") != item.displayVersion) {
        return StepResult::failure("The update is not the version the feed announced.");
    }
    return {};
}

} // namespace vi::platform::updates
