/*
 * Turns one sound track into the recogniser's 16 kHz mono samples, a stretch at a time. readUntil
 * pulls decoded stereo chunks from the track reader, passes the part that lies before the
 * stretch's end through the resampler to `take`, and keeps the remainder in ahead_ for the next
 * call. Stretches must move forward in time, because frames once read are never read again.
 * decodedSoundSeconds opens its own reader and decodes a track to the end only to find where its
 * last sound stops.
 */
#include "Platform/Speech/SpeechSoundReader.h"

#include "Platform/Media/MediaError.h"
#include "Platform/Speech/Recognizer.h"

extern "C" {
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>

namespace vi::speech {
namespace {

// Converts stereo 16-bit at the media rate to mono 16-bit at kSpeechSampleRate. The raw context is
// wrapped before swr_init, so it is freed when init fails and the throw leaves.
media::detail::Resampler makeResampler() {
    SwrContext* raw = nullptr;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    int result = swr_alloc_set_opts2(&raw, &mono, AV_SAMPLE_FMT_S16, kSpeechSampleRate, &stereo, AV_SAMPLE_FMT_S16,
                                     media::kAudioSampleRate, 0, nullptr);
    media::detail::Resampler resampler(raw);
    if (result >= 0) result = swr_init(resampler.get());
    if (result < 0)
        throw media::MediaError(media::MediaErrorKind::readFailed, "the sound cannot be prepared for speech",
                                media::ffmpegDetail("swr_init", result));
    return resampler;
}

} // namespace

SpeechSoundReader::SpeechSoundReader(const media::Asset& asset, int track)
    : reader_(asset, media::AudioReaderOptions{track, 0}), resampler_(makeResampler()) {}

void SpeechSoundReader::convert(const int16_t* stereo, int frames, const Take& take) {
    if (frames <= 0) return;
    // swr_get_out_samples bounds the output for `frames` more input plus what the resampler still
    // holds; converted_ is resized to it and reused across calls.
    const int room = swr_get_out_samples(resampler_.get(), frames);
    converted_.resize(size_t(std::max(room, 0)));
    uint8_t* out = reinterpret_cast<uint8_t*>(converted_.data());
    const uint8_t* in = reinterpret_cast<const uint8_t*>(stereo);
    const int made = swr_convert(resampler_.get(), &out, room, &in, frames);
    if (made > 0) take(std::span<const int16_t>(converted_.data(), size_t(made)));
}

bool SpeechSoundReader::readUntil(double untilSeconds, const Take& take, const std::function<bool()>& shouldStop) {
    const auto untilFrame = int64_t(std::llround(untilSeconds * media::kAudioSampleRate));
    bool gaveAny = false;
    auto give = [&](const int16_t* stereo, int64_t firstFrame, int frames) {
        // Frames up to the stretch's end go now; the rest waits for the next stretch.
        const int now = int(std::clamp<int64_t>(untilFrame - firstFrame, 0, frames));
        convert(stereo, now, take);
        gaveAny = gaveAny || now > 0;
        if (now < frames) {
            ahead_.assign(stereo + size_t(now) * media::kAudioChannels,
                          stereo + size_t(frames) * media::kAudioChannels);
            aheadFrame_ = firstFrame + now;
        }
    };
    if (!ahead_.empty()) {
        std::vector<int16_t> held;
        // Swapped out first, so that give can refill ahead_ with this block's own leftover without
        // copying over the samples it is reading.
        held.swap(ahead_);
        give(held.data(), aheadFrame_, int(held.size() / media::kAudioChannels));
        // A leftover again means even the held frames reach past this stretch, so nothing new is
        // read.
        if (!ahead_.empty()) return gaveAny;
    }
    while (!ended_) {
        // Asked once per decoded chunk, so a stop takes effect between chunks and keeps any
        // leftover.
        if (shouldStop && shouldStop()) return gaveAny;
        const std::optional<media::AudioChunk> chunk = reader_.next();
        if (!chunk) {
            // Stays set: later calls only drain ahead_ and return.
            ended_ = true;
            break;
        }
        give(chunk->samples, chunk->time.value, chunk->frameCount);
        // The chunk crossed the stretch's end; reading stops here until the next call.
        if (!ahead_.empty()) return gaveAny;
    }
    return gaveAny;
}

std::optional<double> decodedSoundSeconds(const media::Asset& asset, int track,
                                          const std::function<bool()>& shouldStop) {
    media::AudioTrackReader reader(asset, media::AudioReaderOptions{track, 0});
    // The end of the last sound, not the sum of the frames: a track may start late or have a
    // gap, and the stretches read later are placed by the same times.
    int64_t endFrame = 0;
    while (true) {
        if (shouldStop && shouldStop()) return std::nullopt;
        const std::optional<media::AudioChunk> chunk = reader.next();
        if (!chunk) break;
        endFrame = std::max(endFrame, chunk->time.value + chunk->frameCount);
    }
    return double(endFrame) / media::kAudioSampleRate;
}

} // namespace vi::speech
