/*
 * Tests how the command line is read. `dispatch` turns a word list and a working folder into a
 * `Launch` variant: a windowed start, a help request, an unknown option or a `ToolRequest`.
 * `fileToOpen` picks the file a windowed start opens, and `partWords` splits off the words meant
 * for Qt. Each test walks a table of cases, where the first word is the executable's slot. A tool
 * request's `arguments` field is checked on its own and then cleared, so the rest of the request
 * can be compared whole with an expected value that leaves it empty.
 */
#include "VavodIdiriz/App/CommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace vi::app {

// Readable failures: gtest prints a variant through its alternatives' PrintTo.
void PrintTo(const WindowedStart&, std::ostream* out) { *out << "windowed"; }
void PrintTo(const HelpRequest&, std::ostream* out) { *out << "help"; }
void PrintTo(const UnknownOption& option, std::ostream* out) { *out << "unknown option " << option.word; }

// Writes the flag, then each path, then the log after the word "log" when there is one, so a
// failing film case shows all the words it took and the log it found.
void PrintTo(const ToolRequest& request, std::ostream* out) {
    *out << request.flag;
    for (const auto& path : request.paths) {
        *out << ' ' << path;
    }
    if (request.inputLog) {
        *out << " log " << *request.inputLog;
    }
}

namespace {

// Expected paths are built by joining relative words to this folder, e.g. "out" becomes
// /home/person/work/out, while absolute words such as "/tmp/report.txt" are expected unchanged.
const std::filesystem::path cwd = "/home/person/work";

// One row of the table: `what` names the case in the failure message, `arguments` is the whole
// word list including the executable's slot, and `expected` is the launch that `dispatch` must
// return.
struct DispatchCase {
    const char* what;
    std::vector<std::string> arguments;
    Launch expected;
};

// Leaves `arguments` empty on purpose, because the loop below clears the real request's
// `arguments` before it compares the two.
ToolRequest tool(Tool which, const char* flag, std::vector<std::filesystem::path> paths,
                 std::optional<std::filesystem::path> log = std::nullopt) {
    ToolRequest request;
    request.tool = which;
    request.flag = flag;
    request.paths = std::move(paths);
    request.inputLog = std::move(log);
    return request;
}

// The rows pin the rules of the flag table. The first unknown option wins over a later known one.
// A flag without enough words after it is skipped. A tool takes the next words as they stand, even
// ones that look like flags. When several tools appear, the table's order decides, not the order
// on the command line: --selftest beats an earlier --film.
TEST(CommandLineTests, DispatchFollowsTheFlagTable) {
    const std::vector<DispatchCase> cases = {
        {"nothing at all", {}, WindowedStart{}},
        {"only the executable", {"vavod-idiriz"}, WindowedStart{}},
        {"a file to open", {"vavod-idiriz", "movie.mp4"}, WindowedStart{}},
        {"help", {"vavod-idiriz", "--help"}, HelpRequest{}},
        {"help, short", {"vavod-idiriz", "movie.mp4", "-h"}, HelpRequest{}},
        {"an unknown option", {"vavod-idiriz", "--verbose", "movie.mp4"}, UnknownOption{"--verbose"}},
        {"the first option decides", {"vavod-idiriz", "-x", "--help"}, UnknownOption{"-x"}},
        {"a flag short of its words is passed over", {"vavod-idiriz", "--film", "--help"}, HelpRequest{}},
        {"a tool takes help as its word", {"vavod-idiriz", "--selftest", "--help"},
         tool(Tool::SelfTest, "--selftest", {cwd / "--help"})},
        {"self-test missing its word", {"vavod-idiriz", "--selftest"}, WindowedStart{}},
        {"self-test with a relative folder", {"vavod-idiriz", "--selftest", "out"},
         tool(Tool::SelfTest, "--selftest", {cwd / "out"})},
        {"absolute paths stay", {"vavod-idiriz", "--update-test", "/tmp/report.txt"},
         tool(Tool::UpdateTest, "--update-test", {"/tmp/report.txt"})},
        {"snapshot with both words", {"vavod-idiriz", "--snapshot", "shots", "/v.mp4"},
         tool(Tool::Snapshot, "--snapshot", {cwd / "shots", "/v.mp4"})},
        {"snapshot short of a word falls to the update test",
         {"vavod-idiriz", "--update-test", "r.txt", "--snapshot", "shots"},
         tool(Tool::UpdateTest, "--update-test", {cwd / "r.txt"})},
        {"reversed, the snapshot takes the flag as its video",
         {"vavod-idiriz", "--snapshot", "shots", "--update-test", "r.txt"},
         tool(Tool::Snapshot, "--snapshot", {cwd / "shots", cwd / "--update-test"})},
        {"words that look like flags are taken", {"vavod-idiriz", "--snapshot", "shots", "--selftest"},
         tool(Tool::Snapshot, "--snapshot", {cwd / "shots", cwd / "--selftest"})},
        {"film without a log", {"vavod-idiriz", "--film", "out", "v.mp4"},
         tool(Tool::Film, "--film", {cwd / "out", cwd / "v.mp4"})},
        {"film with a log, a fourth word ignored", {"vavod-idiriz", "--film", "out", "v.mp4", "in.json", "x"},
         tool(Tool::Film, "--film", {cwd / "out", cwd / "v.mp4"}, cwd / "in.json")},
        {"film short of a word", {"vavod-idiriz", "--film", "out"}, WindowedStart{}},
        {"only the first occurrence counts", {"vavod-idiriz", "--selftest", "a", "--selftest", "b"},
         tool(Tool::SelfTest, "--selftest", {cwd / "a"})},
        {"a flag at the end without its word is passed over, and becomes the film's log",
         {"vavod-idiriz", "--film", "a", "b", "--selftest"},
         tool(Tool::Film, "--film", {cwd / "a", cwd / "b"}, cwd / "--selftest")},
        {"precedence is the table's order", {"vavod-idiriz", "--film", "o", "v.mp4", "--selftest", "s"},
         tool(Tool::SelfTest, "--selftest", {cwd / "s"})},
        {"case matters", {"vavod-idiriz", "--SELFTEST", "out"}, UnknownOption{"--SELFTEST"}},
        {"the whole word must match", {"vavod-idiriz", "--selftest=out", "x"}, UnknownOption{"--selftest=out"}},
        {"the executable's own slot takes part", {"--selftest", "out"},
         tool(Tool::SelfTest, "--selftest", {cwd / "out"})},
    };
    for (const DispatchCase& c : cases) {
        Launch launch = dispatch(c.arguments, cwd);
        // Only tool requests carry `arguments`, and they must be every word given, the executable
        // included. Clearing them lets the next check compare the flag, paths and log with
        // `tool()`'s value.
        if (auto* request = std::get_if<ToolRequest>(&launch)) {
            EXPECT_EQ(request->arguments, c.arguments) << c.what << ": every tool sees all of its words";
            request->arguments.clear();
        }
        EXPECT_EQ(launch, c.expected) << c.what;
    }
}

// Qt's options are Qt's, as Qt's own reading takes them (a session manager starts the application
// again with "-session ID"); "--" ends the options, so a file may begin with "-"; what is left is
// read as before.
TEST(CommandLineTests, QtTakesItsOptionsAndDashDashEndsTheOptions) {
    using Words = std::vector<std::string>;
    // `file` is checked only when the launch is a windowed start. `forQt` is the exact list
    // `partWords` must hand to Qt, starting with the executable's slot, and it is checked in every
    // case.
    const struct {
        const char* what;
        Words arguments;
        Launch expected;
        std::optional<std::filesystem::path> file;
        Words forQt;
    } cases[] = {
        {"a session restored", {"vavod-idiriz", "-session", "1234abcd"}, WindowedStart{}, std::nullopt,
         {"vavod-idiriz", "-session", "1234abcd"}},
        {"a style and a file", {"vavod-idiriz", "-style", "fusion", "demo.mp4"}, WindowedStart{}, cwd / "demo.mp4",
         {"vavod-idiriz", "-style", "fusion"}},
        {"a platform and a reversed layout", {"vavod-idiriz", "-platform", "xcb", "-reverse", "demo.mp4"},
         WindowedStart{}, cwd / "demo.mp4", {"vavod-idiriz", "-platform", "xcb", "-reverse"}},
        {"a double dash and a joined value", {"vavod-idiriz", "--style=fusion", "--session", "s1", "demo.mp4"},
         WindowedStart{}, cwd / "demo.mp4", {"vavod-idiriz", "--style=fusion", "--session", "s1"}},
        {"a style without its name is not Qt's", {"vavod-idiriz", "-style"}, UnknownOption{"-style"}, std::nullopt,
         {"vavod-idiriz"}},
        {"a platform without its name is Qt's still", {"vavod-idiriz", "-platform"}, WindowedStart{}, std::nullopt,
         {"vavod-idiriz", "-platform"}},
        {"a file that begins with a dash", {"vavod-idiriz", "--", "-demo.mp4"}, WindowedStart{}, cwd / "-demo.mp4",
         {"vavod-idiriz"}},
        {"Qt sees nothing after the double dash", {"vavod-idiriz", "-reverse", "--", "-reverse"}, WindowedStart{},
         cwd / "-reverse", {"vavod-idiriz", "-reverse"}},
        {"help after the double dash is a file", {"vavod-idiriz", "--", "--help"}, WindowedStart{}, cwd / "--help",
         {"vavod-idiriz"}},
        {"a tool's flag after the double dash is a file", {"vavod-idiriz", "--", "--selftest", "out"}, WindowedStart{},
         cwd / "--selftest", {"vavod-idiriz"}},
        {"a file before the double dash comes first", {"vavod-idiriz", "a.mp4", "--", "-b.mp4"}, WindowedStart{},
         cwd / "a.mp4", {"vavod-idiriz"}},
        {"an unknown option beside Qt's", {"vavod-idiriz", "-session", "s1", "--verbose"}, UnknownOption{"--verbose"},
         std::nullopt, {"vavod-idiriz", "-session", "s1"}},
        {"three dashes are not Qt's", {"vavod-idiriz", "---reverse"}, UnknownOption{"---reverse"}, std::nullopt,
         {"vavod-idiriz"}},
        {"a value joined to a lone option is not Qt's", {"vavod-idiriz", "-reverse=1"}, UnknownOption{"-reverse=1"},
         std::nullopt, {"vavod-idiriz"}},
        {"a tool after Qt's options", {"vavod-idiriz", "-style", "fusion", "--selftest", "out"},
         tool(Tool::SelfTest, "--selftest", {cwd / "out"}), std::nullopt, {"vavod-idiriz", "-style", "fusion"}},
        {"Qt's words are not a tool's", {"vavod-idiriz", "--film", "out", "-platform", "offscreen", "v.mp4"},
         tool(Tool::Film, "--film", {cwd / "out", cwd / "v.mp4"}), std::nullopt,
         {"vavod-idiriz", "-platform", "offscreen"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Launch launch = dispatch(c.arguments, cwd);
        if (auto* request = std::get_if<ToolRequest>(&launch)) {
            // The executable's name may be among a tool's words, so it is skipped. Every other
            // word of Qt's must be missing from the tool's words: in the film case, neither
            // "-platform" nor "offscreen" may appear.
            for (const std::string& word : c.forQt) {
                if (word != "vavod-idiriz") {
                    EXPECT_EQ(std::ranges::count(request->arguments, word), 0) << "the tool was given Qt's " << word;
                }
            }
            request->arguments.clear();
        }
        EXPECT_EQ(launch, c.expected);
        // A file is read only for windowed starts. For help, unknown options and tools,
        // `fileToOpen` is not part of the contract being tested.
        if (std::holds_alternative<WindowedStart>(launch)) {
            EXPECT_EQ(fileToOpen(c.arguments, cwd), c.file);
        }
        // This also holds for unknown options: "-style" without a name leaves only the executable
        // for Qt, while a bare "-platform" is still passed to Qt.
        EXPECT_EQ(partWords(c.arguments).forQt, c.forQt);
    }
}

// The executable's slot is never taken as the file. With "--x", "a.mp4" and "b.mp4", the flag is
// passed over, "a.mp4" is chosen and "b.mp4" is ignored. With no words after the executable, there
// is no file.
TEST(CommandLineTests, TheFileToOpenIsTheFirstWordThatIsNoFlag) {
    EXPECT_EQ(fileToOpen({"vavod-idiriz"}, cwd), std::nullopt);
    EXPECT_EQ(fileToOpen({"vavod-idiriz", "--x", "a.mp4", "b.mp4"}, cwd), cwd / "a.mp4");
    EXPECT_EQ(fileToOpen({"vavod-idiriz", "/m/a.mp4"}, cwd), std::filesystem::path("/m/a.mp4"));
}

} // namespace
} // namespace vi::app
