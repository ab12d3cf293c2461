#include "RecordCore/Session/HotKey.h"

#include "Platform/Desktop/GlobalHotKey.h"
#include "Platform/Desktop/Mailbox.h"

namespace vi {

namespace {

// Written and read only on the GUI thread: the press is handed there before the action is read.
std::function<void()>& sharedAction() {
    static std::function<void()> action;
    return action;
}

// The grab, and the mailbox that carries its presses to the GUI thread, outlive every HotKey:
// they end with the process.
platform::GlobalHotKey& grab() {
    static auto* presses = new platform::Mailbox;
    static auto* key = new platform::GlobalHotKey([] {
        presses->post([] {
            if (const auto& action = sharedAction()) {
                action();
            }
        });
    });
    return *key;
}

} // namespace

HotKey::HotKey(std::function<void()> action) {
    sharedAction() = std::move(action);
    grab();
}

HotKey::Registration HotKey::registration() {
    switch (grab().status()) {
    case platform::GlobalHotKey::Status::active: return Registration::active;
    case platform::GlobalHotKey::Status::taken: return Registration::taken;
    case platform::GlobalHotKey::Status::noDisplay: return Registration::noDisplay;
    }
    return Registration::noDisplay;
}

} // namespace vi
