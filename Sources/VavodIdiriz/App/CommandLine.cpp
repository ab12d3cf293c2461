#include "VavodIdiriz/App/CommandLine.h"

#include <algorithm>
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

bool isHelp(const std::string& word) { return word == "--help" || word == "-h"; }

bool isTableFlag(const std::string& word) {
    return std::any_of(flagTable.begin(), flagTable.end(), [&](const FlagRule& rule) { return word == rule.flag; });
}

bool looksLikeOption(const std::string& word) { return !word.empty() && word.front() == '-'; }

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
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        const std::string& word = arguments[index];
        if (isHelp(word)) return HelpRequest{};
        // A flag of the table without enough words after it is passed over, as it always was.
        if (looksLikeOption(word) && !isTableFlag(word)) return UnknownOption{word};
    }
    return WindowedStart{};
}

std::string usage() {
    return "usage: vavod-idiriz [FILE]\n"
           "       vavod-idiriz --selftest DIR [--window]\n"
           "       vavod-idiriz --snapshot DIR VIDEO\n"
           "       vavod-idiriz --update-test FILE\n"
           "       vavod-idiriz --film DIR VIDEO [LOG]\n"
           "\n"
           "Starts Vavod Idiriz, or brings the copy that runs already to the front; FILE, a video,\n"
           "opens in it. The options run a tool without any window instead:\n"
           "  --selftest DIR           records, analyses and exports four seconds; the report in DIR\n"
           "  --snapshot DIR VIDEO     pictures of the views over VIDEO, written to DIR\n"
           "  --update-test FILE       one update cycle, its events written to FILE\n"
           "  --film DIR VIDEO [LOG]   pictures of the editor at work on VIDEO, written to DIR\n"
           "  -h, --help               prints this\n";
}

std::optional<std::filesystem::path> fileToOpen(const std::vector<std::string>& arguments,
                                                const std::filesystem::path& workingDirectory) {
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        const std::string& word = arguments[index];
        if (!word.empty() && !looksLikeOption(word)) {
            return absolute(word, workingDirectory);
        }
    }
    return std::nullopt;
}

} // namespace vi::app
