/*
 * Maps a composition's output time onto pieces of source assets. Each CompositionTrack keeps a
 * vector of segments that abut from 0, each pairing an output range with a source range, or with
 * no source for an empty stretch. Every edit first brings its times onto kMediaTimescale. It then
 * calls boundaryAt, which splits a segment or pads the track so that a segment starts exactly at
 * the edit point, and finally shifts or rescales the segments from that index on. sourceTime and
 * outputTime map linearly within one segment, rounding to the nearest tick.
 */
#include "Platform/Media/Composition.h"

#include "Platform/Media/MediaError.h"

#include <algorithm>

extern "C" {
#include <libavutil/mathematics.h>
}

namespace vi::media {

namespace {

// All arithmetic below subtracts raw .value fields, which is meaningful only after both times are
// on this one timescale.
MediaTime onScale(MediaTime time) { return time.convertedTo(kMediaTimescale); }

// `value` x `numerator` / `denominator` (both positive), to the nearest tick, without overflowing.
int64_t scaled(int64_t value, int64_t numerator, int64_t denominator)
{
    // av_rescale_rnd forms the product without overflowing 64 bits; AV_ROUND_NEAR_INF rounds
    // halves away from zero.
    return av_rescale_rnd(value, numerator, denominator, static_cast<AVRounding>(AV_ROUND_NEAR_INF));
}

MediaTime ticks(int64_t value) { return {value, kMediaTimescale}; }

// Splits a segment at an output time strictly inside it; returns the part from that time on.
CompositionSegment splitOff(CompositionSegment& segment, MediaTime at)
{
    CompositionSegment tail = segment;
    const MediaTime end = segment.target.end();
    // The source cut comes from the segment's own mapping, so both parts keep its speed. For
    // example, target [0, 10) over source [0, 20) split at 4 gives [0, 4) over [0, 8) and [4, 10)
    // over [8, 20).
    const MediaTime sourceSplit = segment.sourceTime(at);
    segment.target.duration = at - segment.target.start;
    tail.target = MediaTimeRange::fromStartEnd(at, end);
    if (segment.source) {
        const MediaTime sourceEnd = segment.source->end();
        segment.source->duration = sourceSplit - segment.source->start;
        tail.source = MediaTimeRange::fromStartEnd(sourceSplit, sourceEnd);
    }
    return tail;
}

} // namespace

MediaTime CompositionSegment::sourceTime(MediaTime output) const
{
    if (!source)
        return output;
    // The offset is scaled by source length over target length. For example, target length 10 over
    // source length 20 with offset 3 gives 6 ticks past the source start.
    const int64_t offset = (onScale(output) - onScale(target.start)).value;
    const int64_t targetLength = onScale(target.duration).value;
    const int64_t sourceLength = onScale(source->duration).value;
    // A segment with no output length maps every time to its source start.
    if (targetLength <= 0)
        return onScale(source->start);
    return onScale(source->start) + ticks(scaled(offset, sourceLength, targetLength));
}

MediaTime CompositionSegment::outputTime(MediaTime sourceTime) const
{
    if (!source)
        return sourceTime;
    const int64_t offset = (onScale(sourceTime) - onScale(source->start)).value;
    const int64_t targetLength = onScale(target.duration).value;
    const int64_t sourceLength = onScale(source->duration).value;
    // A segment with no source length maps every time to its output start.
    if (sourceLength <= 0)
        return onScale(target.start);
    return onScale(target.start) + ticks(scaled(offset, targetLength, sourceLength));
}

MediaTime CompositionTrack::duration() const
{
    return segments_.empty() ? ticks(0) : segments_.back().target.end();
}

const CompositionSegment* CompositionTrack::segmentAt(MediaTime output) const
{
    // The first segment ending after the time; segments abut, so it contains the time.
    const auto found = std::upper_bound(segments_.begin(), segments_.end(), output,
                                        [](MediaTime time, const CompositionSegment& s) { return time < s.target.end(); });
    // A time before the first segment's start, or at or after the track's end, falls in no
    // segment.
    if (found == segments_.end() || output < found->target.start)
        return nullptr;
    return &*found;
}

size_t CompositionTrack::boundaryAt(MediaTime at)
{
    at = onScale(at);
    const MediaTime end = duration();
    // Past the end, a gap segment pads the track up to the time, and the index returned is the one
    // just past that gap.
    if (at > end) {
        segments_.push_back(CompositionSegment{MediaTimeRange::fromStartEnd(end, at), std::nullopt, nullptr, 0});
        return segments_.size();
    }
    // A track is built by appending, one segment after another: each boundary is found by a
    // search, never a walk from the start, so a plan of many segments is laid in n log n.
    if (at == end)
        return segments_.size();
    // The first segment ending after the time; segments abut from 0, so it contains the time.
    const auto found = std::upper_bound(segments_.begin(), segments_.end(), at,
                                        [](MediaTime time, const CompositionSegment& s) { return time < s.target.end(); });
    const size_t index = static_cast<size_t>(found - segments_.begin());
    // A time already on a boundary splits nothing; the index is that of the segment starting
    // there, or the size at the end.
    if (found == segments_.end() || found->target.start == at)
        return index;
    CompositionSegment tail = splitOff(*found, at);
    segments_.insert(segments_.begin() + static_cast<ptrdiff_t>(index) + 1, std::move(tail));
    // The tail was inserted right after the split segment and starts at the time, so its index is
    // returned.
    return index + 1;
}

void CompositionTrack::shiftFrom(size_t index, MediaTime by)
{
    // Only starts move; each duration stays as it was, so shifted segments keep their lengths and
    // their source mapping.
    for (; index < segments_.size(); ++index)
        segments_[index].target.start = segments_[index].target.start + by;
}

void CompositionTrack::insertTimeRange(MediaTimeRange sourceRange, const Asset& asset, int sourceTrack, MediaTime at)
{
    // sourceTrack counts only the asset's tracks of this track's kind.
    const std::vector<TrackInfo> candidates = kind_ == TrackKind::video ? asset.videoTracks() : asset.audioTracks();
    if (sourceTrack < 0 || sourceTrack >= static_cast<int>(candidates.size()))
        throw MediaError(MediaErrorKind::invalidArgument,
                         "the file has no such " + std::string(kind_ == TrackKind::video ? "video" : "sound") + " track",
                         asset.path().string());
    sourceRange = {onScale(sourceRange.start), onScale(sourceRange.duration)};
    // Only the start is checked against the file's duration; a start equal to the duration passes.
    if (sourceRange.isEmpty() || sourceRange.start.value < 0 || sourceRange.start > asset.duration())
        throw MediaError(MediaErrorKind::invalidArgument, "the range to insert lies outside the file",
                         "start " + std::to_string(sourceRange.start.seconds()) + " s, duration " +
                             std::to_string(sourceRange.duration.seconds()) + " s");
    const size_t index = boundaryAt(at);
    // After boundaryAt, either a segment starts exactly at the edit point or the index is at the
    // end, where duration() is that point, including after padding.
    const MediaTime start = index < segments_.size() ? segments_[index].target.start : duration();
    // Later segments are shifted before the insertion, so that the new segment fills the gap this
    // opens.
    shiftFrom(index, sourceRange.duration);
    // The asset is copied into a shared pointer, so the segment keeps its own Asset whatever the
    // caller does with its own.
    segments_.insert(segments_.begin() + static_cast<ptrdiff_t>(index),
                     CompositionSegment{{start, sourceRange.duration}, sourceRange,
                                        std::make_shared<const Asset>(asset), sourceTrack});
}

void CompositionTrack::insertEmptyTimeRange(MediaTimeRange range)
{
    range = {onScale(range.start), onScale(range.duration)};
    // An empty range is ignored here, while insertTimeRange throws for one.
    if (range.isEmpty())
        return;
    const size_t index = boundaryAt(range.start);
    const MediaTime start = index < segments_.size() ? segments_[index].target.start : duration();
    shiftFrom(index, range.duration);
    segments_.insert(segments_.begin() + static_cast<ptrdiff_t>(index),
                     CompositionSegment{{start, range.duration}, std::nullopt, nullptr, 0});
}

void CompositionTrack::scaleTimeRange(MediaTimeRange range, MediaTime newDuration)
{
    range = {onScale(range.start), onScale(range.duration)};
    newDuration = onScale(newDuration);
    if (range.isEmpty() || newDuration.value <= 0)
        throw MediaError(MediaErrorKind::invalidArgument, "a range is retimed from or to no time at all");
    // The range is clipped to the track's end. A range starting at or past the end changes
    // nothing.
    const MediaTime end = std::min(range.end(), duration());
    if (end <= range.start)
        return;
    // Clipped to the track, the part's new length keeps the requested ratio.
    const int64_t oldLength = (end - range.start).value;
    // For example, a range [10, 30) retimed to 40 ticks on a track ending at 20 gives oldLength 10
    // and newLength round(10 x 40 / 20) = 20.
    const int64_t newLength = scaled(oldLength, newDuration.value, range.duration.value);
    const size_t first = boundaryAt(range.start);
    // The end boundary is found after the start one, because splitting at the start inserts a
    // segment and moves the later indices.
    const size_t last = boundaryAt(end);
    for (size_t index = first; index < last; ++index) {
        CompositionSegment& segment = segments_[index];
        const int64_t from = (segment.target.start - range.start).value;
        const int64_t to = (segment.target.end() - range.start).value;
        // Both ends are scaled from the same origin with the same rounding, so a shared edge lands
        // at the same tick and neighbours still abut. Source ranges are unchanged, so sourceTime
        // then plays them at the new speed.
        const MediaTime newStart = range.start + ticks(scaled(from, newLength, oldLength));
        const MediaTime newEnd = range.start + ticks(scaled(to, newLength, oldLength));
        segment.target = MediaTimeRange::fromStartEnd(newStart, newEnd);
    }
    // Everything after the retimed part moves by how much that part grew or shrank.
    shiftFrom(last, ticks(newLength - oldLength));
    // A stretch squeezed below one tick would no longer play at all. Only the retimed ones can be.
    const auto retimed = segments_.begin() + static_cast<ptrdiff_t>(last);
    // Only segments inside [first, last) can have become empty, so only that stretch is searched.
    segments_.erase(std::remove_if(segments_.begin() + static_cast<ptrdiff_t>(first), retimed,
                                   [](const CompositionSegment& s) { return s.target.isEmpty(); }),
                    retimed);
}

CompositionTrack* Composition::addMutableTrack(TrackKind kind, int preferredTrackID)
{
    auto used = [&](int id) { return track(id) != nullptr; };
    int id = preferredTrackID;
    // An unusable preferred ID is replaced by the smallest positive one not yet taken. For
    // example, if 1 and 2 are in use, the new track gets 3.
    if (id <= 0 || used(id)) {
        id = 1;
        while (used(id))
            ++id;
    }
    return &tracks_.emplace_back(kind, id);
}

std::vector<const CompositionTrack*> Composition::tracks(TrackKind kind) const
{
    std::vector<const CompositionTrack*> found;
    for (const CompositionTrack& track : tracks_)
        if (track.kind() == kind)
            found.push_back(&track);
    return found;
}

std::vector<CompositionTrack*> Composition::tracks(TrackKind kind)
{
    std::vector<CompositionTrack*> found;
    for (CompositionTrack& track : tracks_)
        if (track.kind() == kind)
            found.push_back(&track);
    return found;
}

const CompositionTrack* Composition::track(int trackID) const
{
    for (const CompositionTrack& track : tracks_)
        if (track.trackID() == trackID)
            return &track;
    return nullptr;
}

// The composition lasts as long as its longest track, or 0 ticks when it has no tracks.
MediaTime Composition::duration() const
{
    MediaTime longest = ticks(0);
    for (const CompositionTrack& track : tracks_)
        longest = std::max(longest, track.duration());
    return longest;
}

} // namespace vi::media
