#pragma once

#include "RecordCore/Documents/NRect.h"

#include <optional>

// How the crop editor's drags and keys turn a starting crop and a translation into a new crop.
// Translations are fractions of the source's width (dx) and height (dy); every result lies inside
// the frame. Pure, so the clamps are tested without a widget.
namespace vi::ui::cropGeometry {

// No side of a resized crop falls below this fraction of the source's side.
inline constexpr double smallestSide = 0.15;

// The corner handles: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
inline constexpr int handleCount = 4;
inline constexpr int bottomRight = 3;
constexpr bool isRight(int handle) { return handle % 2 == 1; }
constexpr bool isBottom(int handle) { return handle >= 2; }

// `start` moved by (dx, dy) and stopped at the frame's edges; its size never changes.
NRect moved(const NRect& start, double dx, double dy);

// `start` with the corner `handle` moved by (dx, dy): each moved edge stays inside the frame and
// `smallestSide` short of the opposite one. A result wider and taller than
// `Edits::fullFrameCrop` (both strictly) is the whole frame, which is no crop.
std::optional<NRect> resized(const NRect& start, int handle, double dx, double dy);

} // namespace vi::ui::cropGeometry
