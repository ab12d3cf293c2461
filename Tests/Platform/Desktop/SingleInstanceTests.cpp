#include "Platform/Desktop/SingleInstance.h"

#include "Support/GuiEvents.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <QList>

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <future>

namespace vi::platform {
namespace {

using namespace std::chrono_literals;

QString socketIn(const test::TempDir& dir) { return QString::fromStdString((dir / "app.socket").string()); }

// Every byte a file's path can hold (all but NUL), line feeds and bytes that are no UTF-8 too.
QByteArray everyPathByte() {
    QByteArray path("open /home/person/Videos/");
    for (int byte = 1; byte < 256; ++byte) {
        if (byte != '/') path.append(static_cast<char>(byte));
    }
    return path + "/line1\nline2/a b.mp4";
}

TEST(SingleInstanceTests, ALaterLaunchHandsItsMessageToTheRunningCopyWhole) {
    test::TempDir dir;
    QList<QByteArray> received;
    SingleInstance running(socketIn(dir));
    ASSERT_EQ(running.claim("reopen", [&](const QByteArray& message) { received << message; }),
              SingleInstance::Role::primary);

    // The later launches are other processes in life; here threads, while this one runs the events.
    const QList<QByteArray> sent{everyPathByte(), "reopen"};
    for (const QByteArray& message : sent) {
        auto later = std::async(std::launch::async, [&] {
            SingleInstance second(socketIn(dir));
            return second.claim(message, [](const QByteArray&) {});
        });
        while (later.wait_for(0ms) != std::future_status::ready) {
            test::spin(10ms);
        }
        EXPECT_EQ(later.get(), SingleInstance::Role::delivered);
    }
    ASSERT_TRUE(test::spinUntil([&] { return received.size() == sent.size(); }, 10s));
    EXPECT_EQ(received, sent);
}

// A copy that takes the connection but whose event loop never answers, and that does no work
// meanwhile (stuck in the kernel, or stopped): a child process that listens and then sleeps.
TEST(SingleInstanceTests, ACopyThatNeitherAnswersNorWorksIsToldApart) {
    test::TempDir dir;
    // Made before the fork: the child only makes system calls.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketIn(dir).toUtf8().constData(), sizeof address.sun_path - 1);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t stuck = ::fork();
    ASSERT_GE(stuck, 0);
    if (stuck == 0) {
        const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listening, 8) != 0) {
            ::_exit(1);
        }
        (void)::write(ready[1], "x", 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char listening = 0;
    ASSERT_EQ(::read(ready[0], &listening, 1), 1) << "the child could not listen";
    ::close(ready[0]);

    SingleInstance later(socketIn(dir));
    EXPECT_EQ(later.claim("reopen", [](const QByteArray&) {}), SingleInstance::Role::unanswered);
    EXPECT_EQ(later.silentCopy(), stuck);
    ::kill(stuck, SIGKILL);
    ::waitpid(stuck, nullptr, 0);

    // Once it is gone, the next launch runs.
    SingleInstance next(socketIn(dir));
    EXPECT_EQ(next.claim("reopen", [](const QByteArray&) {}), SingleInstance::Role::primary);
}

TEST(SingleInstanceTests, ASocketLeftByACrashIsTakenOver) {
    test::TempDir dir;
    // A socket file nobody listens on, as a killed copy leaves it.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketIn(dir).toUtf8().constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(stale);
    ASSERT_TRUE(std::filesystem::exists(dir / "app.socket"));

    SingleInstance instance(socketIn(dir));
    EXPECT_EQ(instance.claim("reopen", [](const QByteArray&) {}), SingleInstance::Role::primary);
}

} // namespace
} // namespace vi::platform
