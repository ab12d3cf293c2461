#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace vi::platform {

// Ctrl+Alt+R for the whole X display, whichever window has the focus: a passive grab of every
// key code that gives the keysym "r", with Control and Mod1 (Alt), and again with CapsLock,
// with NumLock (whose modifier bit is read from the server's modifier mapping) and with both,
// so that the lock keys do not hide the combination. The grabs are made again when the
// keyboard mapping changes. The key runs on its own X connection and thread ("vi.hotkey").
// A press calls `pressed` on that thread; a key held down calls it once (the server's
// auto-repeat presses are not new presses).
class GlobalHotKey {
public:
    enum class Status {
        active,    // grabbed: presses arrive
        taken,     // another X client holds the combination (the grab failed with BadAccess)
        noDisplay, // no X display to grab on (DISPLAY unset, or the server does not answer)
    };

    // The combination: the key that gives the keysym "r", with Control (the core modifier mask 4)
    // and Mod1, Alt (8).
    static constexpr std::uint32_t keysym = 0x0072;
    static constexpr std::uint16_t modifiers = 4 | 8;

    // Grabs at once, on the calling thread, so the status is known when this returns.
    explicit GlobalHotKey(std::function<void()> pressed);
    // Releases the grabs and ends the thread.
    ~GlobalHotKey();
    GlobalHotKey(const GlobalHotKey&) = delete;
    GlobalHotKey& operator=(const GlobalHotKey&) = delete;

    Status status() const { return status_; }

private:
    struct Connection;

    void run();

    std::function<void()> pressed_;
    std::unique_ptr<Connection> connection_;
    Status status_ = Status::noDisplay;
    int stopFd_ = -1;
    std::thread thread_;
};

} // namespace vi::platform
