#pragma once

#include <xcb/xcb.h>

#include <cstdint>

namespace vi::test {

// Drives the test X server's pointer and keyboard through XTest, as a user would.
class FakeInput {
public:
    FakeInput();
    ~FakeInput();
    FakeInput(const FakeInput&) = delete;
    FakeInput& operator=(const FakeInput&) = delete;

    void moveTo(int x, int y);
    // Press and release: 1 left, 3 right, 4/5 wheel up/down.
    void click(std::uint8_t button);
    // `steps` clicks of a wheel button (4 up, 5 down) in one burst, as one flick of the wheel
    // sends them: the server takes them in at once, whatever this thread's turns.
    void scroll(std::uint8_t button, int steps);
    void key(std::uint8_t keycode);
    // One half of a key stroke, for combinations and keys held down.
    void press(std::uint8_t keycode);
    void release(std::uint8_t keycode);
    // The first key code that gives `keysym` on the server's keyboard (0 when none does).
    std::uint8_t keycodeOf(std::uint32_t keysym);
    void focus(xcb_window_t window);
    // The window that has the keyboard focus (XCB_INPUT_FOCUS_POINTER_ROOT: the one under the
    // pointer; XCB_NONE: none).
    xcb_window_t focused();

    // A key code that exists on the server's keyboard ("a" on the usual layouts).
    static constexpr std::uint8_t someKey = 38;

private:
    void sync();
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
};

} // namespace vi::test
