#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vi::app::SelfTest {

// How a run ended, and the process status that tells a script so.
enum class Outcome { pass = 0, fail = 1, noAccess = 2 };

// The report's lines, built up during the run and written once, as "report.txt" in the folder.
class Report {
public:
    explicit Report(std::filesystem::path folder) : folder_(std::move(folder)) {}

    void add(std::string line) { lines_.push_back(std::move(line)); }
    const std::vector<std::string>& lines() const { return lines_; }

    // Writes the lines joined by line feeds (none after the last) and returns the outcome's
    // status. A report that cannot be written goes to standard error instead, with status 1:
    // nobody would otherwise learn how the run went.
    int finish(Outcome outcome) const;

private:
    std::filesystem::path folder_;
    std::vector<std::string> lines_;
};

// "true" or "false".
std::string boolText(bool value);
// ["a", "b \"c\""]: each item a quoted string literal, with quotes and backslashes escaped.
std::string listText(const std::vector<std::string>& items);
// The report's first line: the title and the time, "2025-03-03 14:05:09 +0000".
std::string titleLine();
// printf-style formatting of one line.
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace vi::app::SelfTest
