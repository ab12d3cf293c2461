#pragma once

#include <filesystem>
#include <string>

namespace vi::platform {

// The version in the application's information file (the build writes it from the project's
// version): its "CFBundleShortVersionString" when that is a string, else "dev".
std::string shortVersion(const std::filesystem::path& infoFile);

// The information file in the application's resources.
std::filesystem::path infoFile();

// The system's name for people: PRETTY_NAME of an os-release file, else `uname -sr`.
std::string operatingSystemText(const std::filesystem::path& osRelease = "/etc/os-release");

} // namespace vi::platform
