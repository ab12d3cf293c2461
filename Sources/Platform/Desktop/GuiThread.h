#pragma once

#include <functional>

class QObject;

namespace vi::platform {

// Runs `call` on the GUI thread (the thread of the Qt application), from any thread. With a
// context, the call is dropped when the context is gone by the time it would run; the caller
// must keep the context alive while posting. Without an application it runs at once.
//
// Calls travel through a queue under our own lock, and Qt only carries a wake-up, so the
// hand-over of what a call holds is ordered where race checkers can see it.
void runOnGuiThread(std::function<void()> call, QObject* context = nullptr);

// Lets go of the calls still waiting, without running them, here on the GUI thread; then of
// those that letting go posted in turn. For the end of the process, once the event loop has
// ended and the threads that post have stopped: what a call holds (a model a worker let go
// last, with its player's threads) ends now, while the application and everything its threads
// use still exist. A call posted later waits for good and is never let go.
void dropWaitingGuiCalls();

} // namespace vi::platform
