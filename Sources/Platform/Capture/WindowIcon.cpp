/*
 * Reads a _NET_WM_ICON value as a run of (width, height, pixels) records and keeps the one picture
 * that best fits a requested side. windowIcon fetches the property over the connection, and
 * pickIcon does the choosing on the plain vector, so the choosing can run without a server.
 */
#include "Platform/Capture/WindowIcon.h"

#include "Platform/Capture/XConnection.h"

namespace vi::capture {

namespace {
// Larger icons than this are not drawn by anyone; a bigger declared size is a damaged value.
constexpr std::uint32_t largestSide = 1024;
} // namespace

std::optional<WindowIcon> pickIcon(const std::vector<std::uint32_t>& property, int side) {
    std::optional<WindowIcon> best;
    // A picture that fits beats one that does not; among fitting ones the smaller area wins, and
    // among the rest the larger. With side 48 and pictures 16, 32, 64 and 128 square, the choice
    // moves 16 → 32 → 64 and stays at 64. On equal area the earlier picture stays.
    const auto better = [side](const WindowIcon& candidate, const WindowIcon& current) {
        const bool fits = candidate.width >= side && candidate.height >= side;
        const bool currentFits = current.width >= side && current.height >= side;
        if (fits != currentFits) return fits;
        const long area = static_cast<long>(candidate.width) * candidate.height;
        const long currentArea = static_cast<long>(current.width) * current.height;
        return fits ? area < currentArea : area > currentArea;
    };
    std::size_t at = 0;
    while (at + 2 <= property.size()) {
        const std::uint32_t width = property[at];
        const std::uint32_t height = property[at + 1];
        // The bound also keeps width × height well inside size_t and the int casts below.
        if (width == 0 || height == 0 || width > largestSide || height > largestSide) break;
        const std::size_t count = static_cast<std::size_t>(width) * height;
        // The loop condition guarantees at + 2 <= size, so this subtraction cannot wrap.
        if (count > property.size() - at - 2) break;
        WindowIcon icon{static_cast<int>(width), static_cast<int>(height),
                        std::vector<std::uint32_t>(property.begin() + static_cast<long>(at + 2),
                                                   property.begin() + static_cast<long>(at + 2 + count))};
        if (!best || better(icon, *best)) best = std::move(icon);
        at += 2 + count;
    }
    return best;
}

std::optional<WindowIcon> windowIcon(XConnection& connection, xcb_window_t window, int side) {
    return pickIcon(connection.cardinals(window, connection.atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL), side);
}

} // namespace vi::capture
