#pragma once

// Internal to the media layer: FFmpeg reads a file through a descriptor we opened ourselves, so
// what it reads is the very file whose type was checked (a regular one, never a pipe).

#include <cstdint>
#include <optional>

extern "C" {
#include <libavformat/avio.h>
}

namespace vi::media::detail {

// An I/O context that reads and seeks `descriptor`, which it owns from now on, as a file that ends
// after `readableBytes` when given. Throws std::bad_alloc (the descriptor closed) when FFmpeg cannot
// allocate it.
AVIOContext* readingContext(int descriptor, std::optional<std::int64_t> readableBytes = std::nullopt);

// Frees a context of readingContext() and closes its descriptor; null is ignored.
void closeReadingContext(AVIOContext* context);

} // namespace vi::media::detail
