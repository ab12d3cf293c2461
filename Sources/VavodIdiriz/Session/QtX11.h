#pragma once

#include <xcb/xcb.h>

namespace vi::ui {

// The application's own connection to the X server, for requests that must reach the server in
// order with Qt's own (a property set before a window maps, a request made right after it maps);
// none off X11.
xcb_connection_t* qtX11Connection();

// The atom of `name` on `connection`; XCB_ATOM_NONE when the server refuses.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name);

} // namespace vi::ui
