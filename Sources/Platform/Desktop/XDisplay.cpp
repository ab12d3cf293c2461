/*
 * Probes $DISPLAY by opening and closing an xcb connection; an unset or empty variable counts as
 * no display.
 */
#include "Platform/Desktop/XDisplay.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace vi::platform {

bool xDisplayAnswers() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        return false;
    }
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

} // namespace vi::platform
