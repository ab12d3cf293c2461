/*
 * Copies the project's five camera settings into a style, or gives none when the camera is hidden.
 */
#include "RecordCore/Look/CameraStyle.h"

namespace vi {

std::optional<CameraStyle> CameraStyle::of(const Project& project) {
    if (!project.cameraShow) return std::nullopt;
    return CameraStyle{project.cameraShape, project.cameraSize, project.cameraCorner, project.cameraMirror,
                       project.cameraBorder};
}

} // namespace vi
