#include "Support/UpdateRecorder.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace vi::test {

void runUpdateCycle(platform::updates::UpdateEngine& engine, Recorder& recorder, bool userInitiated) {
    recorder.finished = false;
    userInitiated ? engine.checkForUpdates() : engine.checkForUpdatesInBackground();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (recorder.finished) {
            loop.quit();
        }
    });
    poll.start(5);
    // Only against a hang: a cycle against the loopback server takes well under a second.
    QTimer::singleShot(120'000, &loop, [&] {
        ADD_FAILURE() << "the update cycle did not end";
        loop.quit();
    });
    loop.exec();
}

} // namespace vi::test
