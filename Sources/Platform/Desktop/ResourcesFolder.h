#pragma once

#include <filesystem>

namespace vi::platform {

// The application's resources: $VI_RESOURCES when set, otherwise "Resources" beside the
// executable's own folder (<build>/bin/../Resources).
std::filesystem::path resourcesFolder();

} // namespace vi::platform
