/*
 * Converts SourceInfo to and from JSON through the coding helpers.
 */
#include "RecordCore/Documents/SourceInfo.h"

#include "RecordCore/Documents/JsonCoding.h"

#include <nlohmann/json.hpp>

namespace vi {

void to_json(nlohmann::json& j, const SourceInfo& info) {
    // Only duration and fps pass through coding::finite, each with its name; width, height and
    // hasAudio are written as they are.
    j = nlohmann::json{{"width", info.width},
                       {"height", info.height},
                       {"duration", coding::finite(info.duration, "duration")},
                       {"fps", coding::finite(info.fps, "fps")},
                       {"hasAudio", info.hasAudio}};
}

void from_json(const nlohmann::json& j, SourceInfo& info) {
    // The object check comes first, so a non-object is reported as such before any member is
    // looked up. width and height go through wholeNumber, not number.
    coding::object(j, "a source description");
    info.width = coding::wholeNumber(j, "width");
    info.height = coding::wholeNumber(j, "height");
    info.duration = coding::number(j, "duration");
    info.fps = coding::number(j, "fps");
    info.hasAudio = coding::boolean(j, "hasAudio");
}

} // namespace vi
