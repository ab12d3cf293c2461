/*
 * Runs the crash-record child program against a log in a temporary folder and checks what each way
 * of dying leaves in that log. runDyingChild starts the child through QProcess with the log path
 * and the manner of death, and waits up to a minute; the tests then read the whole file back and
 * count substrings in it.
 */
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vi::platform {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& file) {
    std::ifstream input(file, std::ios::binary);
    std::stringstream text;
    text << input.rdbuf();
    return text.str();
}

// Runs the child that dies; true when it did die (not exit).
bool runDyingChild(const fs::path& log, const char* how) {
    QProcess child;
    child.start(VI_CRASH_RECORD_CHILD, {QString::fromStdString(log.string()), how});
    child.waitForFinished(60'000);
    // A child that returns, with 2 for wrong arguments or 3 when it failed to die, ends with
    // NormalExit and counts as false.
    return child.exitStatus() == QProcess::CrashExit;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // The search resumes one character past each match, so overlapping matches count: "aa" in
    // "aaa" gives 2.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(CrashRecordTests, ADyingProcessAppendsOneRecordEndingInALineFeed) {
    struct Case {
        const char* how;
        const char* heading;
    };
    for (const Case c : {Case{"throw", "EXCEPTION std::runtime_error: the disk is on fire\n"},
                         Case{"throw-int", "EXCEPTION int: \n"},
                         Case{"segv", "EXCEPTION SIGSEGV: invalid memory access\n"}}) {
        test::TempDir root;
        const fs::path log = root / "tevri-record.log";
        const std::string before = "2026-12-08T05:54:08Z launch 0.1.0 Linux Test\n";
        // This line must still lead the file afterwards, so the record has to append rather than
        // replace.
        std::ofstream(log) << before;
        ASSERT_TRUE(runDyingChild(log, c.how)) << c.how;
        const std::string text = contents(log);
        EXPECT_TRUE(text.starts_with(before + c.heading)) << text;
        EXPECT_EQ(occurrences(text, "EXCEPTION"), 1u) << "the abort after a record writes none of its own\n" << text;
        EXPECT_GT(occurrences(text, "\n"), 4u) << "stack lines follow:\n" << text;
        EXPECT_EQ(text.back(), '\n') << "the next launch line starts a line of its own";
    }
}

TEST(CrashRecordTests, NoFileNoRecord) {
    test::TempDir root;
    const fs::path log = root / "tevri-record.log";
    ASSERT_TRUE(runDyingChild(log, "throw"));
    EXPECT_FALSE(fs::exists(log)) << "the record is never the one to create the log";
}

} // namespace
} // namespace vi::platform
