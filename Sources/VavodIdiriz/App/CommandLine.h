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

// "--help" or "-h": the usage is printed and the launch ends with status 0.
struct HelpRequest {
    bool operator==(const HelpRequest&) const = default;
};

// A word that begins with "-" and is none of ours: said with a pointer to the usage, and the
// launch ends with `usageStatus`.
struct UnknownOption {
    std::string word;
    bool operator==(const UnknownOption&) const = default;
};

using Launch = std::variant<WindowedStart, ToolRequest, HelpRequest, UnknownOption>;

// The exit status of a launch whose words cannot be understood, as command-line programs have it.
inline constexpr int usageStatus = 2;

// What "--help" prints: the ways to start the executable, one a line, and what each does.
std::string usage();

// What a launch with these arguments (the executable's path first) runs. The first flag of the
// table, in the table's order, that appears (exactly, case-sensitive; only its first occurrence
// counts) with enough words after it wins; words are taken as they stand, even when they look
// like flags. Else the first word after the executable's path that begins with "-" decides:
// help, a flag of the table short of its words (passed over), or an unknown option. Anything
// else starts the application. Pure: it prints nothing and touches no file.
Launch dispatch(const std::vector<std::string>& arguments, const std::filesystem::path& workingDirectory);

// The file a windowed launch asks to open: its first argument after the executable's path that
// is not a flag, made absolute against the working directory.
std::optional<std::filesystem::path> fileToOpen(const std::vector<std::string>& arguments,
                                                const std::filesystem::path& workingDirectory);

} // namespace vi::app
