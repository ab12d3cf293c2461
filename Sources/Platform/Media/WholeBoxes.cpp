#include "Platform/Media/WholeBoxes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace vi::media::detail {

namespace {

// A box's size and type; a size of 1 says a 64-bit size follows them.
constexpr std::int64_t headerBytes = 8;
constexpr std::int64_t largeHeaderBytes = 16;
constexpr std::uint64_t sizeIsLarge = 1;
// A size of 0 says the box runs to the end of the file, so it is whole however long the file is.
constexpr std::uint64_t sizeIsRestOfFile = 0;

std::uint64_t bigEndian(const unsigned char* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | bytes[i];
    return value;
}

} // namespace

std::optional<std::int64_t> endOfWholeBoxes(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) return std::nullopt;
    const std::int64_t fileBytes = status.st_size;
    std::int64_t at = 0;
    while (at < fileBytes) {
        std::array<unsigned char, largeHeaderBytes> header{};
        const ssize_t got = ::pread(descriptor, header.data(), header.size(), at);
        if (got < 0) return std::nullopt;
        // Only a file that opens with its type box is taken for an MP4 laid out in boxes.
        if (at == 0 && (got < headerBytes || std::memcmp(header.data() + 4, "ftyp", 4) != 0)) return std::nullopt;
        if (got < headerBytes) return at;
        std::uint64_t size = bigEndian(header.data(), 4);
        if (size == sizeIsRestOfFile) return std::nullopt;
        if (size == sizeIsLarge) {
            if (got < largeHeaderBytes) return at;
            size = bigEndian(header.data() + headerBytes, 8);
            if (size < static_cast<std::uint64_t>(largeHeaderBytes)) return std::nullopt;
        } else if (size < static_cast<std::uint64_t>(headerBytes)) {
            return std::nullopt; // not boxes at all
        }
        if (size > static_cast<std::uint64_t>(fileBytes - at)) return at;
        at += static_cast<std::int64_t>(size);
    }
    return std::nullopt;
}

} // namespace vi::media::detail
