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

} // namespace vi::platform
