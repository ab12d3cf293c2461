#pragma once

#include "BgraPicture.h"

namespace vi::fixture {

// What a camera sees in a made-up recording: a face-coloured disc swaying left and right on a
// plain wall, drawn over the whole picture at `seconds` from the clip's start.
void drawCameraFace(const BgraPicture& picture, double seconds);

} // namespace vi::fixture
