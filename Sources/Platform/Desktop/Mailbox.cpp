#include "Platform/Desktop/Mailbox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <deque>
#include <mutex>

namespace vi::platform {

struct Mailbox::Shared {
    std::mutex mutex;
    std::deque<std::function<void()>> waiting;
    bool open = true;

    void runWaiting() {
        for (;;) {
            std::function<void()> call;
            {
                const std::lock_guard lock(mutex);
                if (!open || waiting.empty()) {
                    return;
                }
                call = std::move(waiting.front());
                waiting.pop_front();
            }
            call();
        }
    }
};

// Lives on the mailbox's thread; each wake-up event runs the waiting calls.
class Mailbox::Receiver final : public QObject {
public:
    explicit Receiver(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

    static QEvent::Type wakeType() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

protected:
    // Only wake-ups are custom events here; Qt sorts them without our code reading the event,
    // whose hand-over between threads race checkers cannot follow.
    void customEvent(QEvent*) override { shared_->runWaiting(); }

private:
    std::shared_ptr<Shared> shared_;
};

Mailbox::Mailbox() : shared_(std::make_shared<Shared>()) {
    if (QCoreApplication::instance() != nullptr) {
        receiver_ = new Receiver(shared_);
    }
}

Mailbox::~Mailbox() {
    std::deque<std::function<void()>> dropped; // let go of outside the lock
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->open = false;
        dropped.swap(shared_->waiting);
    }
    delete receiver_; // with it go the wake-ups still on their way
}

void Mailbox::post(std::function<void()> call) {
    if (receiver_ == nullptr) {
        call();
        return;
    }
    {
        const std::lock_guard lock(shared_->mutex);
        if (!shared_->open) {
            return;
        }
        shared_->waiting.push_back(std::move(call));
    }
    QCoreApplication::postEvent(receiver_, new QEvent(Receiver::wakeType()));
}

} // namespace vi::platform
