/*
 * Asks the X server, over a short-lived connection, whether the selection _NET_WM_CM_S0 has an
 * owner.
 */
#include "Platform/Capture/Compositing.h"

#include "Platform/Capture/CaptureError.h"
#include "Platform/Capture/XConnection.h"

namespace vi::capture {

bool compositingManagerRunning() {
    try {
        XConnection x;
        const xcb_atom_t selection = x.atom("_NET_WM_CM_S0");
        if (selection == XCB_ATOM_NONE) return false;
        const XcbReply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(x.get(), xcb_get_selection_owner(x.get(), selection), nullptr));
        return owner && owner->owner != XCB_NONE;
    } catch (const CaptureError&) {
        return false;
    }
}

} // namespace vi::capture
