#pragma once

#include <xcb/xproto.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace vi::capture {

class XConnection;

// One picture of a window's icon: width × height pixels, row by row, each 0xAARRGGBB (not
// premultiplied), as _NET_WM_ICON holds them.
struct WindowIcon {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

// Of the pictures in a _NET_WM_ICON value (width, height, then the pixels, repeated), the smallest
// that is at least `side` on both sides, else the largest. A picture whose size is zero, absurd or
// longer than what is left of the value ends the reading: what came before it still counts.
std::optional<WindowIcon> pickIcon(const std::vector<std::uint32_t>& property, int side);

// The icon `window` declares, picked for `side`; none when it declares none.
std::optional<WindowIcon> windowIcon(XConnection& connection, xcb_window_t window, int side);

} // namespace vi::capture
