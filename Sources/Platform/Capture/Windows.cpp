/*
 * Finds and describes recordable client windows through EWMH properties and core X requests.
 * listWindows takes the window manager's client list, or the viewable root children when there is
 * none, and describes each id with describeWindow, dropping ids that fail. windowBounds,
 * activateWindow and topLevelOf answer single questions about one window and share only the
 * connection.
 */
#include "Platform/Capture/Windows.h"

#include "Platform/Capture/XConnection.h"

#include <algorithm>

namespace vi::capture {

namespace {

std::vector<xcb_window_t> clientList(XConnection& connection) {
    // The stacking list is tried first because it is ordered bottom to top; an empty or missing
    // property falls through to the next name.
    for (const char* name : {"_NET_CLIENT_LIST_STACKING", "_NET_CLIENT_LIST"}) {
        auto ids = connection.cardinals(connection.root(), connection.atom(name), XCB_ATOM_WINDOW);
        if (!ids.empty()) return {ids.begin(), ids.end()};
    }
    return {};
}

// Without a window manager, every mapped, managed-looking child of the root is a window.
std::vector<xcb_window_t> mappedRootChildren(XConnection& connection) {
    auto cookie = xcb_query_tree(connection.get(), connection.root());
    XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection.get(), cookie, nullptr));
    if (!tree) return {};
    const auto* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    std::vector<xcb_window_t> windows;
    // One attributes round trip per child; a child that vanished meanwhile gives no reply and is
    // skipped.
    for (int i = 0; i < count; ++i) {
        auto attrCookie = xcb_get_window_attributes(connection.get(), children[i]);
        XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection.get(), attrCookie, nullptr));
        if (!attributes || attributes->override_redirect ||
            attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT ||
            attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
            continue;
        }
        windows.push_back(children[i]);
    }
    return windows;
}

} // namespace

std::optional<PixelRect> windowBounds(XConnection& connection, xcb_window_t window) {
    auto geometryCookie = xcb_get_geometry(connection.get(), window);
    // Both requests are sent before either reply is awaited, so the two cost one round trip.
    // Geometry's own x and y are relative to the parent, which is usually the window manager's
    // frame; translating the window's (0, 0) to the root gives its position on screen.
    auto translateCookie = xcb_translate_coordinates(connection.get(), window, connection.root(), 0, 0);
    XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection.get(), geometryCookie, nullptr));
    XcbReply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(connection.get(), translateCookie, nullptr));
    // Either reply missing means the window is gone.
    if (!geometry || !origin) return std::nullopt;
    return PixelRect{origin->dst_x, origin->dst_y, geometry->width, geometry->height};
}

std::optional<WindowInfo> describeWindow(XConnection& connection, xcb_window_t window) {
    auto attrCookie = xcb_get_window_attributes(connection.get(), window);
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection.get(), attrCookie, nullptr));
    auto bounds = windowBounds(connection, window);
    if (!attributes || !bounds) return std::nullopt;

    WindowInfo info;
    info.id = window;
    info.bounds = *bounds;
    info.onScreen = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    info.overrideRedirect = attributes->override_redirect != 0;
    const auto types = connection.cardinals(window, connection.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM);
    // A window without _NET_WM_WINDOW_TYPE keeps the default of true.
    if (!types.empty()) {
        // The first type the window names is its preferred one.
        info.ordinaryType = types.front() == connection.atom("_NET_WM_WINDOW_TYPE_NORMAL") ||
                            types.front() == connection.atom("_NET_WM_WINDOW_TYPE_DIALOG");
    }
    const auto states = connection.cardinals(window, connection.atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
    const xcb_atom_t above = connection.atom("_NET_WM_STATE_ABOVE");
    info.keptAbove = std::find(states.begin(), states.end(), above) != states.end();
    info.title = connection.text(window, connection.atom("_NET_WM_NAME"), connection.atom("UTF8_STRING"));
    // Falls back to the legacy WM_NAME in any encoding when _NET_WM_NAME is missing or empty.
    if (info.title.empty()) info.title = connection.text(window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY);
    const auto classNames = connection.texts(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    // WM_CLASS holds the instance name and then the class name, so index 1 is the class.
    if (classNames.size() >= 2) {
        info.appName = classNames[1];
    } else if (!classNames.empty()) {
        info.appName = classNames[0];
    }
    info.pid = connection.cardinal(window, connection.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL).value_or(0);
    return info;
}

void activateWindow(XConnection& connection, xcb_window_t window) {
    // A window manager that keeps EWMH names its check window on the root.
    if (!connection.cardinal(connection.root(), connection.atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW)) return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = connection.atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2; // source: a pager or task list acting for the user
    message.data.data32[1] = XCB_CURRENT_TIME;
    // Sent to the root with the substructure masks, as EWMH requires for client messages addressed
    // to the window manager.
    xcb_send_event(connection.get(), 0, connection.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection.get());
}

std::vector<WindowInfo> listWindows(XConnection& connection) {
    auto ids = clientList(connection);
    // With no client list from a window manager, the tree query stands in.
    if (ids.empty()) ids = mappedRootChildren(connection);
    std::vector<WindowInfo> windows;
    windows.reserve(ids.size());
    for (auto id : ids) {
        if (auto info = describeWindow(connection, id)) windows.push_back(std::move(*info));
    }
    return windows;
}

xcb_window_t topLevelOf(XConnection& connection, xcb_window_t window) {
    xcb_window_t current = window;
    // Window trees are shallow; the bound only guards against a server that lies.
    constexpr int maxDepth = 64;
    for (int depth = 0; depth < maxDepth; ++depth) {
        auto cookie = xcb_query_tree(connection.get(), current);
        XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection.get(), cookie, nullptr));
        if (!tree) return XCB_WINDOW_NONE;
        // A parent of none is what the root itself reports, so passing the root returns the root.
        if (tree->parent == connection.root() || tree->parent == XCB_WINDOW_NONE) return current;
        current = tree->parent;
    }
    // Reached only when the chain exceeds maxDepth levels.
    return XCB_WINDOW_NONE;
}

} // namespace vi::capture
