#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThreadPool>

#include <functional>
#include <utility>

namespace vi::editorwork {

// Runs `job` on a worker thread of the shared pool.
inline void inBackground(std::function<void()> job) { QThreadPool::globalInstance()->start(std::move(job)); }

// Runs `call` on the thread of `context` (the GUI thread for the models), as a queued call that
// is dropped when the context is gone first. The caller must keep `context` alive while posting.
template <typename Call>
void onGuiThread(QObject* context, Call&& call) {
    QMetaObject::invokeMethod(context, std::forward<Call>(call), Qt::QueuedConnection);
}

// The same with the application as the context (while no model exists yet); runs at once
// without an application.
template <typename Call>
void onGuiThread(Call&& call) {
    if (auto* application = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(application, std::forward<Call>(call), Qt::QueuedConnection);
    } else {
        call();
    }
}

} // namespace vi::editorwork
