#include "Support/WindowManagerAnswer.h"

#include "Platform/Capture/XConnection.h"
#include "Support/GuiEvents.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace vi::test {
namespace {

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
Owned<Reply> own(Reply* reply) {
    return Owned<Reply>(reply, &std::free);
}

// The window manager's answer as the X server holds it, once the window is framed and viewable:
// its inside on the screen, and the same moved out by the frame's left and top edges. Qt gives
// one or the other as the window's place, by how the manager tells it where the window went.
struct Framed {
    QRect inside;
    QRect byFrame;
};

std::optional<Framed> framedPlace(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t frameExtents) {
    const auto attributes = own(xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return std::nullopt;
    const auto tree = own(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    if (!tree || tree->parent == tree->root) return std::nullopt;
    const auto extents = own(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, frameExtents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!extents || xcb_get_property_value_length(extents.get()) != 4 * 4) return std::nullopt;
    // Left, right, top, bottom.
    const auto* edges = static_cast<const std::uint32_t*>(xcb_get_property_value(extents.get()));
    const auto geometry = own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    const auto onRoot = own(
        xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, window, tree->root, 0, 0), nullptr));
    if (!geometry || !onRoot) return std::nullopt;
    const QRect inside(onRoot->dst_x, onRoot->dst_y, geometry->width, geometry->height);
    return Framed{inside, inside.translated(-static_cast<int>(edges[0]), -static_cast<int>(edges[2]))};
}

} // namespace

bool waitForWindowManager(WId window, const std::function<QRect()>& place, std::chrono::milliseconds timeout) {
    xcb_connection_t* connection = capture::connectToX(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    constexpr const char* name = "_NET_FRAME_EXTENTS";
    const auto atom = own(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    const xcb_atom_t frameExtents = atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
    const auto id = static_cast<xcb_window_t>(window);
    const bool answered = spinUntil(
        [&] {
            const auto framed = framedPlace(connection, id, frameExtents);
            const QRect given = place();
            return framed && (given == framed->inside || given == framed->byFrame);
        },
        timeout);
    xcb_disconnect(connection);
    return answered;
}

} // namespace vi::test
