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

constexpr const char* noDisplay = "Vavod Idiriz needs an X11 display (DISPLAY is not set or does not answer).\n";

TEST(EntryProcessTests, HelpPrintsTheUsageAndAnUnknownOptionIsSaid) {
    const struct {
        QStringList arguments;
        int status;
        const char* output;
        const char* errors;
    } cases[] = {
        {{"--help"}, 0, "usage: vavod-idiriz [QT OPTIONS] [--] [FILE]\n", ""},
        {{"-h", "movie.mp4"}, 0, "usage: vavod-idiriz [QT OPTIONS] [--] [FILE]\n", ""},
        {{"--verbose"}, 2, "", "vavod-idiriz: unknown option '--verbose'\nTry 'vavod-idiriz --help' for the usage.\n"},
        {{"-session", "1234abcd", "-x"}, 2, "", "vavod-idiriz: unknown option '-x'\nTry 'vavod-idiriz --help' for the usage.\n"},
        // Qt's options and a file after "--" start the application, which needs the display.
        {{"-session", "1234abcd"}, 1, "", noDisplay},
        {{"-style", "fusion", "movie.mp4"}, 1, "", noDisplay},
        {{"-platform", "xcb"}, 1, "", noDisplay},
        {{"-reverse"}, 1, "", noDisplay},
        {{"--", "-demo.mp4"}, 1, "", noDisplay},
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
            EXPECT_NE(run.output.find("ends the options"), std::string::npos) << run.output;
        }
        EXPECT_EQ(run.errors, c.errors);
        EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "it wrote into the folder it was started in";
    }
}

} // namespace
} // namespace vi
