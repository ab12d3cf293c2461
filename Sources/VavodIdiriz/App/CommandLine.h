#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vi::app {

// The headless tools the executable runs instead of the application, in order of precedence.
enum class Tool { SelfTest, Snapshot, UpdateTest, Film };

// One tool to run: its flag, the words after the flag as absolute paths (relative ones taken
// against the working directory), the film's optional input log, and the whole argument list,
// which every tool still sees unchanged.
struct ToolRequest {
    Tool tool = Tool::SelfTest;
    std::string flag;
    std::vector<std::filesystem::path> paths;
    std::optional<std::filesystem::path> inputLog;
    std::vector<std::string> arguments;

    bool operator==(const ToolRequest&) const = default;
};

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
