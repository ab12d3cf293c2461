#pragma once

#include "RecordCore/Documents/Project.h"

#include <optional>
#include <string>

namespace vi {

// A named look: the nine project settings that frame a recording (background, frame and pointer
// size), copied from a project or applied to one. Equal when all ten fields are.
struct LookPreset {
    std::string name;
    std::optional<std::string> wallpaperPreset;
    std::optional<std::string> wallpaper;
    std::optional<std::string> solidColor;
    std::string backdrop;
    double backgroundBlur = 0;
    double padding = 0;
    double radius = 0;
    double shadow = 0;
    double cursorSize = 0;

    // The look of `project` under `name`, absent fields included.
    static LookPreset from(std::string name, const Project& project) {
        return {std::move(name), project.wallpaperPreset, project.wallpaper, project.solidColor, project.backdrop,
                project.backgroundBlur, project.padding, project.radius, project.shadow, project.cursorSize};
    }

    bool operator==(const LookPreset&) const = default;
};

} // namespace vi
