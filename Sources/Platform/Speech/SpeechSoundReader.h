#pragma once

#include "Platform/Media/Asset.h"
#include "Platform/Media/AudioTrackReader.h"
#include "Platform/Media/FFmpegHandles.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace vi::speech {

// Reads one sound track of a media file forward as the recogniser hears it (16 kHz mono), a
// stretch at a time, without ever holding more than one decoded block: a recording of any length
// is read with flat memory. Belongs to one thread at a time.
class SpeechSoundReader {
public:
    using Take = std::function<void(std::span<const int16_t>)>;

    // `track` counts sound tracks only. Throws MediaError (noAudioTrack, openFailed).
    SpeechSoundReader(const media::Asset& asset, int track);

    // Hands `take` the sound before `untilSeconds` that was not handed yet, in blocks, and tells
    // whether any was left; stops early when `shouldStop` says so. Throws MediaError (readFailed).
    bool readUntil(double untilSeconds, const Take& take, const std::function<bool()>& shouldStop = {});

private:
    void convert(const int16_t* stereo, int frames, const Take& take);

    media::AudioTrackReader reader_;
    media::detail::Resampler resampler_;
    std::vector<int16_t> converted_;
    // Read past the end of the last stretch: its first frame's index and its stereo samples.
    std::vector<int16_t> ahead_;
    int64_t aheadFrame_ = 0;
    bool ended_ = false;
};

// How long sound track `track` (counting sound tracks only) really lasts, found by decoding it
// to its end: for files that do not say, such as a recording whose writing was cut short. None
// when `shouldStop` ended the count early. Throws MediaError (noAudioTrack, openFailed,
// readFailed).
std::optional<double> decodedSoundSeconds(const media::Asset& asset, int track,
                                          const std::function<bool()>& shouldStop = {});

} // namespace vi::speech
