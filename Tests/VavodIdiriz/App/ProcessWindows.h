#pragma once

#include <QImage>
#include <QRect>

#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vi::test {

// What the test X server shows of another process: its windows (by _NET_WM_PID), where they
// are, what they look like, and the window manager's close request.
class ProcessWindows {
public:
    ProcessWindows();
    ~ProcessWindows();
    ProcessWindows(const ProcessWindows&) = delete;
    ProcessWindows& operator=(const ProcessWindows&) = delete;

    // Every window of the process anywhere in the tree, viewable or not.
    std::vector<xcb_window_t> windowsOf(std::int64_t pid);
    // Those that are mapped and whose parents are too, with a title: what a person sees.
    std::vector<xcb_window_t> shownWindowsOf(std::int64_t pid);

    bool viewable(xcb_window_t window);
    std::string title(xcb_window_t window);
    // The window's inside, on the screen.
    QRect rectOnScreen(xcb_window_t window);
    QImage grab(const QRect& onScreen);
    // What the window manager sends when its close button is clicked.
    void askToClose(xcb_window_t window);

private:
    void collect(xcb_window_t parent, std::int64_t pid, std::vector<xcb_window_t>& found);
    xcb_atom_t atom(const char* name);

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
};

} // namespace vi::test
