#pragma once

namespace vi::capture {

// Whether this session's screen can be recorded: an X display answers and offers the extensions
// capture needs (shared-memory images and off-screen window pictures). False on a session without
// X, such as Wayland alone. There is nobody to ask for permission on X11.
bool canCaptureScreen();

} // namespace vi::capture
