#pragma once

#include "Platform/Media/CompositionVideoReader.h"
#include "Platform/Raster/Image.h"
#include "RecordCore/Preview/Preview.h"

#include <map>
#include <memory>
#include <optional>

namespace vi {
class EditorModel;
}

namespace vi::app::Film {

// Pulls composed frames out of the editor's preview exactly as the player composes them: the
// recording's (and the camera's) frame shown at an output time, drawn by a preview renderer of
// the project as it was at the last rebuild. So a grabbed picture is the preview's frame, and
// the export's. GUI thread; the long work runs off it while the event loop turns.
class Previewer {
public:
    Previewer();
    ~Previewer();
    Previewer(const Previewer&) = delete;
    Previewer& operator=(const Previewer&) = delete;

    // A new preview of the editor's current plan and project, with a renderer of its own. When
    // it cannot be built the previous one stays (or none) and false is returned.
    bool rebuild(const EditorModel& editor);
    // The composed picture at output time `seconds` at the format's canvas size; none when
    // nothing was built yet or the frame cannot be read.
    std::optional<raster::Image> grab(double seconds);
    // Whether a preview was built: from then on a frame that cannot be grabbed is a fault.
    bool built() const { return built_.has_value(); }

private:
    struct Readers;
    std::optional<Preview::Built> built_;
    std::unique_ptr<Readers> readers_; // follow the built composition's tracks, reading forward
};

} // namespace vi::app::Film
