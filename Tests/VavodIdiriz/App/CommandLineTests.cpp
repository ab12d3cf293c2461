#include "VavodIdiriz/App/CommandLine.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vi::app {

// Readable failures: gtest prints a variant through its alternatives' PrintTo.
void PrintTo(const WindowedStart&, std::ostream* out) { *out << "windowed"; }
void PrintTo(const HelpRequest&, std::ostream* out) { *out << "help"; }
void PrintTo(const UnknownOption& option, std::ostream* out) { *out << "unknown option " << option.word; }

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

const std::filesystem::path cwd = "/home/person/work";

struct DispatchCase {
    const char* what;
    std::vector<std::string> arguments;
    Launch expected;
};

ToolRequest tool(Tool which, const char* flag, std::vector<std::filesystem::path> paths,
                 std::optional<std::filesystem::path> log = std::nullopt) {
    ToolRequest request;
    request.tool = which;
    request.flag = flag;
    request.paths = std::move(paths);
    request.inputLog = std::move(log);
    return request;
}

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
        if (auto* request = std::get_if<ToolRequest>(&launch)) {
            EXPECT_EQ(request->arguments, c.arguments) << c.what << ": every tool sees the whole list";
            request->arguments.clear();
        }
        EXPECT_EQ(launch, c.expected) << c.what;
    }
}

TEST(CommandLineTests, TheFileToOpenIsTheFirstWordThatIsNoFlag) {
    EXPECT_EQ(fileToOpen({"vavod-idiriz"}, cwd), std::nullopt);
    EXPECT_EQ(fileToOpen({"vavod-idiriz", "--x", "a.mp4", "b.mp4"}, cwd), cwd / "a.mp4");
    EXPECT_EQ(fileToOpen({"vavod-idiriz", "/m/a.mp4"}, cwd), std::filesystem::path("/m/a.mp4"));
}

} // namespace
} // namespace vi::app
