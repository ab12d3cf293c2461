/*
 * Sends fake pointer and key events to the X server through XTest over one connection, and reads
 * or sets the keyboard focus. The connection is opened in the constructor and closed only in the
 * destructor. Every public call except keycodeOf ends with sync() or its own reply, a round trip
 * that returns only once the server has handled every request sent before it, so a test that acts
 * right after a call sees that event already taken in.
 */
#include "Support/FakeInput.h"

#include "Platform/Capture/XConnection.h"

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace vi::test {

namespace {
constexpr std::chrono::milliseconds pressDuration{30};
}

FakeInput::FakeInput() {
    connection_ = capture::connectToX(nullptr, nullptr);
    // The failed connection is released here because a constructor that throws never runs the
    // destructor.
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        throw std::runtime_error("no X server for fake input");
    }
    // Motion events are placed on the first screen's root window, so moveTo's x and y are root
    // coordinates.
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

FakeInput::~FakeInput() { xcb_disconnect(connection_); }

void FakeInput::sync() {
    // Only the round trip matters: the reply can come back only after everything queued before it,
    // and it is freed unread.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

void FakeInput::moveTo(int x, int y) {
    // Detail 0 with root_ given makes the motion absolute rather than relative; coordinates are
    // narrowed to 16 bits.
    xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), 0);
    sync();
}

void FakeInput::click(std::uint8_t button) {
    xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
    // A window manager that grabs the pointer on a press must see the press before the release, or
    // it waits for a release that already happened and drags the window along.
    std::this_thread::sleep_for(pressDuration);
    xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void FakeInput::scroll(std::uint8_t button, int steps) {
    for (int step = 0; step < steps; ++step) {
        // Presses and releases go out back to back with a single sync after the loop, so the whole
        // burst reaches the server together; with steps of 0 or less nothing is sent but the sync
        // still runs.
        xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    sync();
}

void FakeInput::key(std::uint8_t keycode) {
    // Unlike click(), no pause between press and release.
    xcb_test_fake_input(connection_, XCB_KEY_PRESS, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection_, XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void FakeInput::press(std::uint8_t keycode) {
    xcb_test_fake_input(connection_, XCB_KEY_PRESS, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void FakeInput::release(std::uint8_t keycode) {
    xcb_test_fake_input(connection_, XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

std::uint8_t FakeInput::keycodeOf(std::uint32_t keysym) {
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
    // Only the first code of the returned list is used; a null list gives 0.
    const std::uint8_t code = codes != nullptr ? codes[0] : 0;
    std::free(codes);
    xcb_key_symbols_free(symbols);
    // A list whose first entry is XCB_NO_SYMBOL holds no codes, which also reads as 0.
    return code == XCB_NO_SYMBOL ? 0 : code;
}

void FakeInput::focus(xcb_window_t window) {
    // If the window later goes away, the focus reverts to the pointer root.
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    sync();
}

xcb_window_t FakeInput::focused() {
    auto* reply = xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
    // A failed request gives a null reply, reported as XCB_NONE.
    const xcb_window_t focus = reply ? reply->focus : static_cast<xcb_window_t>(XCB_NONE);
    std::free(reply);
    return focus;
}

} // namespace vi::test
