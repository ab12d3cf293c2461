#pragma once

// Internal to the media layer: where an MP4 cut off while it was written stops being whole.

#include <cstdint>
#include <optional>

namespace vi::media::detail {

// The end of the file's last whole top-level box, when a later one runs past the end of the file
// (a recording that a full disk or a crash cut off within a fragment); nothing when every box is
// whole or the file does not start as an MP4 does. Reads `descriptor` with pread, leaving its
// offset alone.
std::optional<std::int64_t> endOfWholeBoxes(int descriptor);

} // namespace vi::media::detail
