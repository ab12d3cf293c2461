// make-sample asked for its usage, or given an option it does not know: it answers on the terminal
// and writes nothing, least of all a video named after the option.
#include "Support/ProgramRun.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <filesystem>

namespace vi {
namespace {

TEST(MakeSampleCommandLineTests, HelpPrintsTheUsageAndAnUnknownOptionIsSaid) {
    const struct {
        QStringList arguments;
        int status;
        const char* output;
        const char* errors;
    } cases[] = {
        {{"--help"}, 0, "usage: make-sample <output.mp4>\n", ""},
        {{"--film-fixture", "out", "-h"}, 0, "usage: make-sample <output.mp4>\n", ""},
        {{"--fast", "out.mp4"}, 2, "", "make-sample: unknown option '--fast'\nusage: make-sample <output.mp4>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        test::TempDir folder;
        const test::ProgramRun run = test::runProgram(QStringLiteral(VI_MAKE_SAMPLE), c.arguments, folder.path());
        EXPECT_EQ(run.status, c.status) << "-1: it did not exit normally";
        EXPECT_TRUE(run.output.starts_with(c.output)) << run.output;
        EXPECT_TRUE(run.errors.starts_with(c.errors)) << run.errors;
        EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "it wrote into the folder it was started in";
    }
}

} // namespace
} // namespace vi
