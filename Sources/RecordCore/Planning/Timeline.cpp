/*
 * Lays a recording out on a media composition as its plan's speed segments play it, with an
 * optional camera recording beside it. `layRecording` walks the kept segments with a running
 * output cursor, placing each one end to end, retiming its video and giving its sound tracks empty
 * time when the speed is not 1. `layCamera` walks the same segments in seconds and keeps its own
 * output position, so each camera piece lands at the output time of the matching screen moment.
 * `composition` lays the recording first and the camera second, which fixes the track order.
 */
#include "RecordCore/Planning/Timeline.h"

#include <algorithm>

namespace vi {

namespace {

using media::Composition;
using media::CompositionTrack;
using media::MediaTime;
using media::MediaTimeRange;
using media::TrackKind;

// Every time handed to the composition passes through here, rounded to whole units of the shared
// timescale.
MediaTime at(double seconds) { return MediaTime::fromSeconds(seconds, Timeline::timescale); }

void layRecording(Composition& composition, const media::Asset& asset, const Plan& plan, bool video)
{
    // Put on the same timescale as the segment times so segment ends can be clipped to it.
    const MediaTime duration = asset.duration().convertedTo(Timeline::timescale);
    const bool sourceVideo = video && asset.hasVideo();
    CompositionTrack* videoTrack = sourceVideo ? composition.addMutableTrack(TrackKind::video) : nullptr;
    std::vector<CompositionTrack*> soundTracks;
    for (size_t k = 0; k < asset.audioTracks().size(); ++k)
        soundTracks.push_back(composition.addMutableTrack(TrackKind::audio));

    // Output time at which the next kept segment starts; it grows by each segment's output length.
    MediaTime cursor{0, Timeline::timescale};
    for (const SpeedSegment& segment : plan.segments) {
        if (segment.reason == SpeedSegment::Reason::cut)
            continue;
        const MediaTime start = at(segment.start);
        // A segment that runs past the source's end is clipped to it, and one that is empty after
        // clipping is skipped.
        const MediaTime end = std::min(at(segment.end), duration);
        if (end <= start)
            continue;
        const MediaTimeRange range = MediaTimeRange::fromStartEnd(start, end);
        const bool spedUp = segment.speed != 1.0;
        // Output length: 4 s of source at speed 2 gives 2 s; at exactly 1x the range's own
        // duration is kept, with no round trip through seconds.
        const MediaTime out = spedUp ? at(range.duration.seconds() / segment.speed) : range.duration;
        if (videoTrack) {
            // The range is inserted at the cursor first, and only then is that inserted span
            // scaled to its output length.
            videoTrack->insertTimeRange(range, asset, 0, cursor);
            if (spedUp)
                videoTrack->scaleTimeRange({cursor, range.duration}, out);
        }
        for (size_t k = 0; k < soundTracks.size(); ++k) {
            if (spedUp)
                soundTracks[k]->insertEmptyTimeRange({cursor, out});
            else
                soundTracks[k]->insertTimeRange(range, asset, static_cast<int>(k), cursor);
        }
        // Advances even without a video track, so sound-only layouts keep the same timing.
        cursor += out;
    }
}

// Walks the plan in seconds, laying the camera's pieces where the screen shows the same moment.
void layCamera(Composition& composition, const Timeline::CameraInput& camera, const Plan& plan)
{
    if (!camera.asset.hasVideo())
        return;
    CompositionTrack* track = composition.addMutableTrack(TrackKind::video);
    const double cameraDuration = camera.asset.durationSeconds();
    const double offset = camera.offset;
    double outputStart = 0; // output time at which the current segment starts
    for (const SpeedSegment& segment : plan.segments) {
        if (segment.reason == SpeedSegment::Reason::cut)
            continue;
        const double speed = segment.speed;
        double filled = outputStart;
        // Source range mapped to camera time and clipped to where the camera exists: with offset 3
        // and a segment from 1 to 5 s, `from` is max(0, -2) = 0 and `to` is min(2, camera length).
        const double from = std::max(0.0, segment.start - offset);
        const double to = std::min(segment.end - offset, cameraDuration);
        const double piece = to - from;
        if (piece > Timeline::shortestCameraPiece) {
            // Output time before the camera starts inside this segment: in that example, at speed
            // 2, (0 - (-2)) / 2 = 1 s of empty track.
            const double lead = (from - (segment.start - offset)) / speed;
            if (lead > Timeline::shortestCameraGap) {
                track->insertEmptyTimeRange({at(outputStart), at(lead)});
                filled = outputStart + lead;
            }
            const MediaTimeRange range = MediaTimeRange::fromStartEnd(at(from), at(to));
            track->insertTimeRange(range, camera.asset, 0, at(filled));
            if (speed != 1.0)
                track->scaleTimeRange({at(filled), range.duration}, at(piece / speed));
            filled += piece / speed;
        }
        // The whole segment, even where the recording's own tracks were clipped or skipped.
        outputStart += (segment.end - segment.start) / speed;
        // Pads the rest of the segment so the next segment starts at `outputStart`; gaps of a
        // millisecond or less are left unfilled.
        if (outputStart - filled > Timeline::shortestCameraGap)
            track->insertEmptyTimeRange({at(filled), at(outputStart - filled)});
    }
}

} // namespace

namespace Timeline {

media::Composition composition(const media::Asset& asset, const Plan& plan, bool video,
                               const std::optional<CameraInput>& camera)
{
    Composition result;
    // Laid first, so the recording's video is the composition's first video track and the camera's
    // comes after it.
    layRecording(result, asset, plan, video);
    if (camera)
        layCamera(result, *camera, plan);
    return result;
}

} // namespace Timeline

} // namespace vi
