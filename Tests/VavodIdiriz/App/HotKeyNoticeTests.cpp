/*
 * Checks that when another X client already holds Ctrl+Alt+R on the root window, HotKey reports
 * the key as taken, two notes of that result leave one message box under the window, and the log's
 * first line records the clash; the separate xcb connection stays open to the end, so its grab
 * holds while HotKey registers.
 */
#include "VavodIdiriz/App/HotKeyNotice.h"

#include "Platform/Desktop/Diag.h"

#include "Support/GuiEvents.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <fstream>

namespace vi::app {
namespace {

using namespace std::chrono_literals;

TEST(HotKeyNoticeTests, AKeyAnotherProgramHoldsIsLoggedAndToldOnce) {
    test::TempDir state;
    // The last argument 1 replaces any value already set, and the change lasts for the rest of the
    // process.
    setenv("XDG_STATE_HOME", state.path().c_str(), 1);

    // Another X client grabs Ctrl+Alt+R first.
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(other);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, 0x72);
    // The checked request is waited on, so the grab is in place on the server before HotKey is
    // built; the returned error, or null, is freed either way.
    std::free(xcb_request_check(other, xcb_grab_key_checked(other, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1,
                                                            codes[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
    std::free(codes);
    xcb_key_symbols_free(symbols);

    const HotKey key([] {});
    ASSERT_EQ(HotKey::registration(), HotKey::Registration::taken);
    QWidget window;
    // Each note makes its box at once, or none.
    noteHotKeyRegistration(HotKey::registration(), &window);
    // The second note must add no second box.
    noteHotKeyRegistration(HotKey::registration(), &window);

    const auto boxes = window.findChildren<QMessageBox*>("hotKeyTaken");
    ASSERT_EQ(boxes.size(), 1) << "told once per launch";
    EXPECT_EQ(boxes.front()->windowTitle(), "Vavod Idiriz");
    EXPECT_EQ(boxes.front()->text(), "Ctrl+Alt+R is used by another program, so it can't start or stop recordings. "
                                     "Free it there and restart Vavod Idiriz.");
    EXPECT_EQ(boxes.front()->standardButtons(), QMessageBox::Ok);

    platform::Diag::flush();
    std::ifstream log(platform::Diag::file());
    std::string line;
    std::getline(log, line);
    // The first 21 characters of the line are a prefix the test does not compare.
    EXPECT_EQ(line.substr(21), "hotkey: Ctrl+Alt+R is taken by another program");
    xcb_disconnect(other);
}

} // namespace
} // namespace vi::app
