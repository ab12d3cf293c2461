#pragma once

#include <cstddef>

namespace vi::ui::timeline {

// What a point of the lane stack lies on, in the order presses look: handles and grips first,
// then seams, blocks and the lanes' backgrounds.
struct LaneTarget {
    enum class Kind {
        nothing,
        ruler,
        startHandle,
        endHandle,
        speedGrip,  // of the selected speed block; `index` is the block, `left` its side
        zoomGrip,
        seam,       // `index` into the scene's cuts
        speedBlock, // `index` into the scene's speed blocks
        zoomBlock,
        clipLane,
        speedLane,
        zoomLane,
    };
    Kind kind = Kind::nothing;
    std::size_t index = 0;
    bool left = false;

    bool isHandle() const { return kind == Kind::startHandle || kind == Kind::endHandle; }
    bool isGrip() const { return kind == Kind::speedGrip || kind == Kind::zoomGrip; }
    // Targets from which a drag selects a range of time.
    bool selectsRange() const {
        return kind == Kind::clipLane || kind == Kind::seam || kind == Kind::speedLane || kind == Kind::zoomLane;
    }
    bool operator==(const LaneTarget&) const = default;
};

} // namespace vi::ui::timeline
