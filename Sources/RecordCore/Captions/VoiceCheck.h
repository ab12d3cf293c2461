#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vi {

// Tells whether the sound under a heard word could be someone speaking. The speech engine names
// a word for any sound it cannot place, so a beep or a click between sentences comes back as
// "are" or "the"; a voice is loud for a while and spreads its energy over many harmonics, while
// a steady tone keeps it in one narrow band and a click is over in a few milliseconds.
class VoiceCheck {
public:
    // The sound around a word is looked at this much beyond the engine's bounds, which agree
    // with the voice to a few hundredths of a second.
    static constexpr double kMarginSeconds = 0.05;
    // Voice-like energy must last this long: shorter bursts are clicks and taps (with the
    // sound coder's smear around them), while the shortest syllable spoken alone lasts longer.
    static constexpr double kShortestVoiceSeconds = 0.08;
    // A sound whose strongest narrow band holds more than this share of its energy is a tone
    // (a windowed tone keeps nearly all of it there, even over hiss); a voice spreads its energy
    // over its harmonics and formants, and its pitch moves, leaving every band well below it.
    static constexpr double kToneShare = 0.8;
    // A word's loudest moment must stand this many times above the stretch's quiet level (6 dB;
    // the quiet level is what its quietest twentieth reaches: the pauses, or a voice's softest
    // moments in talk without pauses) ...
    static constexpr double kAboveQuiet = 2.0;
    // ... and above this level, of full scale (about -54 dBFS): a microphone's hiss is no voice.
    static constexpr double kQuietestVoice = 0.002;
    // Around a word, sound within this share of its loudest moment (20 dB) counts as loud.
    static constexpr double kBelowPeak = 0.1;

    // The sound of one stretch: mono samples at `sampleRate`.
    VoiceCheck(std::span<const int16_t> samples, int sampleRate);

    // Whether the stretch's sound from `startSeconds` to `endSeconds` (counted from its first
    // sample) carries voice-like energy.
    bool voiceLike(double startSeconds, double endSeconds) const;

    // The share of the loudest band in the loud part of that sound, 0 when nothing is loud;
    // and how long the loud part lasts, in seconds. What voiceLike() decides on.
    double toneShare(double startSeconds, double endSeconds) const;
    double loudSeconds(double startSeconds, double endSeconds) const;

private:
    std::vector<int> loudBlocks(double startSeconds, double endSeconds) const;

    std::span<const int16_t> samples_;
    int sampleRate_;
    int blockLength_;
    std::vector<double> blockLevels_; // root mean square of each block, of full scale
    double quietLevel_ = 0;
};

} // namespace vi
