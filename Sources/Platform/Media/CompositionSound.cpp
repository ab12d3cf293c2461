/*
 * Provides a composition's mixed sound to a player as interleaved 16-bit samples. replace() only
 * stores a pending composition under the mutex, and seek() adopts it on the sound thread. seek()
 * then builds a copy of the sound tracks starting at the seek point and opens a reader on that
 * copy. read() drains the reader's chunks through a hold buffer and scales them by the gain. Until
 * the first seek there is no reader, so read() returns 0 frames.
 */
#include "Platform/Media/CompositionSound.h"

#include "Platform/Media/AudioFormat.h"
#include "Platform/Media/MediaError.h"

#include <algorithm>
#include <cmath>

namespace vi::media {

CompositionSound::CompositionSound(std::shared_ptr<const Composition> composition)
    : pending_(std::move(composition)) {}

void CompositionSound::replace(std::shared_ptr<const Composition> composition) {
    std::lock_guard lock(mutex_);
    pending_ = std::move(composition);
}

namespace {

// The sound tracks of a composition from `from` on, moved to start at 0, so that a reader opened
// on them seeks its files straight to the place instead of reading everything before it.
Composition soundFrom(const Composition& composition, MediaTime from) {
    Composition tail;
    for (const CompositionTrack* track : composition.tracks(TrackKind::audio)) {
        CompositionTrack* copy = tail.addMutableTrack(TrackKind::audio);
        for (const CompositionSegment& segment : track->segments()) {
            // Example: a segment at [2s, 5s) with `from` at 3s is cut at 3s with 2s left. It is
            // appended at the copy's current duration, so kept pieces stay back to back from 0.
            if (segment.target.end() <= from) continue;
            const MediaTime cut = std::max(segment.target.start, from);
            const MediaTime length = segment.target.end() - cut;
            if (length.value <= 0) continue;
            // Empty and retimed segments become silence of the same length, so later segments keep
            // their times.
            if (segment.isEmpty() || segment.isRetimed()) {
                copy->insertEmptyTimeRange({copy->duration(), length});
            } else {
                copy->insertTimeRange({segment.sourceTime(cut), length}, *segment.asset, segment.sourceTrack,
                                      copy->duration());
            }
        }
    }
    return tail;
}

} // namespace

void CompositionSound::seek(double seconds) {
    {
        std::lock_guard lock(mutex_);
        // Moving leaves pending_ empty, so a later seek with nothing new keeps the current
        // composition.
        if (pending_) composition_ = std::move(pending_);
    }
    // Everything from the last seek is dropped first, so an early return or a failed build leaves
    // read() returning 0 frames.
    held_.clear();
    heldFrom_ = 0;
    reader_.reset();
    tail_.reset();
    if (!composition_ || composition_->tracks(TrackKind::audio).empty()) return;
    try {
        // A negative time is clamped to 0.
        tail_ = std::make_unique<Composition>(soundFrom(*composition_, MediaTime::fromSeconds(std::max(seconds, 0.0))));
        reader_ = std::make_unique<CompositionAudioReader>(*tail_);
    } catch (const MediaError&) {
        reader_.reset(); // unreadable sound plays as silence; the picture goes on
    }
}

int CompositionSound::read(int16_t* interleaved, int frames) {
    int given = 0;
    while (given < frames) {
        if (heldFrom_ >= held_.size()) {
            held_.clear();
            heldFrom_ = 0;
            // Without a reader the call ends short, giving fewer frames than asked.
            if (!reader_) break;
            std::optional<AudioChunk> chunk;
            try {
                chunk = reader_->next();
            } catch (const MediaError&) {
                chunk.reset();
            }
            // At the end, or after a read error, the reader is dropped, so later calls return 0
            // without retrying until the next seek.
            if (!chunk) {
                reader_.reset();
                break;
            }
            held_.assign(chunk->samples, chunk->samples + int64_t(chunk->frameCount) * kAudioChannels);
        }
        // Counts are in samples. Example with 2 channels: frames 512, given 100 and 1000 samples
        // held gives min(1000, 824) = 824 samples, which is 412 frames.
        const size_t count = std::min(held_.size() - heldFrom_, size_t(frames - given) * kAudioChannels);
        std::copy_n(held_.data() + heldFrom_, count, interleaved + size_t(given) * kAudioChannels);
        heldFrom_ += count;
        given += int(count / kAudioChannels);
    }
    // Loaded once, so one call uses one factor even if setGain() runs meanwhile.
    const float gain = gain_;
    if (gain != 1.0f) {
        for (int16_t* sample = interleaved; sample < interleaved + size_t(given) * kAudioChannels; ++sample)
            *sample = int16_t(std::lround(*sample * gain));
    }
    // Samples past the returned frame count are left untouched.
    return given;
}

} // namespace vi::media
