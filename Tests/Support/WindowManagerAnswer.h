#pragma once

#include <QRect>
#include <QWindow>

#include <chrono>
#include <functional>

namespace vi::test {

// Runs the GUI thread's events until the window manager has answered for the top-level X window
// `window` and Qt has taken its answer in: the window is framed (reparented, with the frame
// extents the manager sets on a window it manages) and viewable, and `place` (what the test
// reads of it, such as a widget's geometry()) is the place the X server has (inside the frame or,
// as some managers tell it, at the frame's corner). Before that, what
// Qt gives is only what it asked for, and a test that compares it checks nothing. False when
// that does not come within `timeout`. Needs the X display.
bool waitForWindowManager(WId window, const std::function<QRect()>& place, std::chrono::milliseconds timeout);

} // namespace vi::test
