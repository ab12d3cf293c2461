/*
 * Chooses the 4:2:0 picture each frame goes into and fills in what composing did not convert.
 * `next` takes back the newest kept picture nothing else shares, with its stale areas, or draws
 * one from the pool. `finish` then converts the whole picture, converts only its stale areas
 * outside `repainted`, or copies everything outside `repainted` from the newest kept picture. Each
 * finished picture is kept with no stale areas, and later frames' repainted areas are added to
 * every kept picture.
 */
#include "RecordCore/Export/KeptPictures.h"

#include "Platform/Raster/RectSets.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace vi {

namespace {

// A kept picture's stale areas past this many are joined into one box: converting a little
// more costs less than tracking many small areas.
constexpr std::size_t kMostStaleAreas = 16;

// Copies into `to` the rows and columns of `from` (4:2:0 pictures of the same size) that none
// of `skipped` (areas with even corners that do not overlap) covers.
void copyOutside(const media::PixelBuffer& from, const media::PixelBuffer& to, const std::vector<raster::IntRect>& skipped)
{
    // Rounded down to even, since copies go by 2×2 blocks sharing one chroma sample; an odd last
    // row or column is never copied.
    const int width = from.width() & ~1;
    const int height = from.height() & ~1;
    std::vector<std::pair<int, int>> covered; // [begin, end) columns of one pair of rows
    // Copies columns [begin, end) of luma rows y and y+1, and half that span of chroma row y/2 in
    // both chroma planes.
    const auto copyColumns = [&](int y, int begin, int end) {
        if (end <= begin)
            return;
        for (int row = y; row < y + 2; ++row)
            std::memcpy(to.data(0) + static_cast<std::ptrdiff_t>(row) * to.stride(0) + begin,
                        from.data(0) + static_cast<std::ptrdiff_t>(row) * from.stride(0) + begin, size_t(end - begin));
        for (int plane = 1; plane < 3; ++plane)
            std::memcpy(to.data(plane) + static_cast<std::ptrdiff_t>(y / 2) * to.stride(plane) + begin / 2,
                        from.data(plane) + static_cast<std::ptrdiff_t>(y / 2) * from.stride(plane) + begin / 2,
                        size_t(end - begin) / 2);
    };
    for (int y = 0; y < height; y += 2) {
        covered.clear();
        for (const raster::IntRect& area : skipped) {
            if (y >= area.y && y < area.bottom())
                covered.emplace_back(std::clamp(area.x, 0, width), std::clamp(area.right(), 0, width));
        }
        // Sorted by start, only the gaps are copied; x moves past each end. E.g. width 8 with
        // [2,4) and [3,6) copies [0,2) and [6,8).
        std::sort(covered.begin(), covered.end());
        int x = 0;
        for (const auto& [begin, end] : covered) {
            copyColumns(y, x, begin);
            x = std::max(x, end);
        }
        copyColumns(y, x, width);
    }
}

} // namespace

// A count of 0 acts as 1.
KeptPictures::KeptPictures(std::size_t kept) : most_(std::max<std::size_t>(1, kept)) {}

media::PixelBuffer KeptPictures::next(media::PixelBufferPool& pool)
{
    // Cleared so a pool picture does not count as reused.
    reusedStale_.reset();
    // The newest free picture is the least stale one.
    for (auto kept = kept_.rbegin(); kept != kept_.rend(); ++kept) {
        if (!kept->picture.isSoleOwner())
            continue;
        media::PixelBuffer picture = std::move(kept->picture);
        reusedStale_ = std::move(kept->stale);
        // Leaving the list stops markStale from adding to it; its stale areas move to
        // reusedStale_.
        kept_.erase(std::next(kept).base());
        return picture;
    }
    return pool.acquire();
}

bool KeptPictures::startsAfresh() const { return kept_.empty() && !reusedStale_; }

void KeptPictures::markStale(const std::vector<raster::IntRect>& repainted)
{
    for (Kept& kept : kept_) {
        kept.stale.insert(kept.stale.end(), repainted.begin(), repainted.end());
        if (kept.stale.size() > kMostStaleAreas) {
            raster::IntRect all;
            for (const raster::IntRect& area : kept.stale)
                all = raster::united(all, area);
            kept.stale = {all};
        }
    }
}

media::PixelBuffer KeptPictures::finish(media::PixelBuffer picture, const std::vector<raster::IntRect>& repainted,
                                        const Convert& convert)
{
    const bool afresh = startsAfresh();
    markStale(repainted);
    if (afresh) {
        convert({0, 0, picture.width(), picture.height()}, picture);
        ++fresh_;
    } else if (reusedStale_) {
        // Joined so overlapping stale areas are converted once; parts inside `repainted` were
        // converted during composing.
        raster::joinOverlapping(*reusedStale_);
        for (const raster::IntRect& stale : *reusedStale_)
            for (const raster::IntRect& area : raster::uncovered(stale, repainted))
                convert(area, picture);
        ++reused_;
    } else {
        // Every kept picture is still shared. The newest one matches the canvas before this frame
        // everywhere outside `repainted`.
        copyOutside(kept_.back().picture, picture, repainted);
        ++fresh_;
    }
    reusedStale_.reset();
    kept_.push_back({picture, {}});
    if (kept_.size() > most_)
        kept_.erase(kept_.begin());
    return picture;
}

} // namespace vi
