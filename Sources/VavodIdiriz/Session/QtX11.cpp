/*
 * Reaches the X server through Qt's own xcb connection and interns atoms on it with a blocking
 * round trip.
 */
#include "VavodIdiriz/Session/QtX11.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>

namespace vi::ui {

xcb_connection_t* qtX11Connection() {
    // The result is null when there is no application object or the platform is not X11.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    // This call waits for the server's reply. xcb allocates the reply, and it is freed below; free
    // on null does nothing.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

} // namespace vi::ui
