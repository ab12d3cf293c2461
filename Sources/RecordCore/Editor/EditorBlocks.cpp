// The speed and zoom blocks in effect, and the edits of them.
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Planning/Planner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vi {
namespace {

const std::vector<SpeedBlock> noSpeedBlocks;
const std::vector<ZoomBlock> noZoomBlocks;

// Exact text of a number, so that two different values never share a cache key.
std::string exact(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The blocks with `range` taken out: blocks that overlap it are replaced by their sides outside
// it, each under a new id; a side too short to grab is dropped. Blocks that only touch the
// range stay as they are.
template <typename Block>
std::vector<Block> trimmed(const std::vector<Block>& blocks, TimeRange range) {
    std::vector<Block> result;
    for (const Block& block : blocks) {
        if (!(block.end > range.start && range.end > block.start)) {
            result.push_back(block);
            continue;
        }
        if (range.start - block.start > EditorModel::shortestSidePiece) {
            Block left = block;
            left.id = Uuid::random();
            left.end = range.start;
            result.push_back(left);
        }
        if (block.end - range.end > EditorModel::shortestSidePiece) {
            Block right = block;
            right.id = Uuid::random();
            right.start = range.end;
            result.push_back(right);
        }
    }
    return result;
}

template <typename Block>
void sortByStart(std::vector<Block>& blocks) {
    std::stable_sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.start < b.start; });
}

template <typename Block>
std::optional<Block> findBlock(const std::vector<Block>& blocks, const Uuid& id) {
    for (const Block& block : blocks)
        if (block.id == id) return block;
    return std::nullopt;
}

// The blocks but the one with `id`; none when no block has it.
template <typename Block>
std::optional<std::vector<Block>> without(const std::vector<Block>& blocks, const Uuid& id) {
    if (!findBlock(blocks, id)) return std::nullopt;
    std::vector<Block> rest;
    for (const Block& block : blocks)
        if (block.id != id) rest.push_back(block);
    return rest;
}

// Keeps an edited block inside [0, duration] and at least `shortest` long where the source
// allows; a block dragged past the source's end is pulled back rather than turned around.
template <typename Block>
void keepInside(Block& block, double shortest, double duration) {
    block.start = std::max(0.0, std::min(block.start, block.end - shortest));
    block.start = std::min(block.start, std::max(0.0, duration - shortest));
    block.end = std::min(std::max(block.end, block.start + shortest), duration);
}

bool finite(const SpeedBlock& b) { return std::isfinite(b.start) && std::isfinite(b.end) && std::isfinite(b.speed); }
bool finite(const ZoomBlock& b) {
    return std::isfinite(b.start) && std::isfinite(b.end) && std::isfinite(b.x) && std::isfinite(b.y) &&
           std::isfinite(b.zoom);
}

// An id that is not in the list in effect: a view that still shows a block the last edit
// replaced, or a caller holding an id of another project. Nothing is stored, since storing the
// list unchanged would still turn an automatic list into a stored one.
std::string unknownBlock(const char* operation, const Uuid& id) {
    return std::string("editor: refused ") + operation + ": no block in effect has the id " + id.string();
}

// Whether `blocks`, which replace `before` in a lane, would hold more than a lane of a recording
// of `duration` seconds does: an opening would take such a list for damage.
template <typename Block>
bool overfull(const std::vector<Block>& blocks, const std::vector<Block>& before, double duration) {
    return blocks.size() > before.size() && blocks.size() > ProjectRanges::mostBlocks(duration);
}

std::string fullLane(const char* operation, double duration) {
    return std::string("editor: refused ") + operation + ": the lane holds its most blocks, " +
           std::to_string(ProjectRanges::mostBlocks(duration)) + ", for a recording of " + exact(duration) + " s";
}

} // namespace

std::string EditorModel::autoZoomKey(const Project& project) {
    std::string key = project.format + "|" + exact(project.maxZoom) + "|" + exact(project.padding) + "|";
    if (!project.crop) return key + "none";
    const NRect& c = *project.crop;
    return key + exact(c.x) + "," + exact(c.y) + "," + exact(c.w) + "," + exact(c.h);
}

const std::vector<SpeedBlock>& EditorModel::speedBlocksOf(const Project& project) const {
    if (project.speedBlocks) return *project.speedBlocks;
    if (!project.skipWaiting) return noSpeedBlocks;
    if (!autoSpeedCache_ || autoSpeedCache_->first != project.maxSpeed)
        autoSpeedCache_.emplace(project.maxSpeed,
                                Planner::autoSpeedBlocks(info_.duration, samples_, log_, project.maxSpeed));
    return autoSpeedCache_->second;
}

const std::vector<ZoomBlock>& EditorModel::zoomBlocksOf(const Project& project) const {
    if (project.zoomBlocks) return *project.zoomBlocks;
    if (!project.followAction) return noZoomBlocks;
    std::string key = autoZoomKey(project);
    if (auto found = autoZoomCache_.find(key); found != autoZoomCache_.end()) return found->second;
    auto blocks = Planner::autoZoomBlocks(info_, samples_, log_, viewportAspect(project, info_), project.maxZoom);
    return autoZoomCache_.emplace(std::move(key), std::move(blocks)).first->second;
}

const std::vector<SpeedBlock>& EditorModel::speedBlocks() const {
    const bool atHand = project_.speedBlocks || !project_.skipWaiting ||
                        (autoSpeedCache_ && autoSpeedCache_->first == project_.maxSpeed);
    if (!atHand && planPending()) return shownSpeedBlocks_;
    return currentSpeedBlocks();
}

const std::vector<ZoomBlock>& EditorModel::zoomBlocks() const {
    const bool atHand = project_.zoomBlocks || !project_.followAction || autoZoomCache_.contains(autoZoomKey(project_));
    if (!atHand && planPending()) return shownZoomBlocks_;
    return currentZoomBlocks();
}

std::optional<SpeedBlock> EditorModel::speedBlock(const Uuid& id) const { return findBlock(currentSpeedBlocks(), id); }
std::optional<ZoomBlock> EditorModel::zoomBlock(const Uuid& id) const { return findBlock(currentZoomBlocks(), id); }

void EditorModel::storeSpeedBlocks(const std::optional<std::string>& label, std::vector<SpeedBlock> blocks) {
    update(label, [&](Project& project) { project.speedBlocks = std::move(blocks); });
}

void EditorModel::storeZoomBlocks(const std::optional<std::string>& label, std::vector<ZoomBlock> blocks) {
    update(label, [&](Project& project) { project.zoomBlocks = std::move(blocks); });
}

std::optional<TimeRange> EditorModel::sourceRange(TimeRange range, const char* operation) const {
    if (!std::isfinite(range.start) || !std::isfinite(range.end)) {
        diagnose(std::string("editor: refused ") + operation + " over a range that is not finite");
        return std::nullopt;
    }
    const double duration = info_.duration;
    const TimeRange clamped(std::clamp(range.start, 0.0, duration), std::clamp(range.end, 0.0, duration));
    if (!(clamped.length() > 0)) {
        diagnose(std::string("editor: refused ") + operation + " over a range with nothing of the source in it");
        return std::nullopt;
    }
    return clamped;
}

void EditorModel::setSpeed(TimeRange range, double speed) {
    // The planner divides by the speed.
    if (!std::isfinite(speed) || speed <= 0) {
        diagnose("editor: refused the speed " + exact(speed));
        return;
    }
    const auto kept = sourceRange(range, "a speed change");
    if (!kept) return;
    const auto& before = currentSpeedBlocks();
    auto blocks = trimmed(before, *kept);
    if (speed != 1.0) blocks.emplace_back(kept->start, kept->end, speed, SpeedSegment::Reason::manual);
    if (overfull(blocks, before, info_.duration)) {
        diagnose(fullLane("a speed change", info_.duration));
        return;
    }
    sortByStart(blocks);
    storeSpeedBlocks(std::nullopt, std::move(blocks));
}

void EditorModel::editSpeed(const Uuid& id, const std::optional<std::string>& label,
                            const std::function<void(SpeedBlock&)>& change) {
    auto blocks = currentSpeedBlocks();
    bool found = false;
    for (SpeedBlock& block : blocks) {
        if (block.id != id) continue;
        found = true;
        change(block);
        if (!finite(block) || block.speed <= 0) {
            diagnose("editor: refused a speed block edit that left a speed of " + exact(block.speed) +
                     " or a time that is not finite");
            return;
        }
        keepInside(block, shortestSpeedBlock, info_.duration);
    }
    if (!found) {
        diagnose(unknownBlock("a speed block edit", id));
        return;
    }
    storeSpeedBlocks(label, std::move(blocks));
}

void EditorModel::deleteSpeed(const Uuid& id) {
    auto rest = without(currentSpeedBlocks(), id);
    if (!rest) {
        diagnose(unknownBlock("deleting a speed block", id));
        return;
    }
    storeSpeedBlocks(std::nullopt, std::move(*rest));
}

std::pair<double, double> EditorModel::activityCenter(TimeRange range) const {
    const ActivitySample* busiest = nullptr;
    for (const ActivitySample& sample : samples_)
        if (sample.focus && range.start <= sample.t && sample.t < range.end &&
            (!busiest || sample.energy > busiest->energy))
            busiest = &sample;
    if (!busiest) return {0.5, 0.5};
    const NRect& focus = *busiest->focus;
    return {focus.x + focus.w * 0.5, focus.y + focus.h * 0.5};
}

void EditorModel::addZoom(TimeRange range) {
    if (!std::isfinite(range.start) || !std::isfinite(range.end)) {
        diagnose("editor: refused a zoom over a range that is not finite");
        return;
    }
    const double duration = info_.duration;
    // A point of the recording is enough (the playhead at the very end); a range wholly outside is not.
    if (!(duration > 0) || range.end < 0 || range.start > duration) {
        diagnose("editor: refused a zoom over a range with nothing of the source in it");
        return;
    }
    const TimeRange kept(std::clamp(range.start, 0.0, duration), std::clamp(range.end, 0.0, duration));
    // At least a second long; one that would run past the end reaches back from the end instead,
    // over the whole recording when that is shorter.
    const double end = std::min(std::max(kept.end, kept.start + shortestAddedZoom), duration);
    const double start = std::min(kept.start, std::max(0.0, end - shortestAddedZoom));
    const auto [x, y] = activityCenter(kept.length() > 0 ? kept : TimeRange(start, end));
    ZoomBlock added(start, end, x, y, addedZoom);
    // What the block reaches back over is trimmed like the range itself.
    const auto& before = currentZoomBlocks();
    auto blocks = trimmed(before, TimeRange(start, kept.end));
    blocks.push_back(added);
    if (overfull(blocks, before, duration)) {
        diagnose(fullLane("a zoom", duration));
        return;
    }
    sortByStart(blocks);
    storeZoomBlocks(std::nullopt, std::move(blocks));
    setSelection(Selection::zoom(added.id));
}

void EditorModel::editZoom(const Uuid& id, const std::optional<std::string>& label,
                           const std::function<void(ZoomBlock&)>& change) {
    auto blocks = currentZoomBlocks();
    bool found = false;
    for (ZoomBlock& block : blocks) {
        if (block.id != id) continue;
        found = true;
        change(block);
        if (!finite(block)) {
            diagnose("editor: refused a zoom block edit that left a number that is not finite");
            return;
        }
        keepInside(block, shortestZoomBlock, info_.duration);
        block.zoom = std::clamp(block.zoom, smallestZoom, largestZoom);
        block.x = std::clamp(block.x, 0.0, 1.0);
        block.y = std::clamp(block.y, 0.0, 1.0);
    }
    if (!found) {
        diagnose(unknownBlock("a zoom block edit", id));
        return;
    }
    storeZoomBlocks(label, std::move(blocks));
}

void EditorModel::deleteZoom(const Uuid& id) {
    auto rest = without(currentZoomBlocks(), id);
    if (!rest) {
        diagnose(unknownBlock("deleting a zoom block", id));
        return;
    }
    storeZoomBlocks(std::nullopt, std::move(*rest));
}

void EditorModel::resetSpeed() {
    update(std::nullopt, [](Project& project) {
        project.speedBlocks.reset();
        project.skipWaiting = true;
    });
}

void EditorModel::resetZoom() {
    update(std::nullopt, [](Project& project) {
        project.zoomBlocks.reset();
        project.followAction = true;
    });
}

} // namespace vi
