#include "VavodIdiriz/Tools/OffThread.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

#include <pthread.h>

#include <thread>

namespace vi::app {

void runOffThread(const std::function<void()>& work) {
    QEventLoop loop;
    std::thread worker([&] {
        pthread_setname_np(pthread_self(), "vi.tool");
        work();
        // Queued: it reaches the loop even when the work ends before the loop has begun.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
}

void waitFor(std::chrono::milliseconds time) {
    QEventLoop loop;
    // Precise: a coarse timer may end a timed wait up to 5 % early.
    QTimer::singleShot(time, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace vi::app
