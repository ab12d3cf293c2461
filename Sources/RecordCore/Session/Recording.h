#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

namespace vi {

// One recording of the library: its folder, the screen recording in it and the folder's
// creation date. Two recordings are the same entry when their folders are (the folder is the
// identity in lists); equal values have all three fields equal.
struct Recording {
    using Date = std::chrono::system_clock::time_point;

    // The date of a folder whose creation date cannot be found: it sorts last.
    static constexpr Date distantPast = Date::min();

    std::filesystem::path folder;
    std::filesystem::path video;
    Date date = distantPast;

    // The recording's input log, "input.json", when that file exists (looked at on every call).
    std::optional<std::filesystem::path> log() const;

    bool operator==(const Recording&) const = default;
};

} // namespace vi
