/*
 * Set operations on integer rectangles: the bounding box of two rectangles, merging overlapping
 * rectangles until none overlap, and subtracting covering rectangles from an area to leave
 * disjoint pieces.
 */
#include "Platform/Raster/RectSets.h"

#include <algorithm>
#include <utility>

namespace vi::raster {

// Returns the bounding box, not the exact union. An empty rectangle is ignored, so it cannot
// stretch the box. For example, (0,0,2,2) and (5,5,1,1) give (0,0,6,6).
IntRect united(const IntRect& a, const IntRect& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    return {left, top, std::max(a.right(), b.right()) - left, std::max(a.bottom(), b.bottom()) - top};
}

void joinOverlapping(std::vector<IntRect>& areas)
{
    // After each merge the scan starts over, because the grown rectangle may now overlap ones
    // already passed. The loop ends when a full pass finds no pair with a non-empty intersection.
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < areas.size() && !joined; ++i) {
            for (std::size_t j = i + 1; j < areas.size(); ++j) {
                if (areas[i].intersected(areas[j]).isEmpty())
                    continue;
                areas[i] = united(areas[i], areas[j]);
                // j is always after i, so erasing it leaves the merged rectangle at i in place.
                areas.erase(areas.begin() + std::ptrdiff_t(j));
                joined = true;
                break;
            }
        }
    }
}

// Each cover cuts every piece it meets into at most four parts: full-width strips above and below
// the cut, then side parts within the cut's rows. This keeps the pieces disjoint. For example,
// (0,0,10,10) minus (2,3,4,4) gives (0,0,10,3), (0,7,10,3), (0,3,2,4) and (6,3,4,4). An empty area
// gives no pieces.
std::vector<IntRect> uncovered(const IntRect& area, const std::vector<IntRect>& covers)
{
    std::vector<IntRect> pieces;
    if (!area.isEmpty())
        pieces.push_back(area);
    std::vector<IntRect> next;
    for (const IntRect& cover : covers) {
        next.clear();
        for (const IntRect& piece : pieces) {
            const IntRect cut = piece.intersected(cover);
            if (cut.isEmpty()) {
                next.push_back(piece);
                continue;
            }
            // What lies above and below the cut across the whole piece, then beside it.
            if (cut.y > piece.y)
                next.push_back({piece.x, piece.y, piece.width, cut.y - piece.y});
            if (cut.bottom() < piece.bottom())
                next.push_back({piece.x, cut.bottom(), piece.width, piece.bottom() - cut.bottom()});
            if (cut.x > piece.x)
                next.push_back({piece.x, cut.y, cut.x - piece.x, cut.height});
            if (cut.right() < piece.right())
                next.push_back({cut.right(), cut.y, piece.right() - cut.right(), cut.height});
        }
        // Swapping reuses both vectors' storage from one cover to the next.
        std::swap(pieces, next);
    }
    return pieces;
}

} // namespace vi::raster
