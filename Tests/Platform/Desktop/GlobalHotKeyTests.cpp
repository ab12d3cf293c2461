/*
 * Checks the status a GlobalHotKey reports: taken while another X connection holds the same grab
 * on the root window, active once that connection closes, and noDisplay when DISPLAY is unset.
 */
#include "Platform/Desktop/GlobalHotKey.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace vi::platform {
namespace {

// Another X client that holds Ctrl+Alt+R (no lock keys) on the root window.
class OtherProgram {
public:
    OtherProgram() {
        connection_ = xcb_connect(nullptr, nullptr);
        // Uses the first screen's root window, where a global key grab is made.
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, 0x72);
        code_ = codes[0];
        std::free(codes);
        xcb_key_symbols_free(symbols);
        // The checked request and xcb_request_check wait for the server's answer, so the grab is
        // in place before any GlobalHotKey is made; its error reply, if any, is freed unread.
        std::free(xcb_request_check(connection_, xcb_grab_key_checked(connection_, 1, root_, modifiers, code_,
                                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
    }
    // Closing the connection releases its grab, which the second half of the first test relies on.
    ~OtherProgram() { xcb_disconnect(connection_); }

private:
    static constexpr std::uint16_t modifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_keycode_t code_ = 0;
};

TEST(GlobalHotKeyTests, ACombinationAnotherProgramHoldsIsTaken) {
    {
        const OtherProgram other;
        const GlobalHotKey key([] {});
        EXPECT_EQ(key.status(), GlobalHotKey::Status::taken);
    }
    const GlobalHotKey key([] {});
    EXPECT_EQ(key.status(), GlobalHotKey::Status::active) << "free again once the other program is gone";
}

TEST(GlobalHotKeyTests, NoDisplayNoKey) {
    const std::string display = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
    unsetenv("DISPLAY");
    {
        const GlobalHotKey key([] {});
        EXPECT_EQ(key.status(), GlobalHotKey::Status::noDisplay);
    }
    // Runs after the inner scope, so the key is destroyed before DISPLAY is set again.
    setenv("DISPLAY", display.c_str(), 1);
}

} // namespace
} // namespace vi::platform
