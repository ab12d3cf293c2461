#include "Platform/Desktop/ReadFile.h"

#include "Platform/Desktop/RegularFile.h"

#include <cerrno>
#include <unistd.h>

namespace vi::platform {

namespace {

// Read at a time from a file that says it is empty (those of /proc): they are small.
constexpr std::size_t unsizedChunk = 4096;

} // namespace

std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
    const RegularFile opened(file);
    if (!opened.isOpen() || opened.size() > maxBytes) return std::nullopt;
    // The file may have shrunk or grown since its size was taken: what is there is read to its
    // end, and refused when there is more than the limit.
    std::string bytes(static_cast<std::size_t>(opened.size() > 0 ? opened.size() : unsizedChunk), '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > maxBytes) return std::nullopt;
            bytes.resize(bytes.size() + unsizedChunk);
        }
        const ssize_t got = ::read(opened.descriptor(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled > maxBytes) return std::nullopt;
    bytes.resize(filled);
    return bytes;
}

} // namespace vi::platform
