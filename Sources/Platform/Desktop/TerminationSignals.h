#pragma once

#include <functional>

namespace vi::platform {

// Turns SIGTERM and SIGINT into a call of `quit` on the GUI thread, through a pipe the signal
// handler writes one byte to and the event loop watches, so the application ends through its
// ordinary quit path. Install once, on the GUI thread, with a QCoreApplication.
void quitOnTerminationSignals(std::function<void()> quit);

} // namespace vi::platform
