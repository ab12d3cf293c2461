/*
 * Builds sound descriptions through three factories and renders them as 16-bit stereo, putting one
 * value in both channels. Given samples are copied and padded with zeros once they run out. Tones
 * and clicks are computed from each frame's absolute index, so successive calls continue the same
 * waveform without a seam.
 */
#include "Support/SyntheticSound.h"

#include "Platform/Media/AudioFormat.h"

#include <cmath>
#include <numbers>

namespace vi::test {

SoundSpec SoundSpec::tone(double frequency, double amplitude)
{
    SoundSpec sound;
    sound.kind = Kind::tone;
    sound.frequency = frequency;
    sound.amplitude = amplitude;
    return sound;
}

// Click bursts are fixed at 2000 Hz and 0.8 amplitude. clickLength keeps its 0.01 s default.
SoundSpec SoundSpec::clicks(double every, double offset)
{
    SoundSpec sound;
    sound.kind = Kind::clicks;
    sound.frequency = 2000;
    sound.amplitude = 0.8;
    sound.clickEvery = every;
    sound.clickOffset = offset;
    return sound;
}

SoundSpec SoundSpec::of(std::shared_ptr<const std::vector<int16_t>> samples) {
    SoundSpec sound;
    sound.kind = Kind::samples;
    sound.samples = std::move(samples);
    return sound;
}

void synthesize(const SoundSpec& sound, int64_t firstFrame, std::span<int16_t> interleaved)
{
    const size_t frames = interleaved.size() / media::kAudioChannels;
    if (sound.kind == SoundSpec::Kind::samples) {
        for (size_t i = 0; i < frames; ++i) {
            const auto at = size_t(firstFrame) + i;
            // A missing vector or a position past its end gives silence.
            const int16_t sample = sound.samples && at < sound.samples->size() ? (*sound.samples)[at] : int16_t(0);
            interleaved[2 * i] = sample;
            interleaved[2 * i + 1] = sample;
        }
        return;
    }
    for (size_t i = 0; i < frames; ++i) {
        // The absolute time keeps the phase continuous across calls; at 48 kHz, frame 24000 is t =
        // 0.5 s.
        const double t = static_cast<double>(firstFrame + static_cast<int64_t>(i)) / media::kAudioSampleRate;
        double value = std::sin(2 * std::numbers::pi * sound.frequency * t) * sound.amplitude;
        if (sound.kind == SoundSpec::Kind::clicks) {
            const double sinceClick = t - sound.clickOffset;
            // This is the non-negative remainder of sinceClick modulo clickEvery. With every 0.5
            // and offset 0.25, t = 0.755 gives 0.005 (sounding), while t = 0.76 gives 0.01, which
            // is silent.
            const double intoClick = sinceClick - std::floor(sinceClick / sound.clickEvery) * sound.clickEvery;
            if (sinceClick < 0 || intoClick >= sound.clickLength)
                value = 0;
        }
        const auto sample = static_cast<int16_t>(std::lround(value * 32767.0));
        interleaved[2 * i] = sample;
        interleaved[2 * i + 1] = sample;
    }
}

} // namespace vi::test
