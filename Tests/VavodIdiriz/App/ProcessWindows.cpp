/*
 * Opens its own connection to the X server and answers questions about another process's windows.
 * windowsOf walks the whole window tree from the root, keeping each window whose _NET_WM_PID
 * property equals the pid, and shownWindowsOf narrows those to viewable ones with a title.
 * rectOnScreen and grab find where a window's inside lies on the root and copy those pixels;
 * askToClose sends the window manager's close request. A missing reply gives an empty result, not
 * an error.
 */
#include "ProcessWindows.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace vi::test {

namespace {

// xcb replies are allocated with malloc and belong to the caller, so they are freed with free; a
// null reply stays null for callers to test.
template <typename T>
std::unique_ptr<T, decltype(&std::free)> owned(T* reply) {
    return {reply, &std::free};
}

} // namespace

ProcessWindows::ProcessWindows() {
    connection_ = xcb_connect(nullptr, nullptr);
    // xcb_connect hands back a connection object even when it fails, so it is released here; the
    // destructor does not run for a constructor that throws.
    if (xcb_connection_has_error(connection_) != 0) {
        xcb_disconnect(connection_);
        throw std::runtime_error("no X server to look at windows on");
    }
    // The first screen's root: where the tree walk starts and what screen coordinates are relative
    // to.
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

ProcessWindows::~ProcessWindows() { xcb_disconnect(connection_); }

xcb_atom_t ProcessWindows::atom(const char* name) {
    const auto reply = owned(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

void ProcessWindows::collect(xcb_window_t parent, std::int64_t pid, std::vector<xcb_window_t>& found) {
    const auto tree = owned(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, parent), nullptr));
    if (!tree) {
        return;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    const xcb_atom_t pidAtom = atom("_NET_WM_PID");
    for (int index = 0; index < count; ++index) {
        // One 32-bit CARDINAL is asked for; the 4-byte length check makes sure a whole value is
        // there before it is read.
        const auto property = owned(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, children[index], pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        if (property && xcb_get_property_value_length(property.get()) == 4 &&
            *static_cast<const std::uint32_t*>(xcb_get_property_value(property.get())) == pid) {
            found.push_back(children[index]);
        }
        // Every child is searched, matched or not, because the process's windows sit below frames
        // the window manager owns.
        collect(children[index], pid, found);
    }
}

std::vector<xcb_window_t> ProcessWindows::windowsOf(std::int64_t pid) {
    std::vector<xcb_window_t> found;
    collect(root_, pid, found);
    return found;
}

std::vector<xcb_window_t> ProcessWindows::shownWindowsOf(std::int64_t pid) {
    std::vector<xcb_window_t> shown;
    for (const xcb_window_t window : windowsOf(pid)) {
        // Viewable in X means mapped with every ancestor mapped; an empty title drops untitled
        // helper windows.
        if (viewable(window) && !title(window).empty()) {
            shown.push_back(window);
        }
    }
    return shown;
}

bool ProcessWindows::viewable(xcb_window_t window) {
    const auto attributes = owned(
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::string ProcessWindows::title(xcb_window_t window) {
    // At most 256 32-bit units are read, so a title longer than 1024 bytes comes back cut short.
    const auto property = owned(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 256),
        nullptr));
    if (!property) {
        return {};
    }
    return std::string(static_cast<const char*>(xcb_get_property_value(property.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(property.get())));
}

QRect ProcessWindows::rectOnScreen(xcb_window_t window) {
    const auto geometry = owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    // The geometry's position is relative to the parent frame, so the window's origin is
    // translated to root coordinates instead.
    const auto place = owned(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr));
    if (!geometry || !place) {
        return {};
    }
    return {place->dst_x, place->dst_y, geometry->width, geometry->height};
}

QImage ProcessWindows::grab(const QRect& onScreen) {
    const auto image = owned(xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<std::int16_t>(onScreen.x()),
                      static_cast<std::int16_t>(onScreen.y()), static_cast<std::uint16_t>(onScreen.width()),
                      static_cast<std::uint16_t>(onScreen.height()), ~0u),
        nullptr));
    if (!image) {
        return {};
    }
    // A 24-bit screen gives 32-bit pixels, B, G, R and padding.
    const QImage view(xcb_get_image_data(image.get()), onScreen.width(), onScreen.height(), onScreen.width() * 4,
                      QImage::Format_RGB32);
    // The view borrows the reply's buffer, which is freed on return, so the pixels are copied out
    // first.
    return view.copy();
}

void ProcessWindows::askToClose(xcb_window_t window) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // Propagate off and no event mask deliver the message to the client that created the window;
    // the flush sends it now, since xcb buffers requests.
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(connection_);
}

} // namespace vi::test
