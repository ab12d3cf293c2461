/*
 * Parses the application's command line. partWords separates Qt's options from this executable's
 * words. dispatch decides from those words between a headless tool, help, an unknown option and a
 * windowed start, and fileToOpen finds the file a windowed start opens. dispatch and fileToOpen
 * each call partWords on the full arguments, so both see only the words Qt will not take. Both
 * treat the first "--" as the end of options. flagTable's order, not the command line's, decides
 * which tool wins when several flags appear.
 */
#include "VavodIdiriz/App/CommandLine.h"

#include "VavodIdiriz/App/QtOptions.h"

#include <algorithm>
#include <array>

namespace vi::app {

namespace {

// requiredWords counts the path words right after the flag. optionalLog lets one more word, if
// present, become the input log.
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

// Lets dispatch pass over a table flag that lacks its words instead of calling it unknown.
bool isTableFlag(const std::string& word) {
    return std::any_of(flagTable.begin(), flagTable.end(), [&](const FlagRule& rule) { return word == rule.flag; });
}

// An empty word is never an option.
bool looksLikeOption(const std::string& word) { return !word.empty() && word.front() == '-'; }

// Where the options end among our words: the place of "--", or their end.
std::size_t optionsEnd(const std::vector<std::string>& words) {
    // Gives words.size() when there is no "--". Only the first "--" counts.
    return static_cast<std::size_t>(std::find(words.begin(), words.end(), endOfOptions) - words.begin());
}

// Relative words are joined to the directory without normalising. With /home/u, "a.mp4" becomes
// /home/u/a.mp4 and "../a" stays /home/u/../a.
std::filesystem::path absolute(const std::string& word, const std::filesystem::path& workingDirectory) {
    const std::filesystem::path path(word);
    return path.is_absolute() ? path : workingDirectory / path;
}

} // namespace

PartedWords partWords(const std::vector<std::string>& arguments) {
    PartedWords parted;
    // No arguments gives two empty lists.
    if (arguments.empty()) return parted;
    // Both lists start with the executable's path, as an argument vector must.
    parted.forQt.push_back(arguments.front());
    parted.ours.push_back(arguments.front());
    std::size_t index = 1;
    while (index < arguments.size()) {
        // "--" and every word after it are ours, so Qt never sees "--" or the words it protects.
        if (arguments[index] == endOfOptions) {
            parted.ours.insert(parted.ours.end(), arguments.begin() + static_cast<std::ptrdiff_t>(index), arguments.end());
            break;
        }
        // A nonzero count is the number of words the Qt option at `index` spans, value included.
        // All of them go to Qt in order.
        const std::size_t taken = qtOptionWords(arguments, index);
        if (taken == 0) {
            parted.ours.push_back(arguments[index++]);
            continue;
        }
        for (std::size_t word = 0; word < taken; ++word) parted.forQt.push_back(arguments[index++]);
    }
    return parted;
}

Launch dispatch(const std::vector<std::string>& arguments, const std::filesystem::path& workingDirectory) {
    const std::vector<std::string> words = partWords(arguments).ours;
    const std::size_t end = optionsEnd(words);
    for (const FlagRule& rule : flagTable) {
        std::size_t index = 0;
        // Only words before "--" are searched, and the first match is used.
        while (index < end && words[index] != rule.flag) {
            ++index;
        }
        // The bound is the list's end, not "--", so a flag's words may lie after "--".
        // ["vi","--snapshot","d"] gives 1 + 2 ≥ 3 and is skipped; adding a fourth word makes it
        // taken.
        if (index == end || index + rule.requiredWords >= words.size()) {
            continue;
        }
        ToolRequest request;
        request.tool = rule.tool;
        request.flag = rule.flag;
        // The tool receives all our words, not just its own.
        request.arguments = words;
        for (std::size_t word = 1; word <= rule.requiredWords; ++word) {
            request.paths.push_back(absolute(words[index + word], workingDirectory));
        }
        // For --film at index 1 with two required words, the log is the word at index 4.
        const std::size_t logIndex = index + rule.requiredWords + 1;
        if (rule.optionalLog && logIndex < words.size()) {
            request.inputLog = absolute(words[logIndex], workingDirectory);
        }
        return request;
    }
    // The first qualifying word before "--" decides. Index 0 is the executable's path.
    for (std::size_t index = 1; index < end; ++index) {
        const std::string& word = words[index];
        if (isHelp(word)) return HelpRequest{};
        // A flag of the table without enough words after it is passed over, as it always was.
        if (looksLikeOption(word) && !isTableFlag(word)) return UnknownOption{word};
    }
    return WindowedStart{};
}

std::string usage() {
    return "usage: vavod-idiriz [QT OPTIONS] [--] [FILE]\n"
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
           "  -h, --help               prints this\n"
           "  --                       ends the options: FILE may then begin with \"-\"\n"
           "Qt's own options (-session ID, -style NAME, -platform NAME, -reverse and the rest) are\n"
           "taken as Qt takes them.\n";
}

std::optional<std::filesystem::path> fileToOpen(const std::vector<std::string>& arguments,
                                                const std::filesystem::path& workingDirectory) {
    const std::vector<std::string> words = partWords(arguments).ours;
    const std::size_t end = optionsEnd(words);
    for (std::size_t index = 1; index < words.size(); ++index) {
        const std::string& word = words[index];
        // After "--" any word is an operand; before it, only words not starting with "-".
        const bool operand = index > end || !looksLikeOption(word);
        // Skips "--" itself and empty words. With ["vi","--","-x.mp4"] the result is "-x.mp4" made
        // absolute.
        if (!word.empty() && index != end && operand) {
            return absolute(word, workingDirectory);
        }
    }
    return std::nullopt;
}

} // namespace vi::app
