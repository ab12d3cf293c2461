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

// The words of a command line parted between Qt's application object and this executable, both
// lists beginning with the executable's path: Qt gets its own options (with their values) and
// nothing else, so that what it takes and what this executable reads never differ; the rest keep
// their order. "--" ends the options: it and every word after it are ours, whatever they look like.
struct PartedWords {
    std::vector<std::string> forQt;
    std::vector<std::string> ours;
};
PartedWords partWords(const std::vector<std::string>& arguments);

// The word that ends the options, so that a file whose name begins with "-" can be named.
inline constexpr const char* endOfOptions = "--";

// The exit status of a launch whose words cannot be understood, as command-line programs have it.
inline constexpr int usageStatus = 2;

// What "--help" prints: the ways to start the executable, one a line, and what each does.
std::string usage();

// What a launch with these arguments (the executable's path first) runs, once Qt's options are
// left to Qt. The first flag of the table, in the table's order, that appears before "--"
// (exactly, case-sensitive; only its first occurrence counts) with enough words after it wins;
// words are taken as they stand, even when they look like flags, and the tool is given our words.
// Else the first word before "--" that begins with "-" decides: help, a flag of the table short
// of its words (passed over), or an unknown option. Anything else starts the application. Pure:
// it prints nothing and touches no file.
Launch dispatch(const std::vector<std::string>& arguments, const std::filesystem::path& workingDirectory);

// The file a windowed launch asks to open, made absolute against the working directory (its
// bytes as they are, whatever their encoding): the first of our words before "--" that is not a
// flag, else the first word after "--".
std::optional<std::filesystem::path> fileToOpen(const std::vector<std::string>& arguments,
                                                const std::filesystem::path& workingDirectory);

} // namespace vi::app
