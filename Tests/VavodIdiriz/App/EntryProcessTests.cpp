// The executable asked for its usage, or given an option it does not know: it answers on the
// terminal and ends, and never starts the application (no display is given, so a start would end
// with its "needs an X11 display" line instead).
#include "Support/ProgramRun.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <QStringList>

#include <filesystem>

namespace vi {
namespace {

TEST(EntryProcessTests, HelpPrintsTheUsageAndAnUnknownOptionIsSaid) {
    const struct {
        QStringList arguments;
        int status;
        const char* output;
        const char* errors;
    } cases[] = {
        {{"--help"}, 0, "usage: vavod-idiriz [FILE]\n", ""},
        {{"-h", "movie.mp4"}, 0, "usage: vavod-idiriz [FILE]\n", ""},
        {{"--verbose"}, 2, "", "vavod-idiriz: unknown option '--verbose'\nTry 'vavod-idiriz --help' for the usage.\n"},
    };
    QProcessEnvironment withoutDisplay = QProcessEnvironment::systemEnvironment();
    withoutDisplay.remove(QStringLiteral("DISPLAY"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        test::TempDir folder;
        const test::ProgramRun run = test::runProgram(QStringLiteral(VI_APP_EXECUTABLE), c.arguments, folder.path(), withoutDisplay);
        EXPECT_EQ(run.status, c.status) << run.errors;
        EXPECT_TRUE(run.output.starts_with(c.output)) << run.output;
        if (c.status == 0) {
            EXPECT_NE(run.output.find("-h, --help"), std::string::npos) << run.output;
        }
        EXPECT_EQ(run.errors, c.errors);
        EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "it wrote into the folder it was started in";
    }
}

} // namespace
} // namespace vi
