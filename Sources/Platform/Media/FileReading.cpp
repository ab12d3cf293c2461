#include "Platform/Media/FileReading.h"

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
};

int readPacket(void* opaque, uint8_t* buffer, int size)
{
    const int descriptor = static_cast<Source*>(opaque)->descriptor;
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, static_cast<size_t>(size));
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
    const int descriptor = static_cast<Source*>(opaque)->descriptor;
    if (whence & AVSEEK_SIZE) {
        struct stat status {};
        return ::fstat(descriptor, &status) == 0 ? static_cast<int64_t>(status.st_size) : AVERROR(errno);
    }
    const off_t at = ::lseek(descriptor, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
}

} // namespace

AVIOContext* readingContext(int descriptor)
{
    auto* source = new Source{descriptor};
    auto* buffer = static_cast<unsigned char*>(av_malloc(bufferBytes));
    AVIOContext* context = buffer ? avio_alloc_context(buffer, bufferBytes, 0, source, &readPacket, nullptr, &seek) : nullptr;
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
