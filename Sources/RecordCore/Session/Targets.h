#pragma once

#include "Platform/Capture/Displays.h"
#include "Platform/Capture/Geometry.h"
#include "Platform/Capture/Windows.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vi::targets {

// Windows too small to make a useful recording are not offered.
inline constexpr int minimumWindowWidth = 240;
inline constexpr int minimumWindowHeight = 160;
// Longer window titles are cut to this many characters and an ellipsis.
inline constexpr int titleCutLength = 45;
inline constexpr int longestWholeTitle = 46;

// The windows a person can pick to record, from the window list in its order: windows of other
// applications (a class name, not our process) that are shown, ordinary (not docks, menus or
// override-redirect popups) and large enough. Sorted by application name, then title, by code point
// after canonical composition; equal windows keep the list's order.
std::vector<capture::WindowInfo> recordableWindows(const std::vector<capture::WindowInfo>& windows, std::uint32_t ownPid);

// Whether two lists show the same windows: the same ids and titles in the same order.
bool sameWindows(const std::vector<capture::WindowInfo>& a, const std::vector<capture::WindowInfo>& b);

// The monitor's output name, else "Display <id>".
std::string displayName(const capture::DisplayInfo& display);
// "App · Title", the application alone when the title is empty or the same, "Window" without one.
std::string windowName(const capture::WindowInfo& window);

// The display a refresh keeps or picks: the chosen one while it exists, else the primary, else the
// first; none without displays.
std::optional<std::uint32_t> keptDisplay(const std::vector<capture::DisplayInfo>& displays,
                                          std::optional<std::uint32_t> chosen);

// Of `screens` (rectangles in root-window pixels, y downwards), the index of the first that holds
// the centre of `rect`; nullopt when none does (the caller takes the main screen).
std::optional<std::size_t> screenFor(const capture::PixelRect& rect, const std::vector<capture::PixelRect>& screens);

} // namespace vi::targets
