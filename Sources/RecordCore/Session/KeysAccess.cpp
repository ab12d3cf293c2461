/*
 * Answers whether other applications' key presses are seen, reading the given check once at
 * construction and then on timer ticks after each request; each request has its own timer and
 * reading count, and only the turn from false to true emits seesKeysChanged.
 */
#include "RecordCore/Session/KeysAccess.h"

#include "RecordCore/Recording/InputRecorder.h"

#include <QTimer>

namespace vi {

KeysAccess::KeysAccess(std::function<bool()> read, std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent), read_(std::move(read)), interval_(interval), seesKeys_(read_()) {}

KeysAccess::KeysAccess(QObject* parent) : KeysAccess(&InputRecorder::seesKeys, readingInterval, parent) {}

void KeysAccess::request() {
    if (seesKeys_) return;
    InputRecorder::requestKeys();
    // The polling's timer is a child of this model: it never outlives it, and dies with its polling.
    auto* timer = new QTimer(this);
    timer->setInterval(interval_);
    ++pollings_;
    connect(timer, &QTimer::timeout, this, [this, timer, readings = 0]() mutable {
        ++readings;
        const bool sees = read_();
        if (sees && !seesKeys_) {
            seesKeys_ = true;
            emit seesKeysChanged();
        }
        if (sees || readings >= readingsPerRequest) {
            timer->stop();
            // deleteLater rather than delete, since the timer is still delivering this very
            // timeout.
            timer->deleteLater();
            --pollings_;
        }
    });
    timer->start();
}

} // namespace vi
