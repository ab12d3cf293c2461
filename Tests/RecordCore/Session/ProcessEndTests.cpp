// The end of a program whose editor still plays, in a child process of its own: the test main
// stops the player before the exit handlers tear down what its threads use (the shared worker
// pool among them), every time.
#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace vi {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::Not;

// An end that goes wrong only now and then is still caught.
constexpr int kRuns = 20;
// One run opens, plays and ends: long enough on a loaded machine under the sanitizers.
constexpr auto kRunTimeout = 120s;

QString pathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

TEST(ProcessEnd, AProgramThatEndsWhileItsEditorPlaysEndsCleanlyEveryTime) {
    test::TempDir dir;
    test::RecordingSpec spec;
    spec.duration = 10; // plays on well past the child's end
    spec.motionStart = 0;
    const auto source = test::makeRecording(dir / "recording.mp4", spec).path;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VI_END_SOURCE"), pathText(source));
    environment.insert(QStringLiteral("VI_END_LIBRARY"), pathText(dir / "Library"));

    for (int run = 1; run <= kRuns && !HasFailure(); ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QStringLiteral(VI_PROCESS_END_CHILD), {});
        ASSERT_TRUE(child.waitForFinished(static_cast<int>(std::chrono::milliseconds(kRunTimeout).count())))
            << "the child did not end";
        const std::string output = child.readAll().toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
        EXPECT_EQ(child.exitCode(), 0) << output;
        EXPECT_THAT(output, HasSubstr("[  PASSED  ] 1 test")) << "the child's test did not run whole";
        EXPECT_THAT(output, Not(HasSubstr("Sanitizer")));
        EXPECT_THAT(output, Not(HasSubstr("runtime error")));
    }
}

} // namespace
} // namespace vi
