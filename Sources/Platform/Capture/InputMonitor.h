#pragma once

#include "Platform/Capture/ServerTime.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace vi::capture {

class XConnection;

// One press the user made anywhere on the screen.
struct InputEvent {
    enum class Kind { leftDown, rightDown, keyDown, scroll };
    Kind kind = Kind::leftDown;
    double time = 0; // host clock, when the press happened (not when it reached us)
};

// A key pressed while modifiers are held, as X names them: the key by the keysym it gives without
// a modifier ("r"), the modifiers as the core protocol's mask (Control 4, Mod1 (Alt) 8).
struct KeyChord {
    std::uint32_t keysym = 0;
    std::uint16_t modifiers = 0;
};

// Watches clicks, right clicks, key presses and scroll steps of the whole desktop through XInput2 raw
// events, on a connection and thread of its own ("vi.input"). On X11 no permission is needed to see
// other applications' keys. Events aimed at the windows of `ownPids` (the click's window under the
// pointer, the key's focus window) are left out, as our own panels are not part of the recording.
//
// A `leaveOut` chord (the application's own global key) is not reported either: its key pressed
// while exactly its modifiers are held, and the presses of those modifiers that led to it. So that
// they can be taken back, presses of the chord's modifier keys are held until the next press,
// their release or stop(), and then reported with their own times.
class InputMonitor {
public:
    using Handler = std::function<void(const InputEvent&)>;

    // Throws CaptureError when there is no X server.
    InputMonitor(Handler onEvent, std::vector<std::uint32_t> ownPids, const char* display = nullptr,
                 std::optional<KeyChord> leaveOut = std::nullopt);
    ~InputMonitor();
    InputMonitor(const InputMonitor&) = delete;
    InputMonitor& operator=(const InputMonitor&) = delete;

    // Whether key presses of other applications can be seen: XInput 2.2 is there and took the raw
    // key selection.
    bool seesKeys() const { return seesKeys_; }
    // Whether anything is watched at all (false without XInput 2).
    bool watching() const { return watching_; }

    // Starts the thread; events arrive on it. Stop ends it; after stop() returns no handler runs.
    void start();
    void stop();

private:
    void run();
    void endThread();
    void handle(int type, std::uint32_t detail, std::uint32_t flags, std::uint32_t serverTime);
    void readKeyboard(const KeyChord& chord);
    std::uint16_t modifierOf(std::uint32_t keycode) const;
    std::uint16_t heldModifiers() const;
    void report(const InputEvent& event);
    void reportHeldBack();

    std::shared_ptr<XConnection> connection_;
    Handler onEvent_;
    std::vector<std::uint32_t> ownPids_;
    std::uint8_t opcode_ = 0;
    bool watching_ = false;
    bool seesKeys_ = false;
    int wakeFd_ = -1;
    ServerTime serverTime_;
    // The chord left out, as key codes: its key's, and each modifier bit's (index = bit number).
    std::optional<KeyChord> leaveOut_;
    std::vector<std::uint32_t> chordKeys_;
    std::vector<std::vector<std::uint32_t>> modifierKeys_;
    // The input thread's (stop()'s once it has ended): modifier keys down, and presses held back.
    std::set<std::uint32_t> heldKeys_;
    std::vector<std::pair<std::uint32_t, InputEvent>> heldBack_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace vi::capture
