#pragma once

#include "RecordCore/Documents/Project.h"

namespace vi::test {

// A look whose window fills the canvas (padding 0, square corners, no shadow) on a plain colour
// and plays every moment at 1x without following the action, so the recording's frame barcodes
// stay readable in every composed frame.
inline Project barcodeProject() {
    Project project;
    project.wallpaperPreset = std::nullopt;
    project.solidColor = "#0000FF";
    project.padding = 0;
    project.radius = 0;
    project.shadow = 0;
    project.skipWaiting = false;
    project.followAction = false;
    return project;
}

} // namespace vi::test
