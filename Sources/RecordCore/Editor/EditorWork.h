#pragma once

#include "Platform/Desktop/BackgroundWork.h"
#include "Platform/Desktop/GuiThread.h"

#include <QObject>

#include <functional>
#include <utility>

namespace vi::editorwork {

// Runs `job` on a shared worker thread.
inline void inBackground(std::function<void()> job) { platform::runInBackground(std::move(job)); }

// Runs `call` on the GUI thread, dropped when `context` is gone first (the caller keeps it
// alive while posting).
template <typename Call>
void onGuiThread(QObject* context, Call&& call) {
    platform::runOnGuiThread(std::function<void()>(std::forward<Call>(call)), context);
}

// The same while no model exists yet.
template <typename Call>
void onGuiThread(Call&& call) {
    platform::runOnGuiThread(std::function<void()>(std::forward<Call>(call)));
}

} // namespace vi::editorwork
