#pragma once

#include "Platform/Capture/Displays.h"
#include "Platform/Capture/Windows.h"

#include <optional>
#include <string>
#include <vector>

namespace vi::app::SelfTest {

// Windows narrower than this are palettes and toolbars rather than something worth recording.
inline constexpr int narrowestWindow = 240;

// The display to record: the primary one, else the first; none when there is no display.
std::optional<capture::DisplayInfo> mainDisplay(const std::vector<capture::DisplayInfo>& displays);

// The window to record: the largest by area among those on screen, of an ordinary type, not kept
// above the others and at least `narrowestWindow` wide; the first of equally large ones wins.
std::optional<capture::WindowInfo> largestWindow(const std::vector<capture::WindowInfo>& windows);

// "displays: " followed by each display as its id, a blank and its size: ["65 1920x1080"].
std::string displaysLine(const std::vector<capture::DisplayInfo>& displays);
// "window: " followed by the window's application ("?" when it names none) and its size.
std::string windowLine(const capture::WindowInfo& window);

} // namespace vi::app::SelfTest
