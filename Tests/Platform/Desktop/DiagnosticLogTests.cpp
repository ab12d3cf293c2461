/*
 * Tests DiagnosticLog's writing and size check, and the helpers that build the launch line, in
 * temporary folders whose files are read back byte for byte. Most tests give the log a clock fixed
 * at one instant, so every line starts with the same 20-character UTC stamp and a space, and they
 * call flush() before reading. The threaded test instead lets the log's destructor write what is
 * still waiting.
 */
#include "Platform/Desktop/AppInfo.h"
#include "Platform/Desktop/Diag.h"
#include "Platform/Desktop/DiagnosticLog.h"

#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace vi::platform {
namespace {

namespace fs = std::filesystem;
using std::chrono::system_clock;

// 2026-12-08T05:54:08Z.
const system_clock::time_point morning = system_clock::from_time_t(1796709248);

std::string contents(const fs::path& file) {
    std::ifstream input(file, std::ios::binary);
    std::stringstream text;
    text << input.rdbuf();
    return text.str();
}

void write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

TEST(DiagnosticLogTests, TheFirstLineMakesTheFolderAndTheFile) {
    test::TempDir root;
    // Neither folder exists yet; the first line written must create both and the file.
    const fs::path file = root / "state/Vavod Idiriz/tevri-record.log";
    DiagnosticLog log(file, [] { return morning; });
    log.log("record: capturing");
    log.flush();
    const std::string text = contents(file);
    EXPECT_EQ(text, "2026-12-08T05:54:08Z record: capturing\n");
    // 20 for the stamp, 1 for the space, 17 for "record: capturing" and 1 for the line feed.
    EXPECT_EQ(text.size(), 39u);
    log.log("two\nlines");
    log.flush();
    EXPECT_EQ(contents(file), text + "2026-12-08T05:54:08Z two\nlines\n") << "the message is written as given";
}

TEST(DiagnosticLogTests, ALogPastTheLimitStartsAfreshAtLaunch) {
    struct Case {
        std::uintmax_t size;
        bool kept;
    };
    for (const Case c : {Case{Diag::sizeLimit, true}, Case{Diag::sizeLimit + 1, false}}) {
        test::TempDir root;
        const fs::path file = root / "tevri-record.log";
        // The file holds exactly c.size bytes: c.size - 1 letters and a line feed.
        write(file, std::string(c.size - 1, 'x') + "\n");
        DiagnosticLog log(file, [] { return morning; });
        // A file of exactly the limit is kept; one a byte larger is removed before the launch line
        // is written.
        log.removeIfLargerThan(Diag::sizeLimit);
        log.log("launch");
        log.flush();
        const std::string launch = "2026-12-08T05:54:08Z launch\n";
        // The launch line is 28 bytes, so a kept file grows to c.size + 28 and a removed one holds
        // only those 28.
        EXPECT_EQ(fs::file_size(file), (c.kept ? c.size : 0) + launch.size()) << c.size;
        EXPECT_TRUE(contents(file).ends_with("\n" + launch) == c.kept) << c.size;
    }
}

TEST(DiagnosticLogTests, LinesFromManyThreadsStayWholeAndInEachThreadsOrder) {
    constexpr int threads = 8;
    constexpr int linesEach = 2000;
    test::TempDir root;
    const fs::path file = root / "tevri-record.log";
    {
        DiagnosticLog log(file);
        std::vector<std::thread> writers;
        for (int t = 0; t < threads; ++t) {
            writers.emplace_back([&log, t] {
                for (int n = 0; n < linesEach; ++n) {
                    log.log("thread " + std::to_string(t) + " line " + std::to_string(n) + " " +
                            std::string(100, static_cast<char>('a' + t)));
                }
            });
        }
        for (auto& writer : writers) {
            writer.join();
        }
    } // the destructor writes what is still waiting
    std::ifstream input(file);
    std::vector<int> next(threads, 0);
    int count = 0;
    for (std::string line; std::getline(input, line); ++count) {
        int t = -1;
        int n = -1;
        // Skipping 21 characters passes the stamp and its space.
        ASSERT_EQ(std::sscanf(line.c_str() + 21, "thread %d line %d", &t, &n), 2) << line;
        ASSERT_TRUE(t >= 0 && t < threads) << line;
        // next[t] is the line number expected next from thread t, so a line out of that thread's
        // order fails.
        EXPECT_EQ(n, next[t]++) << line;
        EXPECT_TRUE(line.ends_with(" " + std::string(100, static_cast<char>('a' + t)))) << line;
    }
    EXPECT_EQ(count, threads * linesEach);
}

TEST(DiagnosticLogTests, TheLaunchLineNamesTheVersionOrDev) {
    test::TempDir root;
    struct Case {
        const char* info; // nullptr: no file
        const char* version;
    };
    // A missing file, a non-string value, another key or text that is not JSON all give "dev";
    // only a string under CFBundleShortVersionString is taken.
    for (const Case c : {Case{nullptr, "dev"}, Case{"{\"CFBundleShortVersionString\": 3}", "dev"},
                         Case{"{\"CFBundleVersion\": \"1\"}", "dev"}, Case{"not json", "dev"},
                         Case{"{\"CFBundleShortVersionString\": \"0.1.0\"}", "0.1.0"}}) {
        const fs::path info = root / "info.json";
        fs::remove(info);
        if (c.info != nullptr) {
            write(info, c.info);
        }
        EXPECT_EQ(shortVersion(info), c.version) << (c.info ? c.info : "no file");
    }
    write(root / "os-release", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    // The PRETTY_NAME value follows "Linux" in the launch message.
    EXPECT_EQ(Diag::launchMessage("dev", operatingSystemText(root / "os-release")),
              "launch dev Linux Debian GNU/Linux 12 (bookworm)");
    const std::string kernel = operatingSystemText(root / "missing");
    EXPECT_TRUE(kernel.starts_with("Linux ")) << kernel << ": without os-release, uname names the system";
}

} // namespace
} // namespace vi::platform
