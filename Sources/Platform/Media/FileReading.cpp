/*
 * Lets FFmpeg read through a descriptor this code owns, optionally treating the file as ending at
 * a byte limit. readingContext() allocates the shared Source and buffer and wires up the read and
 * seek callbacks. closeReadingContext() frees them and closes the descriptor.
 */
#include "Platform/Media/FileReading.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace vi::media::detail {

namespace {

// What FFmpeg's own file reading buffers at a time.
constexpr int bufferBytes = 32 * 1024;

struct Source {
    int descriptor;
    std::optional<std::int64_t> end; // where the file is taken to end, when not at its real end
};

int readPacket(void* opaque, uint8_t* buffer, int size)
{
    const auto* source = static_cast<Source*>(opaque);
    // With a limit, a read is clamped to the bytes left before it. Example: end 1000 at offset 900
    // asking 32768 reads at most 100, and at 1000 it reports end of file.
    if (source->end) {
        const off_t at = ::lseek(source->descriptor, 0, SEEK_CUR);
        if (at < 0)
            return AVERROR(errno);
        if (at >= *source->end)
            return AVERROR_EOF;
        size = static_cast<int>(std::min<std::int64_t>(size, *source->end - at));
    }
    // Retries only when a signal interrupted the read. 0 bytes means end of file.
    for (;;) {
        const ssize_t got = ::read(source->descriptor, buffer, static_cast<size_t>(size));
        if (got > 0)
            return static_cast<int>(got);
        if (got == 0)
            return AVERROR_EOF;
        if (errno != EINTR)
            return AVERROR(errno);
    }
}

int64_t seek(void* opaque, int64_t offset, int whence)
{
    const auto* source = static_cast<Source*>(opaque);
    // The force flag is dropped because lseek() has no such flag.
    whence &= ~AVSEEK_FORCE;
    // Size queries, and seeks from the end under a limit, use the smaller of the real size and the
    // limit.
    if (whence == AVSEEK_SIZE || (whence == SEEK_END && source->end)) {
        struct stat status {};
        if (::fstat(source->descriptor, &status) != 0)
            return AVERROR(errno);
        const int64_t size = source->end ? std::min<int64_t>(status.st_size, *source->end) : status.st_size;
        if (whence == AVSEEK_SIZE)
            return size;
        offset += size;
        whence = SEEK_SET;
    }
    const off_t at = ::lseek(source->descriptor, static_cast<off_t>(offset), whence);
    return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
}

} // namespace

AVIOContext* readingContext(int descriptor, std::optional<std::int64_t> readableBytes)
{
    auto* source = new Source{descriptor, readableBytes};
    auto* buffer = static_cast<unsigned char*>(av_malloc(bufferBytes));
    // Write flag 0 and no write callback make the context read-only.
    AVIOContext* context = buffer ? avio_alloc_context(buffer, bufferBytes, 0, source, &readPacket, nullptr, &seek) : nullptr;
    // The descriptor is closed on failure too, since it was already handed over.
    if (!context) {
        av_free(buffer);
        ::close(descriptor);
        delete source;
        throw std::bad_alloc();
    }
    return context;
}

void closeReadingContext(AVIOContext* context)
{
    if (!context)
        return;
    auto* source = static_cast<Source*>(context->opaque);
    // The buffer may have been replaced while reading: the context's own is the one to free.
    av_freep(&context->buffer);
    avio_context_free(&context);
    ::close(source->descriptor);
    delete source;
}

} // namespace vi::media::detail
