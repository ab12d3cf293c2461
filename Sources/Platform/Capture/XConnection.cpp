/*
 * Wraps one xcb connection: the constructor opens it through a process-wide lock and keeps the
 * screen the display string names, and the destructor closes it. Atoms are interned once per
 * connection and cached under their own mutex. Every property read goes through the private
 * property(), which fetches up to maxPropertyWords 32-bit units and returns null for a missing or
 * wrongly typed value. cardinals and cardinal then read 32-bit items from that reply, while text
 * and texts read 8-bit strings.
 */
#include "Platform/Capture/XConnection.h"

#include "Platform/Capture/CaptureError.h"

#include <cstring>
#include <mutex>

namespace vi::capture {

namespace {
// Titles and class names are short; a long property is read in one request up to this size.
constexpr std::uint32_t maxPropertyWords = 1 << 16;
}

xcb_connection_t* connectToX(const char* display, int* screenNumber) {
    static std::mutex connecting;
    std::lock_guard lock(connecting);
    return xcb_connect(display, screenNumber);
}

XConnection::XConnection(const char* display) {
    int screenNumber = 0;
    // xcb_connect returns a connection object even on failure, so the error is checked on it and
    // it must still be disconnected.
    connection_ = connectToX(display, &screenNumber);
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        // A display of ":1" gives "cannot connect to the X server :1"; with nullptr only the first
        // part is used.
        throw CaptureError("cannot connect to the X server" +
                           std::string(display ? std::string(" ") + display : std::string()));
    }
    auto it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // Walks the root list to the screen number that xcb_connect reported; it stops early if the
    // list runs out.
    for (int i = 0; it.rem > 0 && i < screenNumber; ++i) xcb_screen_next(&it);
    if (it.rem <= 0) {
        xcb_disconnect(connection_);
        throw CaptureError("the X server has no screen");
    }
    // Points into the setup data the connection owns, so it is valid only until xcb_disconnect.
    screen_ = it.data;
}

XConnection::~XConnection() {
    if (connection_) xcb_disconnect(connection_);
}

xcb_atom_t XConnection::atom(std::string_view name) {
    // The server round trip happens under this lock, so a concurrent call for any name waits for
    // it.
    std::lock_guard lock(atomsMutex_);
    const std::string key(name);
    if (auto found = atoms_.find(key); found != atoms_.end()) return found->second;
    // only_if_exists is 0, so the server creates the atom when the name is new.
    auto cookie = xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(key.size()), key.data());
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_, cookie, nullptr));
    // A refusal is cached as XCB_ATOM_NONE too, so the same name is not asked again.
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    atoms_.emplace(key, value);
    return value;
}

XcbReply<xcb_get_property_reply_t> XConnection::property(xcb_window_t window, xcb_atom_t property,
                                                         xcb_atom_t type) {
    // An atom the server refused reads as an absent property without a round trip.
    if (property == XCB_ATOM_NONE) return nullptr;
    auto cookie = xcb_get_property(connection_, 0, window, property, type, 0, maxPropertyWords);
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, cookie, nullptr));
    // Reply type NONE means the window has no such property.
    if (!reply || reply->type == XCB_ATOM_NONE) return nullptr;
    // When a specific type is asked for and the property has another, the server replies with its
    // real type and no data; that case becomes null here.
    if (type != XCB_ATOM_ANY && reply->type != type) return nullptr;
    return reply;
}

std::vector<std::uint32_t> XConnection::cardinals(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    auto reply = property(window, name, type);
    // Only format-32 properties are read; 8- and 16-bit ones give an empty result.
    if (!reply || reply->format != 32) return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes, so 12 bytes give 3 values.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::vector<std::uint32_t>(values, values + count);
}

std::optional<std::uint32_t> XConnection::cardinal(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    auto values = cardinals(window, name, type);
    if (values.empty()) return std::nullopt;
    return values.front();
}

std::string XConnection::text(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    auto reply = property(window, name, type);
    if (!reply || reply->format != 8) return {};
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    std::string value(bytes, static_cast<std::size_t>(length));
    // Some clients include the terminating zero.
    while (!value.empty() && value.back() == '\0') value.pop_back();
    return value;
}

std::vector<std::string> XConnection::texts(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    auto reply = property(window, name, type);
    if (!reply || reply->format != 8) return {};
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    std::vector<std::string> values;
    int start = 0;
    // Running to i == length also closes the last piece when it has no terminator, and consecutive
    // zeros give no empty strings: "a\0\0b" yields "a" and "b".
    for (int i = 0; i <= length; ++i) {
        if (i == length || bytes[i] == '\0') {
            if (i > start) values.emplace_back(bytes + start, static_cast<std::size_t>(i - start));
            start = i + 1;
        }
    }
    return values;
}

} // namespace vi::capture
