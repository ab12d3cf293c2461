/*
 * Rectangle arithmetic on normalised frames plus the JSON mapping; each operation builds a fresh
 * NRect from edges or a centre, and from_json reads through the coding helpers so malformed input
 * throws DocumentError.
 */
#include "RecordCore/Documents/NRect.h"

#include "RecordCore/Documents/JsonCoding.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace vi {

NRect NRect::united(const NRect& o) const {
    const double left = std::min(x, o.x);
    const double top = std::min(y, o.y);
    const double right = std::max(maxX(), o.maxX());
    const double bottom = std::max(maxY(), o.maxY());
    // Corners come from each rectangle, so (0,0,0,0) united with (0.5,0.5,0.2,0.2) gives
    // (0,0,0.7,0.7).
    return {left, top, right - left, bottom - top};
}

NRect NRect::clampedToUnit() const {
    const double cw = std::min(w, 1.0);
    const double ch = std::min(h, 1.0);
    // Example: x 1.2 with w 0.3 keeps the width and moves x to 0.7; w 1.5 becomes 1 with x forced
    // to 0.
    return {std::min(std::max(x, 0.0), 1.0 - cw), std::min(std::max(y, 0.0), 1.0 - ch), cw, ch};
}

bool NRect::contains(const NRect& o) const {
    constexpr double e = containsTolerance;
    return o.x >= x - e && o.y >= y - e && x + w + e >= o.x + o.w && y + h + e >= o.y + o.h;
}

bool NRect::contains(double px, double py) const { return x <= px && px <= x + w && y <= py && py <= y + h; }

NRect NRect::scaled(double s) const {
    const double sw = w * s;
    const double sh = h * s;
    return {midX() - sw * 0.5, midY() - sh * 0.5, sw, sh};
}

void to_json(nlohmann::json& j, const NRect& r) {
    j = nlohmann::json{{"x", coding::finite(r.x, "x")},
                       {"y", coding::finite(r.y, "y")},
                       {"w", coding::finite(r.w, "w")},
                       {"h", coding::finite(r.h, "h")}};
}

void from_json(const nlohmann::json& j, NRect& r) {
    // The object check comes first, so a non-object is reported as such rather than as a missing
    // member.
    coding::object(j, "a rectangle");
    r = NRect(coding::number(j, "x"), coding::number(j, "y"), coding::number(j, "w"), coding::number(j, "h"));
}

} // namespace vi
