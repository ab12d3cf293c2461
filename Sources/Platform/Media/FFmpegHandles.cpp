/*
 * Gives owning handles for FFmpeg objects. Allocation failure is reported as std::bad_alloc, and
 * FFmpeg's log is quietened once per process.
 */
#include "Platform/Media/FFmpegHandles.h"

#include "Platform/Media/FileReading.h"

#include <cstdlib>
#include <mutex>
#include <new>

extern "C" {
#include <libavutil/log.h>
}

namespace vi::media::detail {

void InputFormatCloser::operator()(AVFormatContext* context) const
{
    // Closing the format leaves an I/O context that was handed to it alone.
    AVIOContext* own = context != nullptr && (context->flags & AVFMT_FLAG_CUSTOM_IO) ? context->pb : nullptr;
    // pb was read beforehand because this call frees the context and nulls the pointer.
    avformat_close_input(&context);
    // Null when FFmpeg owns its I/O, in which case nothing more is closed.
    closeReadingContext(own);
}

Frame makeFrame()
{
    Frame frame(av_frame_alloc());
    if (!frame)
        throw std::bad_alloc();
    return frame;
}

Packet makePacket()
{
    Packet packet(av_packet_alloc());
    if (!packet)
        throw std::bad_alloc();
    return packet;
}

void quietenFFmpegLog()
{
    // The environment is checked only on the first call; later calls do nothing.
    static std::once_flag once;
    std::call_once(once, [] {
        if (std::getenv("VI_FFMPEG_LOG") == nullptr)
            av_log_set_level(AV_LOG_FATAL);
    });
}

} // namespace vi::media::detail
