#pragma once

namespace vi::capture {

// Whether a compositing manager runs on the X display in $DISPLAY (it owns the selection
// _NET_WM_CM_S0): only then do see-through parts of a window show what lies behind it, rather
// than black. False without an X display.
bool compositingManagerRunning();

} // namespace vi::capture
