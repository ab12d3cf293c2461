// Cuts, splits and the selection the marks and deletions make.
#include "RecordCore/Editor/EditorModel.h"

#include <algorithm>
#include <cmath>

namespace vi {

void EditorModel::cut(TimeRange range) {
    const auto kept = sourceRange(range, "a cut");
    if (!kept) return;
    update(std::nullopt, [&](Project& project) {
        // The range is appended without merging, so it may overlap earlier cuts; interiorCuts
        // reads them through mergedCuts.
        project.cuts.edit().push_back(*kept);
        // The splits are left shared unless the cut takes one.
        const auto insideCut = [&](double s) { return kept->start <= s && s < kept->end; };
        // The test is half-open, so a cut over [2, 5) removes a split at 2 but keeps one at 5.
        if (std::ranges::any_of(project.splits, insideCut)) std::erase_if(project.splits.edit(), insideCut);
    });
}

void EditorModel::restoreCuts(TimeRange range) {
    const auto kept = sourceRange(range, "restoring cuts");
    if (!kept) return;
    update(std::nullopt, [&](Project& project) {
        std::erase_if(project.cuts.edit(), [&](const TimeRange& c) {
            // Each cut overlapping the range widened by restoreTolerance on both sides is removed
            // whole, even the part of it outside the range.
            return c.end > kept->start - restoreTolerance && c.start < kept->end + restoreTolerance;
        });
    });
}

std::vector<TimeRange> EditorModel::interiorCuts() const {
    const double clipEnd = project_.trimEnd.value_or(info_.duration);
    std::vector<TimeRange> inside;
    for (const TimeRange& c : project_.mergedCuts())
        if (c.start > project_.trimStart + interiorCutMargin && c.end < clipEnd - interiorCutMargin)
            inside.push_back(c);
    return inside;
}

void EditorModel::split() {
    const double s = plan_.sourceTime(time_);
    const auto pieces = project_.pieces(info_.duration);
    const bool inside = std::any_of(pieces.begin(), pieces.end(), [&](const TimeRange& piece) {
        // The split must lie more than splitPieceMargin inside a kept piece; a playhead in a cut
        // or near a piece's edge does nothing.
        return piece.start + splitPieceMargin < s && s < piece.end - splitPieceMargin;
    });
    if (!inside) return;
    update(std::nullopt, [&](Project& project) { project.splits.edit().push_back(s); });
    setSelection(Selection::none());
}

void EditorModel::deleteSelection() {
    const Selection selected = selection_;
    // Only a range, speed or zoom selection is acted on; any other selection is left as it is.
    if (const auto* range = std::get_if<TimeRange>(&selected.value)) cut(*range);
    else if (const auto* speed = std::get_if<Selection::Speed>(&selected.value)) deleteSpeed(speed->id);
    else if (const auto* zoom = std::get_if<Selection::Zoom>(&selected.value)) deleteZoom(zoom->id);
    else return;
    setSelection(Selection::none());
}

namespace {

// [a, b] moved inside [0, duration], keeping it `shortest` long where the source allows.
TimeRange insideSource(double a, double b, double duration, double shortest) {
    if (b > duration) {
        b = duration;
        // With a duration of 10 and a shortest of 0.5, [9.8, 10.3] becomes [9.5, 10].
        a = std::min(a, b - shortest);
    }
    if (a < 0) {
        a = 0;
        // [-1, 0.2] becomes [0, 0.5], or [0, duration] when the source is shorter than `shortest`.
        b = std::max(b, std::min(duration, shortest));
    }
    return TimeRange::stored(a, std::max(a, b));
}

} // namespace

void EditorModel::markStart() {
    const double s = plan_.sourceTime(time_);
    const auto* range = std::get_if<TimeRange>(&selection_.value);
    // The selection's end is kept only when it lies more than shortestMark after the playhead;
    // otherwise the trim end is used.
    double e = range && range->end > s + shortestMark ? range->end : project_.trimEnd.value_or(info_.duration);
    // For example, s = 9.9 with an end of 10 gives 10.4 here, and insideSource then pulls the
    // range back to [9.5, 10].
    e = std::max(e, s + shortestMark);
    setSelection(Selection::range(insideSource(std::min(s, e), std::max(s, e), info_.duration, shortestMark)));
}

void EditorModel::markEnd() {
    const double e = plan_.sourceTime(time_);
    const auto* range = std::get_if<TimeRange>(&selection_.value);
    // This mirrors markStart: the selection's start is kept only when it lies more than
    // shortestMark before the playhead, otherwise the trim start is used.
    double b = range && e - shortestMark > range->start ? range->start : project_.trimStart;
    b = std::min(b, e - shortestMark);
    setSelection(Selection::range(insideSource(b, e, info_.duration, shortestMark)));
}

int EditorModel::skippedCount() const {
    return int(std::count_if(plan_.segments.begin(), plan_.segments.end(),
                             [](const SpeedSegment& segment) { return segment.isFastForward(); }));
}

} // namespace vi
