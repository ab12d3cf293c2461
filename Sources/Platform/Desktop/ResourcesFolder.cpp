/*
 * Picks the resources folder from a non-empty VI_RESOURCES, else from the executable's location,
 * else a relative "Resources".
 */
#include "Platform/Desktop/ResourcesFolder.h"

#include <cstdlib>
#include <system_error>

namespace vi::platform {

std::filesystem::path resourcesFolder() {
    if (const char* configured = std::getenv("VI_RESOURCES"); configured != nullptr && *configured != '\0') {
        return configured;
    }
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return "Resources";
    }
    // For example, /opt/vi/bin/app yields /opt/vi/Resources.
    return executable.parent_path().parent_path() / "Resources";
}

} // namespace vi::platform
