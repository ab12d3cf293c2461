#include "VavodIdiriz/App/CommandLine.h"

#include <array>

namespace vi::app {

namespace {

struct FlagRule {
    Tool tool;
    const char* flag;
    std::size_t requiredWords;
    bool optionalLog;
};

// The order is the precedence, whatever the order on the command line.
constexpr std::array<FlagRule, 4> flagTable{{
    {Tool::SelfTest, "--selftest", 1, false},
    {Tool::Snapshot, "--snapshot", 2, false},
    {Tool::UpdateTest, "--update-test", 1, false},
    {Tool::Film, "--film", 2, true},
}};

std::filesystem::path absolute(const std::string& word, const std::filesystem::path& workingDirectory) {
    const std::filesystem::path path(word);
    return path.is_absolute() ? path : workingDirectory / path;
}

} // namespace

Launch dispatch(const std::vector<std::string>& arguments, const std::filesystem::path& workingDirectory) {
    for (const FlagRule& rule : flagTable) {
        std::size_t index = 0;
        while (index < arguments.size() && arguments[index] != rule.flag) {
            ++index;
        }
        if (index == arguments.size() || index + rule.requiredWords >= arguments.size()) {
            continue;
        }
        ToolRequest request;
        request.tool = rule.tool;
        request.flag = rule.flag;
        request.arguments = arguments;
        for (std::size_t word = 1; word <= rule.requiredWords; ++word) {
            request.paths.push_back(absolute(arguments[index + word], workingDirectory));
        }
        const std::size_t logIndex = index + rule.requiredWords + 1;
        if (rule.optionalLog && logIndex < arguments.size()) {
            request.inputLog = absolute(arguments[logIndex], workingDirectory);
        }
        return request;
    }
    return WindowedStart{};
}

std::optional<std::filesystem::path> fileToOpen(const std::vector<std::string>& arguments,
                                                const std::filesystem::path& workingDirectory) {
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        const std::string& word = arguments[index];
        if (!word.empty() && word.front() != '-') {
            return absolute(word, workingDirectory);
        }
    }
    return std::nullopt;
}

} // namespace vi::app
