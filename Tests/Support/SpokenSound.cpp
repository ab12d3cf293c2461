/*
 * Builds speech fixtures. A noise floor of Gaussian hiss is made from a fixed seed, so every run
 * gets the same samples. Each line is spoken by espeak-ng and piped through sox to raw 48 kHz mono
 * 16-bit samples. The voice is then added onto the floor at the line's start sample, with
 * clamping. The first sample at or above kVoiceThreshold marks where the voice really begins,
 * which is reported beside the sound.
 */
#include "Support/SpokenSound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <stdexcept>

namespace vi::test {
namespace {

constexpr int kRate = 48000;
// About -60 dBFS, the hiss of a quiet room through a laptop microphone.
constexpr double kNoiseAmplitude = 32767.0 * 0.001;
// A voice sample above this counts as the voice having begun (about -40 dBFS).
constexpr int kVoiceThreshold = 330;

std::vector<int16_t> floorSamples(double duration) {
    // The count rounds up: 2.5 s gives 120000 samples.
    std::vector<int16_t> samples(size_t(std::ceil(duration * kRate)));
    std::mt19937 random(20261211); // fixed, so every run hears the same fixture
    std::normal_distribution<double> hiss(0.0, kNoiseAmplitude);
    // The standard deviation is about 32.8, so nearly every sample lies within ±100.
    for (int16_t& sample : samples) sample = int16_t(std::lround(hiss(random)));
    return samples;
}

std::string quoted(const std::string& text) {
    std::string out = "'";
    // Each quote becomes '\'' so the shell sees the whole text as one argument; for example, don't
    // becomes 'don'\''t'.
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The synthesiser's voice for `text` at 48 kHz mono.
std::vector<int16_t> voiceOf(const std::string& text) {
    const std::string command = "espeak-ng -v en-us -s 150 --stdout " + quoted(text) +
                                " 2>/dev/null | sox -q -t wav - -t raw -r 48000 -e signed -b 16 -c 1 - 2>/dev/null";
    // pclose as the deleter waits for the shell whether this returns or throws.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) throw std::runtime_error("could not run espeak-ng");
    std::vector<int16_t> voice;
    int16_t block[4096];
    size_t got = 0;
    while ((got = std::fread(block, sizeof(int16_t), std::size(block), pipe.get())) > 0)
        voice.insert(voice.end(), block, block + got);
    // If either program is missing or fails, the pipe yields nothing, and that is reported here.
    if (voice.empty()) throw std::runtime_error("espeak-ng and sox made no sound for: " + text);
    return voice;
}

} // namespace

SpokenSound speak(const std::vector<SpokenLine>& lines, double duration) {
    auto samples = std::make_shared<std::vector<int16_t>>(floorSamples(duration));
    SpokenSound spoken;
    for (const SpokenLine& line : lines) {
        const std::vector<int16_t> voice = voiceOf(line.text);
        size_t lead = 0;
        while (lead < voice.size() && std::abs(int(voice[lead])) < kVoiceThreshold) ++lead;
        const auto at = size_t(std::llround(line.at * kRate));
        // The entry is pushed even for a line placed past the end, which then adds no samples.
        spoken.voiceStarts.push_back(double(at + lead) / kRate);
        for (size_t i = 0; i < voice.size() && at + i < samples->size(); ++i)
            (*samples)[at + i] = int16_t(std::clamp(int((*samples)[at + i]) + int(voice[i]), -32768, 32767));
    }
    spoken.sound = SoundSpec::of(std::move(samples));
    return spoken;
}

SoundSpec noiseFloor(double duration) {
    // The same seed and duration give the same samples as the floor under speak.
    return SoundSpec::of(std::make_shared<std::vector<int16_t>>(floorSamples(duration)));
}

} // namespace vi::test
