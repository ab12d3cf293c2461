/*
 * Reads an X selection the way another client would. It opens a connection of its own and makes an
 * unmapped input-only window. It asks the selection's owner to convert into a property on that
 * window, then runs the GUI thread's events until a SelectionNotify arrives or the connection
 * fails. On success it reads that property, deleting it as it does so, and returns its bytes. The
 * connection closes on every return through the unique_ptr's Disconnect deleter.
 */
#include "Support/X11Selection.h"

#include "Platform/Capture/XConnection.h"
#include "Support/GuiEvents.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace vi::test {

namespace {

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

// only_if_exists is 0, so the atom is created when missing. With no reply the result is
// XCB_ATOM_NONE.
xcb_atom_t internSelectionAtom(xcb_connection_t* c, const std::string& name) {
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()),
                                        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Large answers come in increments (INCR); a clipboard of a few file names never does, and a
// property read caps at this many 32-bit units, far above anything tested here.
constexpr std::uint32_t kLongestPropertyUnits = 1 << 20;

} // namespace

std::optional<std::string> selectionAsAnotherClient(const std::string& selection, const std::string& target,
                                                    std::chrono::milliseconds limit) {
    std::unique_ptr<xcb_connection_t, Disconnect> c(capture::connectToX(nullptr, nullptr));
    if (xcb_connection_has_error(c.get())) return std::nullopt;
    auto* screen = xcb_setup_roots_iterator(xcb_get_setup(c.get())).data;
    // An unmapped window of our own receives the answer in one of its properties.
    const xcb_window_t requestor = xcb_generate_id(c.get());
    // Property-change events are asked for on the requestor window.
    const std::uint32_t mask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c.get(), XCB_COPY_FROM_PARENT, requestor, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK, mask);
    const xcb_atom_t into = internSelectionAtom(c.get(), "VI_TEST_SELECTION");
    xcb_convert_selection(c.get(), requestor, internSelectionAtom(c.get(), selection), internSelectionAtom(c.get(), target), into,
                          XCB_CURRENT_TIME);
    // Flushing sends the queued requests, so the owner can see the conversion while the loop
    // waits.
    xcb_flush(c.get());

    bool answered = false;
    bool converted = false;
    spinUntil(
        [&] {
            // Every queued event is drained on each pass, and each one is freed.
            while (auto* event = xcb_poll_for_event(c.get())) {
                // Masking off the high bit also matches a SelectionNotify that the owner delivered
                // through SendEvent.
                if ((event->response_type & ~0x80) == XCB_SELECTION_NOTIFY) {
                    const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
                    answered = true;
                    // A property of NONE in the notify means the owner refused the conversion.
                    converted = notify->property != XCB_ATOM_NONE;
                }
                std::free(event);
            }
            return answered || xcb_connection_has_error(c.get());
        },
        limit);
    // A timeout, a refusal or a broken connection all leave converted false. The result of
    // spinUntil is not needed.
    if (!converted) return std::nullopt;

    // With delete set to 1, the server removes the property once it has been read.
    auto* reply = xcb_get_property_reply(
        c.get(), xcb_get_property(c.get(), 1, requestor, into, XCB_GET_PROPERTY_TYPE_ANY, 0, kLongestPropertyUnits),
        nullptr);
    if (!reply) return std::nullopt;
    std::string value(static_cast<const char*>(xcb_get_property_value(reply)),
                      static_cast<std::size_t>(xcb_get_property_value_length(reply))); // bytes
    std::free(reply);
    return value;
}

} // namespace vi::test
