#include "Platform/Desktop/SingleInstance.h"

#include "Support/GuiEvents.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <future>

namespace vi::platform {
namespace {

using namespace std::chrono_literals;

QString socketIn(const test::TempDir& dir) { return QString::fromStdString((dir / "app.socket").string()); }

TEST(SingleInstanceTests, ALaterLaunchHandsItsMessageToTheRunningCopy) {
    test::TempDir dir;
    QStringList received;
    SingleInstance running(socketIn(dir));
    ASSERT_EQ(running.claim("reopen", [&](const QString& message) { received << message; }),
              SingleInstance::Role::primary);

    // The later launch is another process in life; here a thread, while this one runs the events.
    auto later = std::async(std::launch::async, [&] {
        SingleInstance second(socketIn(dir));
        return second.claim("open /home/person/Videos/a b.mp4", [](const QString&) {});
    });
    while (later.wait_for(0ms) != std::future_status::ready) {
        test::spin(10ms);
    }
    EXPECT_EQ(later.get(), SingleInstance::Role::delivered);
    EXPECT_TRUE(test::spinUntil([&] { return !received.isEmpty(); }, 10s)) << "nothing was received";
    EXPECT_EQ(received, QStringList{"open /home/person/Videos/a b.mp4"});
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
    EXPECT_EQ(instance.claim("reopen", [](const QString&) {}), SingleInstance::Role::primary);
}

} // namespace
} // namespace vi::platform
