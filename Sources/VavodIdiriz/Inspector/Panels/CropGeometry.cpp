/*
 * Turns a drag or key translation into a new crop. moved keeps the crop's size and clamps its
 * origin into the frame. resized moves only the two edges that meet at the grabbed corner, and the
 * opposite edges stay fixed. It returns nullopt when the result covers nearly the whole frame.
 */
#include "VavodIdiriz/Inspector/Panels/CropGeometry.h"

#include "RecordCore/Edits/Edits.h"

#include <algorithm>

namespace vi::ui::cropGeometry {

NRect moved(const NRect& start, double dx, double dy) {
    // min after max: a crop larger than the frame ends at the frame's far edge, never below 0.
    const double x = std::min(std::max(0.0, start.x + dx), 1 - start.w);
    const double y = std::min(std::max(0.0, start.y + dy), 1 - start.h);
    return {x, y, start.w, start.h};
}

std::optional<NRect> resized(const NRect& start, int handle, double dx, double dy) {
    double left = start.x;
    double right = start.x + start.w;
    double top = start.y;
    double bottom = start.y + start.h;
    // Handles 1 and 3 move the right edge and 0 and 2 the left. For example, with x 0.2, w 0.3 and
    // handle 0 at dx 0.5, left becomes min(0.7, 0.5 - 0.15) = 0.35, so the width stops at 0.15.
    if (isRight(handle))
        right = std::min(std::max(right + dx, left + smallestSide), 1.0);
    else
        left = std::max(0.0, std::min(left + dx, right - smallestSide));
    if (isBottom(handle))
        bottom = std::min(std::max(bottom + dy, top + smallestSide), 1.0);
    else
        top = std::max(0.0, std::min(top + dy, bottom - smallestSide));
    const NRect result{left, top, right - left, bottom - top};
    // Both sides must exceed the limit, so a crop that is full width but shorter stays a crop.
    if (result.w > Edits::fullFrameCrop && result.h > Edits::fullFrameCrop) return std::nullopt;
    return result;
}

} // namespace vi::ui::cropGeometry
