/*
 * Creates a real X11 window for capture tests and drives it over its own XCB connection. The
 * constructor opens the connection, creates and titles the window, maps it and waits until it is
 * viewable. If asked, it then gets the window manager to list it as kept above. Painting, moving,
 * resizing, raising and destroying each send their requests and then call sync(), so a test that
 * captures right after a call sees its effect. The connection, window and graphics context are
 * owned by the object; destroy() may run before the destructor, which calls it again harmlessly.
 * waitUntil() and pixelAt() are free helpers the tests use beside it.
 */
#include "Support/X11TestWindow.h"

#include "Platform/Capture/XConnection.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vi::test {

namespace {
// Looks up an atom by name, returning XCB_ATOM_NONE if the server gives no reply. The 0 passed as
// only_if_exists makes the server create the atom when it does not exist yet.
xcb_atom_t internWindowAtom(xcb_connection_t* c, const char* name) {
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                                        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}
} // namespace

X11TestWindow::X11TestWindow(const Options& options) {
    connection_ = capture::connectToX(nullptr, nullptr);
    // On failure only the connection exists, so it is the only thing released before throwing.
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        throw std::runtime_error("no X server for the test window");
    }
    // Only the first screen's root is used, both as parent and as target of the root messages in
    // keepAbove().
    auto* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    // XCB takes the values in the order of their mask bits: back pixel, then override redirect,
    // then event mask, matching the mask passed below. Exposure events are asked for but only
    // drained by sync().
    const std::uint32_t values[] = {options.colour, options.overrideRedirect ? 1u : 0u, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root,
                      static_cast<std::int16_t>(options.rect.x), static_cast<std::int16_t>(options.rect.y),
                      static_cast<std::uint16_t>(options.rect.width), static_cast<std::uint16_t>(options.rect.height),
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK,
                      values);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, internWindowAtom(connection_, "_NET_WM_NAME"),
                        internWindowAtom(connection_, "UTF8_STRING"), 8, static_cast<std::uint32_t>(options.title.size()),
                        options.title.data());
    // WM_CLASS holds the instance and class names, each ended by a NUL. "TestApp" gives
    // "TestApp\0TestApp\0", 16 bytes.
    const std::string wmClass = options.appClass + '\0' + options.appClass + '\0';
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(wmClass.size()), wmClass.data());
    // The pid is written as one 32-bit CARDINAL; a pid of 0 leaves the property unset.
    if (options.pid != 0) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, internWindowAtom(connection_, "_NET_WM_PID"),
                            XCB_ATOM_CARDINAL, 32, 1, &options.pid);
    }
    // The requested place is the user's choice, so the window manager keeps it.
    std::uint32_t hints[18] = {};
    // WM_NORMAL_HINTS is 18 32-bit words under ICCCM. Word 0 holds the flags, and words 1 to 4
    // carry x, y, width and height. The flags here mark the position and size as given by the
    // user.
    constexpr std::uint32_t userPosition = 1, userSize = 2;
    hints[0] = userPosition | userSize;
    hints[1] = static_cast<std::uint32_t>(options.rect.x);
    hints[2] = static_cast<std::uint32_t>(options.rect.y);
    hints[3] = static_cast<std::uint32_t>(options.rect.width);
    hints[4] = static_cast<std::uint32_t>(options.rect.height);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    gc_ = xcb_generate_id(connection_);
    // The context is created with no values; every painter sets its foreground before drawing.
    xcb_create_gc(connection_, gc_, window_, 0, nullptr);
    xcb_map_window(connection_, window_);
    // The map request must reach the server before its state is polled.
    sync();
    // A window manager maps the window in its own time (after framing it).
    waitUntil(
        [&] {
            // The reply is freed every round; a missing reply counts as not viewable yet.
            auto* attributes = xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window_), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            return viewable;
        },
        std::chrono::seconds(2));
    // keepAbove() runs only after the window is viewable, so the manager has already framed it.
    if (options.keptAbove) {
        keepAbove(screen->root);
    }
}

// The test environment's window manager keeps no "above" state of its own and writes the state
// list afresh whenever the focus moves, in its own time after a window maps (a pointer over the
// new window moves it again). So the window takes the focus first, then says it is kept above
// until the statement has held for a while.
void X11TestWindow::keepAbove(xcb_window_t root) {
    const xcb_atom_t active = internWindowAtom(connection_, "_NET_ACTIVE_WINDOW");
    const xcb_atom_t state = internWindowAtom(connection_, "_NET_WM_STATE");
    const xcb_atom_t above = internWindowAtom(connection_, "_NET_WM_STATE_ABOVE");
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window_;
    message.type = active;
    // The message carries no timestamp: data32[1] stays 0.
    message.data.data32[0] = 2; // from a pager, acting for the user
    xcb_send_event(connection_, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    sync();
    // Reads at most 32 items of a property, so longer lists are cut. The value length is in bytes,
    // so it is divided by 4 to count 32-bit items. A missing reply or another format gives an
    // empty list.
    const auto atomsOf = [&](xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
        auto* reply = xcb_get_property_reply(connection_, xcb_get_property(connection_, 0, window, property, type, 0, 32),
                                             nullptr);
        std::vector<std::uint32_t> values;
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    };
    // Focus counts as taken only when the root's active window list is exactly this one window.
    waitUntil([&] { return atomsOf(root, active, XCB_ATOM_WINDOW) == std::vector<std::uint32_t>{window_}; },
              std::chrono::seconds(2));
    const auto saysAbove = [&] {
        const auto states = atomsOf(window_, state, XCB_ATOM_ATOM);
        return std::find(states.begin(), states.end(), above) != states.end();
    };
    // Long enough for the manager's late answers to the map and the focus to have come.
    constexpr auto held = std::chrono::milliseconds(300);
    // Each attempt replaces the state list with ABOVE alone. It then watches for 300 ms for the
    // manager to drop it. If the manager does, the write is repeated, up to 10 times, about 3 s at
    // most.
    constexpr int attempts = 10;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, state, XCB_ATOM_ATOM, 32, 1, &above);
        sync();
        // waitUntil() returns false when ABOVE is still listed at the end of the 300 ms, so the
        // statement held and the work is done.
        if (!waitUntil([&] { return !saysAbove(); }, held)) {
            return;
        }
    }
}

X11TestWindow::~X11TestWindow() {
    destroy();
    // destroy() returns at once if the window is already gone, so only the connection is left to
    // close here.
    xcb_disconnect(connection_);
}

void X11TestWindow::fill(std::uint32_t colour) {
    // A width and height of 0 in the clear request stretch to the window's edges, so the whole
    // window repaints with the new background pixel. Exposures are not generated.
    xcb_change_window_attributes(connection_, window_, XCB_CW_BACK_PIXEL, &colour);
    xcb_clear_area(connection_, 0, window_, 0, 0, 0, 0);
    sync();
}

void X11TestWindow::fillRect(const capture::PixelRect& rect, std::uint32_t colour) {
    // The shared context keeps this foreground; every other painter sets its own before drawing.
    xcb_change_gc(connection_, gc_, XCB_GC_FOREGROUND, &colour);
    const xcb_rectangle_t r{static_cast<std::int16_t>(rect.x), static_cast<std::int16_t>(rect.y),
                            static_cast<std::uint16_t>(rect.width), static_cast<std::uint16_t>(rect.height)};
    xcb_poly_fill_rectangle(connection_, window_, gc_, 1, &r);
    sync();
}

void X11TestWindow::setBackground(std::uint32_t colour, const std::vector<Patch>& patches) {
    // Without a geometry reply nothing is changed.
    auto* geometry = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window_), nullptr);
    if (!geometry) return;
    const xcb_pixmap_t background = xcb_generate_id(connection_);
    // The pixmap takes the window's depth and current size. If the window is resized later, the
    // server tiles it from the origin.
    xcb_create_pixmap(connection_, geometry->depth, background, window_, geometry->width, geometry->height);
    const auto paint = [&](const capture::PixelRect& rect, std::uint32_t fill) {
        xcb_change_gc(connection_, gc_, XCB_GC_FOREGROUND, &fill);
        const xcb_rectangle_t r{static_cast<std::int16_t>(rect.x), static_cast<std::int16_t>(rect.y),
                                static_cast<std::uint16_t>(rect.width), static_cast<std::uint16_t>(rect.height)};
        xcb_poly_fill_rectangle(connection_, background, gc_, 1, &r);
    };
    // The base colour fills the whole pixmap first, so patches drawn after it lie on top. Later
    // patches cover earlier ones where they overlap.
    paint({0, 0, geometry->width, geometry->height}, colour);
    std::free(geometry);
    for (const Patch& patch : patches) paint(patch.rect, patch.colour);
    // From here the server repaints exposed parts from the pixmap, so the patches come back
    // without the test drawing again.
    xcb_change_window_attributes(connection_, window_, XCB_CW_BACK_PIXMAP, &background);
    xcb_free_pixmap(connection_, background); // the window keeps it as long as it needs it
    xcb_clear_area(connection_, 0, window_, 0, 0, 0, 0);
    sync();
}

void X11TestWindow::moveTo(int x, int y) {
    // Negative coordinates go through the unsigned value list as their two's complement bit
    // pattern.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
    xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    sync();
}

void X11TestWindow::resize(int width, int height) {
    const std::uint32_t values[] = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
    xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    sync();
}

void X11TestWindow::raise() {
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    sync();
}

void X11TestWindow::destroy() {
    // window_ set to XCB_WINDOW_NONE marks the window as gone, which makes repeated calls do
    // nothing.
    if (window_ == XCB_WINDOW_NONE) return;
    // The context is freed while the window it was created for still exists.
    xcb_free_gc(connection_, gc_);
    xcb_destroy_window(connection_, window_);
    window_ = XCB_WINDOW_NONE;
    sync();
}

void X11TestWindow::sync() {
    // GetInputFocus has a reply, and replies come in request order. Waiting for it therefore means
    // every earlier request has been handled by the server.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    // Expose events are not needed: the background fill does the painting.
    while (auto* event = xcb_poll_for_event(connection_)) std::free(event);
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition runs at least once. It is asked once more at the deadline, so it may still
    // succeed then even when the timeout is 0.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::uint32_t pixelAt(const std::uint8_t* pixels, int stride, int x, int y) {
    // Each pixel is 4 bytes and stride is in bytes per row. Bytes {0x10, 0x20, 0x30, x} give
    // 0x302010, and the fourth byte is ignored.
    const std::uint8_t* p = pixels + static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(x) * 4;
    return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

} // namespace vi::test
