#pragma once

#include <cstdint>
#include <filesystem>

class QFile;

namespace vi::platform {

// A file of a user's folders opened for reading only when it is a regular file. Opening a pipe
// (a FIFO someone made in the library), a device or a socket for reading can wait for good, and
// a look at the type before opening can be outrun by a change of the file: the file is opened
// without waiting (O_NONBLOCK) and the type is checked on what was opened, which is then read.
class RegularFile {
public:
    enum class Problem {
        none,
        missing,      // nothing at that path
        noPermission, // this user may not read it
        notRegular,   // a folder, pipe, device or socket
        unreadable,   // any other failure of the opening (its errno in `error()`)
    };

    explicit RegularFile(const std::filesystem::path& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }
    int descriptor() const { return descriptor_; }
    // Hands the open descriptor over; the caller closes it.
    int release();

    Problem problem() const { return problem_; }
    int error() const { return error_; }
    // Bytes in the file when it was opened (0 for those of /proc, which are read to their end).
    std::uintmax_t size() const { return size_; }

private:
    int descriptor_ = -1;
    Problem problem_ = Problem::none;
    int error_ = 0;
    std::uintmax_t size_ = 0;
};

// Opens `device` on `path` for reading, for Qt's readers (images), only when it is a regular
// file as RegularFile opens it; false when it is not, or cannot be read.
bool openRegular(QFile& device, const std::filesystem::path& path);

} // namespace vi::platform
