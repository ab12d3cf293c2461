/*
 * Builds the lane stack's scene from the editor model and answers range queries over it by binary
 * search. Kept pieces, interior cuts and speed and zoom blocks are each mapped from source time to
 * output time through the plan. The searches over pieces and cuts rely on the order in which the
 * model lists them. BlockIndex sorts blocks by start and keeps a running maximum of their ends, so
 * a query also finds a block that began long before it.
 */
#include "VavodIdiriz/Timeline/LaneScene.h"

#include "RecordCore/Editor/EditorModel.h"

#include <algorithm>

namespace vi::ui::timeline {

namespace {

// A click this close to a piece's end still lands in it.
constexpr double pieceTolerance = 0.000001;

} // namespace

void BlockIndex::assign(std::vector<LaneBlock> blocks) {
    // The stable sort keeps the model's order among blocks that start at the same time.
    std::stable_sort(blocks.begin(), blocks.end(), [](const LaneBlock& a, const LaneBlock& b) { return a.from < b.from; });
    blocks_ = std::move(blocks);
    reach_.clear();
    reach_.reserve(blocks_.size());
    // reach_[i] is the greatest end among blocks 0..i, so it never decreases and can be
    // binary-searched even when blocks nest. For example, ends 5, 3 and 8 give reaches 5, 5 and 8.
    double reach = -1e300;
    for (const LaneBlock& block : blocks_) {
        reach = std::max(reach, block.to);
        reach_.push_back(reach);
    }
}

std::pair<std::size_t, std::size_t> BlockIndex::range(double from, double to) const {
    // Every block before the first whose running reach is at least from ended before from.
    const auto first = std::lower_bound(reach_.begin(), reach_.end(), from);
    const auto last = std::upper_bound(blocks_.begin(), blocks_.end(), to,
                                       [](double t, const LaneBlock& block) { return t < block.from; });
    const std::size_t a = std::size_t(first - reach_.begin());
    const std::size_t b = std::size_t(last - blocks_.begin());
    // The end is held at or above the start, so a query that meets nothing gives an empty range
    // instead of a reversed one.
    return {a, std::max(a, b)};
}

LaneScene LaneScene::of(const EditorModel& model) {
    LaneScene scene;
    scene.plan = PlanLookup(model.plan());
    scene.outputDuration = scene.plan.outputDuration();
    scene.sourceDuration = model.info().duration;
    for (const TimeRange& piece : model.project().pieces(model.info().duration))
        scene.pieces.push_back({piece, scene.plan.outputTime(piece.start), scene.plan.outputTime(piece.end)});
    for (const TimeRange& cut : model.interiorCuts()) scene.cuts.push_back({cut, scene.plan.outputTime(cut.start)});
    std::vector<LaneBlock> speed;
    for (const SpeedBlock& block : model.speedBlocks())
        speed.push_back({block.id, block.start, block.end, scene.plan.outputTime(block.start),
                         scene.plan.outputTime(block.end), block.speed, block.reason != SpeedSegment::Reason::manual});
    scene.speed.assign(std::move(speed));
    // Every zoom block is marked automatic while the project holds no zoom blocks of its own.
    scene.zoomsAutomatic = !model.project().zoomBlocks.has_value();
    std::vector<LaneBlock> zoom;
    for (const ZoomBlock& block : model.zoomBlocks())
        zoom.push_back({block.id, block.start, block.end, scene.plan.outputTime(block.start),
                        scene.plan.outputTime(block.end), block.zoom, scene.zoomsAutomatic});
    scene.zoom.assign(std::move(zoom));
    return scene;
}

std::pair<std::size_t, std::size_t> LaneScene::piecesIn(double from, double to) const {
    // first is the first piece whose output end is not before from, and last is past every piece
    // that starts at or before to.
    const auto first = std::lower_bound(pieces.begin(), pieces.end(), from,
                                        [](const Piece& piece, double t) { return piece.to < t; });
    const auto last = std::upper_bound(first, pieces.end(), to, [](double t, const Piece& piece) { return t < piece.from; });
    return {std::size_t(first - pieces.begin()), std::size_t(last - pieces.begin())};
}

std::pair<std::size_t, std::size_t> LaneScene::cutsIn(double from, double to) const {
    const auto first = std::lower_bound(cuts.begin(), cuts.end(), from, [](const Cut& cut, double t) { return cut.at < t; });
    const auto last = std::upper_bound(first, cuts.end(), to, [](double t, const Cut& cut) { return t < cut.at; });
    return {std::size_t(first - cuts.begin()), std::size_t(last - cuts.begin())};
}

std::optional<std::size_t> LaneScene::pieceAt(double source) const {
    // The lookup is by source time with a millionth of a second of tolerance, so a time on a
    // shared boundary lands in the earlier piece.
    const auto found = std::lower_bound(pieces.begin(), pieces.end(), source, [](const Piece& piece, double t) {
        return piece.range.end + pieceTolerance < t;
    });
    // Gives none when the time falls in a gap between pieces or past the last one.
    if (found != pieces.end() && found->range.start - pieceTolerance <= source) return std::size_t(found - pieces.begin());
    return std::nullopt;
}

bool LaneScene::isPiece(const TimeRange& range) const {
    const auto found = std::lower_bound(pieces.begin(), pieces.end(), range.start,
                                        [](const Piece& piece, double t) { return piece.range.start < t; });
    // Only an exact match counts: the piece starting at range.start must also end at range.end.
    return found != pieces.end() && found->range.start == range.start && found->range.end == range.end;
}

} // namespace vi::ui::timeline
