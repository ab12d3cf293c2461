#pragma once

#include "Support/SyntheticSound.h"

#include <string>
#include <vector>

namespace vi::test {

// A sentence spoken into a fixture's sound, starting at `at` seconds.
struct SpokenLine {
    std::string text;
    double at = 0;
};

// Speech made with espeak-ng at test time, laid over a faint noise floor like a real microphone's
// (the recogniser does much worse on digital silence), as 48 kHz mono samples.
struct SpokenSound {
    SoundSpec sound;
    // When each line's voice really begins (the synthesiser's own lead-in skipped), seconds.
    std::vector<double> voiceStarts;
};

// Throws std::runtime_error when espeak-ng or sox cannot be run.
SpokenSound speak(const std::vector<SpokenLine>& lines, double duration);

// The same noise floor without speech.
SoundSpec noiseFloor(double duration);

} // namespace vi::test
