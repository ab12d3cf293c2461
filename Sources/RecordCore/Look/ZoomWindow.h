#pragma once

#include "RecordCore/Documents/NRect.h"
#include "RecordCore/Documents/Project.h"
#include "RecordCore/Documents/SourceInfo.h"

namespace vi {

// Width over height of the source frame as the video shows it: the crop's part of the frame
// when a crop with sides above 0 is set, else the whole frame. 1 for a frame with no size.
double croppedAspect(const Project& project, const SourceInfo& info);

// Where a zoom's view window lies on the cropped frame, as fractions of it (origin top left).
// `x`, `y` is the zoom's centre and `zoom` its magnification; `ratio` is the output's video
// window aspect over the frame's aspect. Unzoomed, the window is the whole frame narrowed
// (ratio < 1) or shortened (ratio >= 1) to the output's shape; zoomed, it shrinks by the zoom
// and is centred on the point, but never leaves the frame and never exceeds it.
NRect zoomWindow(double x, double y, double zoom, double ratio);

} // namespace vi
