// make-sample asked for its usage, or given an option it does not know: it answers on the terminal
// and writes nothing, least of all a video named after the option.
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <QProcess>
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
        QProcess process;
        process.setWorkingDirectory(QString::fromStdString(folder.path().string()));
        process.start(QStringLiteral(VI_MAKE_SAMPLE), c.arguments);
        // No limit of its own: a tool that hangs is stopped by the suite's timeout.
        process.waitForFinished(-1);
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.status);
        const std::string output = process.readAllStandardOutput().toStdString();
        const std::string errors = process.readAllStandardError().toStdString();
        EXPECT_TRUE(output.starts_with(c.output)) << output;
        EXPECT_TRUE(errors.starts_with(c.errors)) << errors;
        EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "it wrote into the folder it was started in";
    }
}

} // namespace
} // namespace vi
