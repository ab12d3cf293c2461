#include "Platform/Desktop/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace vi::platform {

RegularFile::RegularFile(const std::filesystem::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        error_ = errno;
        problem_ = error_ == ENOENT || error_ == ENOTDIR ? Problem::missing
                   : error_ == EACCES || error_ == EPERM ? Problem::noPermission
                   : error_ == ENXIO || error_ == ENODEV  ? Problem::notRegular // a socket, or a device with nothing behind it
                                                          : Problem::unreadable;
        return;
    }
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        problem_ = Problem::notRegular;
        ::close(descriptor);
        return;
    }
    // Reading a regular file never waits on a writer: the flag only had the opening not wait.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    descriptor_ = descriptor;
    size_ = static_cast<std::uintmax_t>(opened.st_size);
}

RegularFile::~RegularFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

int RegularFile::release() { return std::exchange(descriptor_, -1); }

} // namespace vi::platform
