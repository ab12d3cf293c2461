/*
 * Builds the self-test report from its lines and writes it once to "report.txt" in the run's
 * folder. It also holds the small text helpers the checks and targets use to format report lines.
 * finish() turns the run's outcome into the process status, unless the file cannot be written.
 */
#include "VavodIdiriz/SelfTest/Report.h"

#include "Platform/Desktop/AtomicFile.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace vi::app::SelfTest {

namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        // A separator goes before every line except the first, so the text ends without a trailing
        // line feed.
        text += (index > 0 ? "\n" : "") + lines[index];
    }
    return text;
}

} // namespace

int Report::finish(Outcome outcome) const {
    const auto file = folder_ / "report.txt";
    const auto written = platform::writeFileAtomically(file, joined(lines_));
    if (written) {
        return static_cast<int>(outcome);
    }
    // When the write fails, the whole report still reaches standard error, line by line, after the
    // reason for the failure.
    std::fprintf(stderr, "vavod-idiriz: --selftest: cannot write %s: %s\n", file.c_str(), written.error.c_str());
    for (const auto& line : lines_) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    // The requested outcome is dropped here: even a PASS run returns 1 when its report is lost.
    return static_cast<int>(Outcome::fail);
}

std::string boolText(bool value) { return value ? "true" : "false"; }

std::string listText(const std::vector<std::string>& items) {
    std::string text = "[";
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (index > 0) {
            text += ", ";
        }
        text += '"';
        for (const char c : items[index]) {
            // Only quotes and backslashes are escaped; a line feed inside an item is copied as it
            // stands.
            if (c == '"' || c == '\\') {
                text += '\\';
            }
            text += c;
        }
        text += '"';
    }
    return text + "]";
}

std::string titleLine() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // UTC, so the stamp's fixed "+0000" is true whatever the machine's time zone.
    gmtime_r(&now, &utc);
    char stamp[40];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S +0000", &utc);
    return std::string("Vavod Idiriz self-test ") + stamp;
}

std::string formatted(const char* format, ...) {
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    // A line longer than 511 characters is cut short by vsnprintf, which always ends it with a
    // terminating null.
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    return line;
}

} // namespace vi::app::SelfTest
