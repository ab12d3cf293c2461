#pragma once

#include "Platform/Updates/UpdateSignature.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vi::platform::updates {

// One release in the update feed, as the engine acts on it.
struct UpdateItem {
    std::string version;        // the build number ("CFBundleVersion"), e.g. "110"
    std::string displayVersion; // what people read ("CFBundleShortVersionString"), e.g. "1.1"
    std::optional<std::string> channel; // none: the default channel everyone gets
    std::string url;            // absolute, resolved against the feed's own address
    std::uint64_t length = 0;   // the archive's exact size in bytes
    std::uint64_t installedSize = 0; // the unpacked tree's size in bytes, a cap for unpacking
    std::optional<Signature> signature; // of the archive; none when the feed gives none
};

} // namespace vi::platform::updates
