#pragma once

#include <algorithm>

namespace vi::ui::timeline {

// The part of [left, right] worth shaping when only [fromX, toX] is painted: cut `margin` beyond
// the painted stretch, so rounded corners only show where the shape really ends.
struct Span {
    double from = 0;
    double to = 0;
    bool empty() const { return !(to > from); }
};

inline Span visibleSpan(double left, double right, double fromX, double toX, double margin) {
    return {std::max(left, fromX - margin), std::min(right, toX + margin)};
}

} // namespace vi::ui::timeline
