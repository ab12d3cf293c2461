/*
 * Checks a project's numbers for NaN and infinity: the fixed scalars first, then each optional
 * value only when it is present, then every element of each list, returning false at the first
 * value that fails.
 */
#include "RecordCore/History/FiniteProject.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace vi {
namespace {

bool allFinite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Applies the per-element test to every item; an empty list passes, since std::all_of is true on
// an empty range.
template <typename T, typename Numbers>
bool everyFinite(const SharedList<T>& list, Numbers numbers) {
    return std::all_of(list.begin(), list.end(), numbers);
}

} // namespace

bool isFinite(const Project& p) {
    if (!allFinite({p.backgroundBlur, p.padding, p.radius, p.shadow, p.cursorSize, p.clickBounce, p.cameraSize,
                    p.maxZoom, p.maxSpeed, p.captionSize, p.captionBottom, p.trimStart}))
        return false;
    // An absent trim end or crop counts as finite, and only a value that is present is tested.
    if (p.trimEnd && !std::isfinite(*p.trimEnd)) return false;
    if (p.crop && !allFinite({p.crop->x, p.crop->y, p.crop->w, p.crop->h})) return false;
    if (!everyFinite(p.cuts, [](const TimeRange& r) { return allFinite({r.start, r.end}); })) return false;
    if (!everyFinite(p.splits, [](double s) { return std::isfinite(s); })) return false;
    // Absent captions, speed blocks and zoom blocks pass in the same way as an absent crop.
    if (p.captions && !everyFinite(*p.captions, [](const CaptionWord& w) { return allFinite({w.start, w.end}); }))
        return false;
    if (p.speedBlocks &&
        !everyFinite(*p.speedBlocks, [](const SpeedBlock& b) { return allFinite({b.start, b.end, b.speed}); }))
        return false;
    if (p.zoomBlocks && !everyFinite(*p.zoomBlocks, [](const ZoomBlock& b) {
            return allFinite({b.start, b.end, b.x, b.y, b.zoom});
        }))
        return false;
    return true;
}

} // namespace vi
