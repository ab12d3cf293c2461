/*
 * Picks what the self-test records, either a display or a window, and writes the report lines that
 * name it. mainDisplay prefers the primary display, and largestWindow filters the windows by
 * recordable() before comparing their areas. None of these functions keeps any state.
 */
#include "VavodIdiriz/SelfTest/Targets.h"

#include "VavodIdiriz/SelfTest/Report.h"

#include <cstdint>

namespace vi::app::SelfTest {

namespace {

std::string sizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

bool recordable(const capture::WindowInfo& window) {
    // A window is recordable only if all four hold; one 239 pixels wide is skipped even when it is
    // the largest.
    return window.onScreen && window.ordinaryType && !window.keptAbove && window.bounds.width >= narrowestWindow;
}

std::int64_t area(const capture::WindowInfo& window) {
    // The product is taken in 64 bits, so a very large width times height cannot overflow an int.
    return std::int64_t{window.bounds.width} * std::int64_t{window.bounds.height};
}

} // namespace

std::optional<capture::DisplayInfo> mainDisplay(const std::vector<capture::DisplayInfo>& displays) {
    for (const auto& display : displays) {
        if (display.primary) {
            return display;
        }
    }
    // Checked only after the loop: a non-empty list with no primary display falls back to its
    // first entry.
    if (displays.empty()) {
        return std::nullopt;
    }
    return displays.front();
}

std::optional<capture::WindowInfo> largestWindow(const std::vector<capture::WindowInfo>& windows) {
    std::optional<capture::WindowInfo> chosen;
    for (const auto& window : windows) {
        // The comparison is strictly greater, so of two windows with equal areas the earlier one
        // stays chosen.
        if (recordable(window) && (!chosen || area(window) > area(*chosen))) {
            chosen = window;
        }
    }
    return chosen;
}

std::string displaysLine(const std::vector<capture::DisplayInfo>& displays) {
    std::vector<std::string> items;
    for (const auto& display : displays) {
        items.push_back(std::to_string(display.id) + " " + sizeText(display.frame.width, display.frame.height));
    }
    return "displays: " + listText(items);
}

std::string windowLine(const capture::WindowInfo& window) {
    // An empty application name is shown as "?" so that the line still has its three parts.
    const std::string owner = window.appName.empty() ? "?" : window.appName;
    return "window: " + owner + " " + sizeText(window.bounds.width, window.bounds.height);
}

} // namespace vi::app::SelfTest
