/*
 * Works out a zoom's view window on the cropped frame, plus the cropped frame's aspect.
 */
#include "RecordCore/Look/ZoomWindow.h"

#include <algorithm>
#include <cmath>

namespace vi {

double croppedAspect(const Project& project, const SourceInfo& info) {
    if (!(info.width > 0 && info.height > 0)) return 1;
    const double frame = static_cast<double>(info.width) / info.height;
    // For a 1920×1080 frame with crop w 0.5 and h 1, this gives 1.778 × 0.5 / 1 ≈ 0.889.
    if (project.crop && project.crop->w > 0 && project.crop->h > 0) return frame * project.crop->w / project.crop->h;
    return frame;
}

NRect zoomWindow(double x, double y, double zoom, double ratio) {
    const double safeRatio = std::isfinite(ratio) && ratio > 0 ? ratio : 1;
    const double safeZoom = std::isfinite(zoom) && zoom > 0 ? zoom : 1;
    // With ratio 0.5 the unzoomed window is 0.5 wide and full height; with ratio 2 it is full
    // width and 0.5 high.
    const double unzoomedW = safeRatio < 1 ? safeRatio : 1;
    const double unzoomedH = safeRatio < 1 ? 1 : 1 / safeRatio;
    const double w = unzoomedW / safeZoom;
    const double h = unzoomedH / safeZoom;
    const double shownW = std::min(1.0, w);
    const double shownH = std::min(1.0, h);
    // Centred with the full size, kept inside with the shown size, so it never leaves the frame.
    const double left = std::min(std::max(0.0, x - w / 2), 1 - shownW);
    const double top = std::min(std::max(0.0, y - h / 2), 1 - shownH);
    return NRect(left, top, shownW, shownH);
}

} // namespace vi
