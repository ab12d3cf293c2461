#include "RecordCore/Composing/CanvasStage.h"

#include <algorithm>

namespace vi {

namespace {

// Areas of the window's kept picture known at once at most; the least recently used goes
// first. A camera bubble's area in bands takes a dozen or so.
constexpr std::size_t knownWindowAreas = 64;

} // namespace

bool KeptWindowPicture::holds(const raster::IntRect& part)
{
    const auto holding =
        std::find_if(known.begin(), known.end(), [&](const raster::IntRect& rect) { return rect.intersected(part) == part; });
    if (holding == known.end())
        return false;
    std::rotate(holding, holding + 1, known.end()); // most recently used last
    return true;
}

void KeptWindowPicture::remember(const raster::IntRect& part)
{
    if (known.size() >= knownWindowAreas)
        known.erase(known.begin());
    known.push_back(part);
}

} // namespace vi
