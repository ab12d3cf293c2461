#include "FixtureSound.h"

#include "Platform/Media/AudioFormat.h"
#include "SampleScript.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vi::sample {

namespace {

// A fan's hum, swelling slowly, well under everything else.
constexpr double humFrequency = 110;
constexpr double humLevel = 0.01;
constexpr double humSwellRate = 0.2;
// Each cue rises over this long, so it starts without a click, then dies away.
constexpr double attack = 0.002;
// Ticks, blips and tones: length (s), pitch (Hz), level (share of full scale).
constexpr double keyLength = 0.015, keyPitch = 2400, keyLevel = 0.06;
constexpr double lineLength = 0.04, linePitch = 880, lineLevel = 0.04;
constexpr double failureLength = 0.35, failurePitch = 233, failureLevel = 0.12;
constexpr double successLength = 0.25, successPitch = 1046, successLevel = 0.08;
// The longest cue: how far back one can still sound.
constexpr double longestCue = failureLength;

double sine(double frequency, double seconds) { return std::sin(2 * std::numbers::pi * frequency * seconds); }

} // namespace

FixtureSound::FixtureSound() {
    for (const double at : keyPresses()) cues_.push_back({at, keyLength, keyPitch, keyLevel});
    for (const Appearance& line : appearances()) {
        switch (line.tone) {
        case Appearance::Tone::plain: cues_.push_back({line.at, lineLength, linePitch, lineLevel}); break;
        case Appearance::Tone::failure: cues_.push_back({line.at, failureLength, failurePitch, failureLevel}); break;
        case Appearance::Tone::success: cues_.push_back({line.at, successLength, successPitch, successLevel}); break;
        }
    }
    std::stable_sort(cues_.begin(), cues_.end(), [](const Cue& a, const Cue& b) { return a.at < b.at; });
}

double FixtureSound::cueValue(const Cue& cue, double seconds) const {
    const double into = seconds - cue.at;
    if (into < 0 || into >= cue.length) return 0;
    // Rises over the attack, then decays to a few per cent by the cue's end.
    const double envelope = std::min(1.0, into / attack) * std::exp(-4 * into / cue.length);
    return cue.level * envelope * sine(cue.frequency, into);
}

void FixtureSound::fill(std::int64_t firstFrame, std::span<std::int16_t> interleaved) const {
    const auto frames = static_cast<std::int64_t>(interleaved.size() / media::kAudioChannels);
    const double start = static_cast<double>(firstFrame) / media::kAudioSampleRate;
    const double end = static_cast<double>(firstFrame + frames) / media::kAudioSampleRate;
    // Only the cues that sound somewhere in this piece.
    const auto first = std::lower_bound(cues_.begin(), cues_.end(), start - longestCue,
                                        [](const Cue& cue, double t) { return cue.at < t; });
    const auto last = std::lower_bound(first, cues_.end(), end, [](const Cue& cue, double t) { return cue.at < t; });
    for (std::int64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(firstFrame + i) / media::kAudioSampleRate;
        double value = humLevel * (0.75 + 0.25 * sine(humSwellRate, t)) * sine(humFrequency, t);
        for (auto cue = first; cue != last; ++cue) value += cueValue(*cue, t);
        value = std::clamp(value, -loudest, loudest);
        const auto sample = static_cast<std::int16_t>(std::lround(value * 32767.0));
        for (int channel = 0; channel < media::kAudioChannels; ++channel)
            interleaved[static_cast<std::size_t>(i * media::kAudioChannels + channel)] = sample;
    }
}

} // namespace vi::sample
