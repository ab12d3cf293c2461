/*
 * Finds a recording's input log on disk; a check that fails reports through the error code instead
 * of throwing, and counts as no log.
 */
#include "RecordCore/Session/Recording.h"

#include <system_error>

namespace vi {

std::optional<std::filesystem::path> Recording::log() const {
    auto file = folder / "input.json";
    std::error_code error;
    if (std::filesystem::exists(file, error)) {
        return file;
    }
    return std::nullopt;
}

} // namespace vi
