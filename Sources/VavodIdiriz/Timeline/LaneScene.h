#pragma once

#include "RecordCore/Documents/TimeRange.h"
#include "RecordCore/Documents/Uuid.h"
#include "RecordCore/Planning/Plan.h"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace vi {
class EditorModel;
}

namespace vi::ui::timeline {

// One drawn block of the speed or zoom lane, placed in output seconds.
struct LaneBlock {
    Uuid id;
    double start = 0; // source seconds
    double end = 0;
    double from = 0; // output seconds
    double to = 0;
    double value = 1; // speed or zoom factor
    bool automatic = false;
    bool operator==(const LaneBlock&) const = default;
};

// Blocks by output start, with the furthest output end reached so far, so the first block that
// reaches into a stretch is found by binary search although blocks may overlap.
class BlockIndex {
public:
    void assign(std::vector<LaneBlock> blocks);
    const std::vector<LaneBlock>& blocks() const { return blocks_; }
    // Positions in `blocks()` of the blocks that may meet the output stretch [from, to].
    std::pair<std::size_t, std::size_t> range(double from, double to) const;
    bool operator==(const BlockIndex& other) const { return blocks_ == other.blocks_; }

private:
    std::vector<LaneBlock> blocks_;
    std::vector<double> reach_; // reach_[i]: max of `to` over blocks 0...i
};

// What the lanes show, placed in output seconds once per change of the plan, the project or the
// effective block lists, so painting and hit tests look things up by position instead of
// walking the plan.
struct LaneScene {
    PlanLookup plan;
    double outputDuration = 0;
    double sourceDuration = 0;
    struct Piece {
        TimeRange range;
        double from = 0; // output seconds
        double to = 0;
        bool operator==(const Piece&) const = default;
    };
    std::vector<Piece> pieces; // in order; `from` never decreases
    struct Cut {
        TimeRange range;
        double at = 0; // output seconds where the cut sits
        bool operator==(const Cut&) const = default;
    };
    std::vector<Cut> cuts; // interior cuts, in order
    BlockIndex speed;
    BlockIndex zoom;
    bool zoomsAutomatic = false; // the project has no zoom list of its own

    static LaneScene of(const EditorModel& model);

    // The pieces whose output span may meet [from, to].
    std::pair<std::size_t, std::size_t> piecesIn(double from, double to) const;
    std::pair<std::size_t, std::size_t> cutsIn(double from, double to) const;
    // The piece holding a source time (within a micro-second at its ends).
    std::optional<std::size_t> pieceAt(double source) const;
    // Whether a range is exactly one of the pieces.
    bool isPiece(const TimeRange& range) const;
};

} // namespace vi::ui::timeline
