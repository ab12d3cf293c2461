/*
 * Checks a project read from a file against the editor's ranges, moves each value back inside, and
 * collects one plain-text line per kind of change. keepInside builds a Keeper for the recording's
 * duration and runs it field by field: the sliders through number, the crop by hand, then the
 * trims, then the time lists through list, with forwards after list on each block lane. The
 * Keeper's lines are the only shared state, and they are moved out as the result. mostBlocks,
 * tooManyBlocks and trimsReversed only read and change nothing.
 */
#include "RecordCore/Documents/ProjectRanges.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>

namespace vi::ProjectRanges {
namespace {

// Rounding noise in `duration / shortestBlock` (60 / 0.2 is 299.99999999999994) must not cost a block.
constexpr double countTolerance = 1e-6;

// Six significant digits keep a line short even for a damaged value: 1e300 prints as 1e+300.
std::string shown(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// Brings values inside while writing the lines. number adds at most one line per field and trims
// at most one per trim, while time and inside change values without a line of their own and leave
// the reporting to list.
class Keeper {
public:
    // A negative duration is read as 0, so every time then clamps to 0 and no end trim survives.
    explicit Keeper(double duration) : duration_(std::max(0.0, duration)) {}

    // A value already in range leaves no line. Otherwise it is clamped to the nearer end and the
    // line gives both numbers: a padding of 3 becomes "padding 3 is outside 0 to 0.25: read as
    // 0.25".
    void number(double& value, Range range, const char* name) {
        if (value >= range.low && value <= range.high) return;
        const double kept = std::clamp(value, range.low, range.high);
        lines.push_back(std::string(name) + " " + shown(value) + " is outside " + shown(range.low) + " to " +
                        shown(range.high) + ": read as " + shown(kept));
        value = kept;
    }

    // A time inside the recording; whether it had to move.
    bool time(double& t) const { return moved(t, std::clamp(t, 0.0, duration_)); }
    static bool inside(double& value, Range range) { return moved(value, std::clamp(value, range.low, range.high)); }

    // The start may lie at most shortestTrimmedClip before the end, so 0.5 s remains. On a 60 s
    // recording the latest start is 59.5; on one shorter than 0.5 s it is 0.
    void trims(Project& p) {
        const double latestStart = std::max(0.0, duration_ - shortestTrimmedClip);
        const double start = std::clamp(p.trimStart, 0.0, latestStart);
        if (start != p.trimStart) {
            lines.push_back("trimStart " + shown(p.trimStart) + " is outside the recording: read as " + shown(start));
            p.trimStart = start;
        }
        if (!p.trimEnd) return;
        // The end is measured against the start already moved, so a reversed pair keeps the
        // shortest clip from the start: start 10 and end 5 on 60 s give an end of 10.5. The min
        // keeps the lowest end inside the recording when start plus 0.5 would pass its end.
        const double lowest = std::min(p.trimStart + shortestTrimmedClip, duration_);
        const double end = std::clamp(*p.trimEnd, lowest, duration_);
        // An end within endTrimSnap of the recording's end becomes no trim at all, so 59.995 on 60
        // s is read as "the end". Comparing the optionals also catches a change from a value to
        // none.
        std::optional<double> kept = end < duration_ - endTrimSnap ? std::optional(end) : std::nullopt;
        if (kept == p.trimEnd) return;
        lines.push_back("trimEnd " + shown(*p.trimEnd) + " is outside the recording: read as " +
                        (kept ? shown(*kept) : std::string("the end")));
        p.trimEnd = kept;
    }

    // Brings each item of `list` inside with `keep` (which says whether it moved it) and leaves
    // out the items `empty` finds empty afterwards; one line for the list when anything changed.
    template <typename T, typename Keep, typename Empty>
    void list(SharedList<T>& list, const char* name, Keep keep, Empty empty) {
        // Only an item that keep moved is tested for emptiness, so an untouched item stays even if
        // it is empty. Each item is copied out because the list is read-only; it changes only
        // through the assignment at the end.
        const std::size_t before = list.size();
        std::vector<T> items;
        items.reserve(before);
        std::size_t changed = 0;
        for (T item : list) {
            if (!keep(item)) {
                items.push_back(std::move(item));
                continue;
            }
            ++changed;
            if (!empty(item)) items.push_back(std::move(item));
        }
        // When nothing moved, the list keeps its buffer, still shared with the other copies.
        if (changed == 0) return;
        std::string line = std::string(name) + ": " + std::to_string(changed) + " of " + std::to_string(before) +
                           " outside the recording or what the editor sets: brought inside";
        if (items.size() != before) line += ", " + std::to_string(before - items.size()) + " left out as empty";
        lines.push_back(std::move(line));
        // Goes through SharedList's vector constructor, which gives this list a buffer of its own.
        list = std::move(items);
    }

    // Leaves out the blocks of `list` that end before (or where) they start: nothing draws,
    // selects or plays them, so they would stay in the file unseen for good.
    template <typename Block>
    void forwards(SharedList<Block>& list, const char* name) {
        // Runs after list, so it also drops untouched blocks with end <= start, which list's empty
        // test never sees. A block whose end lies just past its start stays.
        const std::size_t before = list.size();
        std::vector<Block> items;
        items.reserve(before);
        for (const Block& block : list)
            if (block.end > block.start) items.push_back(block);
        if (items.size() == before) return;
        lines.push_back(std::string(name) + ": " + std::to_string(before - items.size()) + " of " + std::to_string(before) +
                        " end before they start: left out");
        list = std::move(items);
    }

    std::vector<std::string> lines;

private:
    // Writes back only a real change and reports it, so a value already inside counts as unmoved.
    static bool moved(double& value, double kept) {
        if (kept == value) return false;
        value = kept;
        return true;
    }

    double duration_;
};

// Uses the signed length, so a reversed range counts as empty. Cuts pass their ends ordered so
// that a reversed cut is not taken for an empty one.
bool emptyRange(double start, double end) { return end - start <= Project::emptyRangeLength; }

// Whether any of the steps moved its value; every step runs.
bool anyMoved(std::initializer_list<bool> moved) { return std::find(moved.begin(), moved.end(), true) != moved.end(); }

} // namespace

// Counts one block per 0.2 s, with the tolerance absorbing rounding, so 60 s gives 300 and not
// 299. A recording of 1 s gives 5, which is raised to fewestBlocksALaneHolds, 10. A zero or
// negative duration also gives 10.
std::size_t mostBlocks(double duration) {
    // (A duration too large to count in blocks holds any list: only the shortest ones bound it.)
    const double perLength = duration > 0 ? std::floor(duration / shortestBlock + countTolerance) : 0;
    // Half of size_t's range keeps the cast below well inside what size_t holds. Anything larger,
    // infinity included, means no limit.
    if (!(perLength < double(std::numeric_limits<std::size_t>::max() / 2))) return std::numeric_limits<std::size_t>::max();
    return std::max(fewestBlocksALaneHolds, static_cast<std::size_t>(perLength));
}

bool trimsReversed(const Project& project) { return project.trimEnd && project.trimStart > *project.trimEnd; }

// A lane that is absent never counts as too full.
bool tooManyBlocks(const Project& project, double duration) {
    const std::size_t most = mostBlocks(duration);
    return (project.speedBlocks && project.speedBlocks->size() > most) ||
           (project.zoomBlocks && project.zoomBlocks->size() > most);
}

// Every field is checked whatever earlier steps changed, and the lines come out in the order of
// the steps below, sliders first.
std::vector<std::string> keepInside(Project& p, double duration) {
    Keeper keeper(duration);
    keeper.number(p.backgroundBlur, backgroundBlur, "backgroundBlur");
    keeper.number(p.padding, padding, "padding");
    keeper.number(p.radius, radius, "radius");
    keeper.number(p.shadow, shadow, "shadow");
    keeper.number(p.cursorSize, cursorSize, "cursorSize");
    keeper.number(p.clickBounce, clickBounce, "clickBounce");
    keeper.number(p.cameraSize, cameraSize, "cameraSize");
    keeper.number(p.captionSize, captionSize, "captionSize");
    keeper.number(p.captionBottom, captionBottom, "captionBottom");
    keeper.number(p.maxSpeed, maxSpeed, "maxSpeed");
    keeper.number(p.maxZoom, maxZoom, "maxZoom");
    // A crop with no positive width or height is dropped instead of clamped. The negated
    // comparisons also drop a crop whose size is NaN.
    if (p.crop) {
        const NRect crop = *p.crop;
        const NRect kept = crop.clampedToUnit();
        if (!(crop.w > 0) || !(crop.h > 0)) {
            keeper.lines.push_back("crop has no size: left out");
            p.crop.reset();
        } else if (!(kept == crop)) {
            keeper.lines.push_back("crop reaches outside the frame: brought inside");
            p.crop = kept;
        }
    }
    keeper.trims(p);
    // anyMoved takes every result in a braced list, so both ends are clamped even when the first
    // one already moved. Emptiness is judged on the ordered ends, so a reversed cut that stays
    // long is kept, still reversed.
    keeper.list(p.cuts, "cuts", [&](TimeRange& r) { return anyMoved({keeper.time(r.start), keeper.time(r.end)}); },
                [](const TimeRange& r) { return emptyRange(std::min(r.start, r.end), std::max(r.start, r.end)); });
    // A split is a single time, so none is ever left out.
    keeper.list(p.splits, "splits", [&](double& s) { return keeper.time(s); }, [](double) { return false; });
    if (p.captions) {
        // Caption words are clamped but never dropped, even when both ends land on the same time.
        keeper.list(*p.captions, "captions", [&](CaptionWord& w) { return anyMoved({keeper.time(w.start), keeper.time(w.end)}); },
                    [](const CaptionWord&) { return false; });
    }
    if (p.speedBlocks) {
        keeper.list(
            *p.speedBlocks, "speedBlocks",
            [&](SpeedBlock& b) {
                // Speed joins the times in one check, so a block that is out of range only in
                // speed also counts as brought inside.
                return anyMoved({keeper.time(b.start), keeper.time(b.end), Keeper::inside(b.speed, blockSpeed)});
            },
            [](const SpeedBlock& b) { return emptyRange(b.start, b.end); });
        keeper.forwards(*p.speedBlocks, "speedBlocks");
    }
    if (p.zoomBlocks) {
        keeper.list(
            *p.zoomBlocks, "zoomBlocks",
            [&](ZoomBlock& b) {
                return anyMoved({keeper.time(b.start), keeper.time(b.end), Keeper::inside(b.zoom, blockZoom),
                                 Keeper::inside(b.x, unit), Keeper::inside(b.y, unit)});
            },
            [](const ZoomBlock& b) { return emptyRange(b.start, b.end); });
        keeper.forwards(*p.zoomBlocks, "zoomBlocks");
    }
    // The lines are moved out because the Keeper ends here.
    return std::move(keeper.lines);
}

} // namespace vi::ProjectRanges
