#pragma once

#include <filesystem>
#include <optional>
#include <string>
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

} // namespace vi::app
