#pragma once

#include "VavodIdiriz/Tools/ToolRequest.h"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vi::app {

struct WindowedStart {
    bool operator==(const WindowedStart&) const = default;
};

using Launch = std::variant<WindowedStart, ToolRequest>;

// What a launch with these arguments (the executable's path first) runs. The first flag of the
// table, in the table's order, that appears (exactly, case-sensitive; only its first occurrence
// counts) with enough words after it wins; words are taken as they stand, even when they look
// like flags. Anything else, a flag short of words included, starts the application. Pure: it
// prints nothing and touches no file.
Launch dispatch(const std::vector<std::string>& arguments, const std::filesystem::path& workingDirectory);

// The file a windowed launch asks to open: its first argument after the executable's path that
// is not a flag, made absolute against the working directory.
std::optional<std::filesystem::path> fileToOpen(const std::vector<std::string>& arguments,
                                                const std::filesystem::path& workingDirectory);

} // namespace vi::app
