/*
 * Turns SIGTERM and SIGINT into a call of the given quit function on the event loop: the handler
 * only writes a byte to a non-blocking pipe, and a QSocketNotifier on its read end drains the pipe
 * and calls quit.
 */
#include "Platform/Desktop/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace vi::platform {

namespace {

// Read end first, write end second; both stay -1 until installation succeeds, so a read end of 0
// or more also means already installed.
std::array<int, 2> wakePipe{-1, -1};

void onTerminationSignal(int) {
    // The handler interrupts arbitrary code, which may read errno right after; write could
    // overwrite it.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void quitOnTerminationSignals(std::function<void()> quit) {
    // A second call, or a failed pipe2, returns without installing handlers.
    if (wakePipe[0] >= 0 || ::pipe2(wakePipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(wakePipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [quit = std::move(quit)] {
        char bytes[16];
        // Drains every pending byte so several signals in a row lead to one quit per wakeup.
        while (::read(wakePipe[0], bytes, sizeof bytes) > 0) {
        }
        quit();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

} // namespace vi::platform
