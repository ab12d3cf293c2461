// A process whose last join waits on a thread stuck in the kernel ends all the same, and says
// which thread it left; one whose threads end, or keep working, is left alone.
#include "Platform/Desktop/ExitDeadline.h"
#include "Platform/Desktop/ReadFile.h"

#include "Support/ProgramRun.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <QProcessEnvironment>

#include <sys/stat.h>

#include <filesystem>

namespace vi::platform {
namespace {

namespace fs = std::filesystem;

TEST(ExitDeadlineTests, AJoinOnAThreadStuckInTheKernelEndsTheProcessAtTheDeadline) {
    test::TempDir root;
    const fs::path fifo = root / "recording.mp4";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        QStringList arguments;
        int status;
        const char* lastLine;
    } cases[] = {
        {{"fifo", QString::fromStdString(fifo.string())}, 3,
         "quit: vi.stuck did not end (nothing ran for 0.1 s); the process ends without waiting for it\n"},
        // Work that goes on is waited for, however long past the limit it takes.
        {{"busy"}, 0, "joined\n"},
        {{"quick"}, 0, "joined\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const fs::path state = root / c.arguments.front().toStdString();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_STATE_HOME"), QString::fromStdString(state.string()));
        const test::ProgramRun child =
            test::runProgram(QStringLiteral(VI_EXIT_DEADLINE_CHILD), c.arguments, root.path(), environment);
        EXPECT_EQ(child.status, c.status) << "-1: it did not exit normally; " << child.errors;
        const std::string log = readWholeFile(state / "Vavod Idiriz" / "tevri-record.log").value_or("");
        ASSERT_GE(log.size(), 21u) << "nothing logged";
        EXPECT_EQ(log.substr(21), c.lastLine) << "one line, after its time stamp";
    }
}

TEST(ExitDeadlineTests, TheLineNamesTheThreadsLeftOnce) {
    EXPECT_EQ(ExitDeadline::lateLine({"vi.thumbs", "vi.thumbs", "vi.export"}, "nothing ran for 2 s"),
              "quit: vi.export, vi.thumbs (2) did not end (nothing ran for 2 s); the process ends without waiting for them");
    EXPECT_EQ(ExitDeadline::lateLine({}, "still working after 60 s"),
              "quit: a thread did not end (still working after 60 s); the process ends without waiting for it");
}

} // namespace
} // namespace vi::platform
