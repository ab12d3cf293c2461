#include "Platform/Media/WriterSettings.h"

#include <string>

namespace vi::media {

std::filesystem::path temporaryPathFor(const std::filesystem::path& destination)
{
    // Appended piece by piece: GCC's optimiser misreads `prefix + name + suffix` as an overlapping copy.
    std::string name(temporaryNamePrefix);
    name += destination.filename().string();
    name += temporaryNameSuffix;
    return destination.parent_path() / name;
}

} // namespace vi::media
