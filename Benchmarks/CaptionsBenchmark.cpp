// Captions from speech: transcribing a recording's sound against the same engine fed the same
// speech as ready 16 kHz samples, measured in the same run. Reading, down-mixing and resampling
// must cost little beside decoding (target ratio 1.15), the whole at most 0.3 times the sound's
// length on 2 cores, word errors at most 3 points above the baseline's, median start error at
// most 150 ms, and memory flat at any length (a 2-hour run within 50 MB of a 10-minute one).
//   CaptionsBenchmark [recording]    a given recording has no known script: speed and memory only
#include "RecordCore/Captions/Transcriber.h"

#include "Platform/Media/Asset.h"
#include "Platform/Speech/Recognizer.h"
#include "Platform/Speech/SpeechSoundReader.h"
#include "Support/SpokenSound.h"
#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace vi;

constexpr double kScriptSeconds = 600;   // the made recording: ten minutes
constexpr double kLineEvery = 6;         // a sentence starts every six seconds
constexpr double kLongSeconds = 7200;    // the mostly silent one: two hours
constexpr double kTargetRealTime = 0.3;
constexpr double kTargetRatio = 1.15;
constexpr double kTargetWerPoints = 3;
constexpr double kTargetMedianError = 0.15;
constexpr double kTargetMemoryGrowthMb = 50;
// A word counts as the sentence's opening word when heard this close to where it was spoken.
constexpr double kMatchWindow = 1.0;

// Everyday sentences, each opening with a content word whose start the voice tells.
const char* const kSentences[] = {
    "open the window and close the door", "weather is nice today",  "please save the file before you leave",
    "close the editor and run the tests", "build the project again", "coffee is ready in the kitchen",
    "move the button to the left",         "check the numbers twice", "water the plants on friday",
    "print the report for the meeting",
};

std::vector<std::string> wordsOf(const std::string& sentence) {
    std::istringstream in(sentence);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

double wordErrorRate(const std::vector<std::string>& reference, const std::vector<std::string>& heard) {
    std::vector<size_t> row(heard.size() + 1), next(heard.size() + 1);
    for (size_t j = 0; j <= heard.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= reference.size(); ++i) {
        next[0] = i;
        for (size_t j = 1; j <= heard.size(); ++j)
            next[j] = std::min({row[j] + 1, next[j - 1] + 1, row[j - 1] + (reference[i - 1] == heard[j - 1] ? 0 : 1)});
        row.swap(next);
    }
    return reference.empty() ? 0 : 100.0 * double(row[heard.size()]) / double(reference.size());
}

struct Quality {
    double wer = 0;
    double medianError = 0;
    double p90Error = 0;
    size_t matched = 0;
};

Quality judge(const std::vector<CaptionWord>& heard, const std::vector<test::SpokenLine>& script,
              const std::vector<double>& voiceStarts) {
    std::vector<std::string> reference, hypothesis;
    for (const auto& line : script)
        for (auto& word : wordsOf(line.text)) reference.push_back(word);
    for (const auto& word : heard) hypothesis.push_back(word.text);
    Quality quality;
    quality.wer = wordErrorRate(reference, hypothesis);
    std::vector<double> errors;
    for (size_t i = 0; i < script.size(); ++i) {
        const std::string opening = wordsOf(script[i].text).front();
        double best = kMatchWindow;
        for (const auto& word : heard)
            if (word.text == opening) best = std::min(best, std::abs(word.start - voiceStarts[i]));
        if (best < kMatchWindow) errors.push_back(best);
    }
    quality.matched = errors.size();
    if (!errors.empty()) {
        std::sort(errors.begin(), errors.end());
        quality.medianError = errors[errors.size() / 2];
        quality.p90Error = errors[std::min(errors.size() - 1, errors.size() * 9 / 10)];
    }
    return quality;
}

double secondsSince(std::chrono::steady_clock::time_point begin) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// The same engine on the same speech already as 16 kHz mono samples, in the same 50 s chunks.
std::vector<CaptionWord> baseline(const std::vector<int16_t>& speech, double duration, double& seconds) {
    const auto begin = std::chrono::steady_clock::now();
    speech::Recognizer recognizer;
    std::vector<CaptionWord> words;
    for (const auto& chunk : Transcriber::chunkPlan(duration)) {
        const auto first = size_t(chunk.start * speech::kSpeechSampleRate);
        const auto last = std::min(speech.size(), size_t(chunk.end * speech::kSpeechSampleRate));
        recognizer.begin();
        recognizer.feed(std::span<const int16_t>(speech.data() + first, last - first));
        for (auto& word : Transcriber::captionWords(recognizer.end(), chunk.start)) words.push_back(word);
    }
    seconds = secondsSince(begin);
    return words;
}

// Transcribes `file` in a child process and gives the child's peak resident memory in MB.
double peakMemoryMb(const std::filesystem::path& file) {
    const pid_t child = fork();
    if (child == 0) {
        Transcriber::Options options;
        options.language = "en";
        try {
            Transcriber::words(file, options);
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace

int main(int argc, char** argv) {
    test::TempDir dir;
    std::filesystem::path recording;
    std::vector<test::SpokenLine> script;
    std::vector<double> voiceStarts;
    if (argc > 1) {
        recording = argv[1];
        if (recording.empty() || !std::filesystem::is_regular_file(recording) || access(recording.c_str(), R_OK) != 0) {
            std::fprintf(stderr, "CaptionsBenchmark: cannot read \"%s\" (usage: CaptionsBenchmark [recording])\n",
                         recording.c_str());
            return 2;
        }
    } else {
        for (double at = 1; at + kLineEvery <= kScriptSeconds; at += kLineEvery)
            script.push_back({kSentences[script.size() % std::size(kSentences)], at});
        const test::SpokenSound spoken = test::speak(script, kScriptSeconds);
        voiceStarts = spoken.voiceStarts;
        recording = test::makeAudioOnlyFile(dir / "ten-minutes.m4a", {test::SoundSpec::tone(220, 0.2), spoken.sound},
                                            kScriptSeconds);
    }
    const media::Asset asset = media::Asset::open(recording);
    const double duration = asset.durationSeconds();
    std::printf("recording: %.1f s of sound, last of %zu sound tracks\n", duration, asset.audioTracks().size());

    // The baseline's samples are read before its clock starts.
    std::vector<int16_t> speech;
    {
        speech::SpeechSoundReader reader(asset, int(asset.audioTracks().size()) - 1);
        reader.readUntil(duration + 1, [&](std::span<const int16_t> s) { speech.insert(speech.end(), s.begin(), s.end()); });
    }
    double baseSeconds = 0;
    const auto baseWords = baseline(speech, duration, baseSeconds);

    Transcriber::Options options;
    options.language = "en";
    const auto begin = std::chrono::steady_clock::now();
    const auto words = Transcriber::words(recording, options);
    const double ourSeconds = secondsSince(begin);

    const double ourFactor = ourSeconds / duration;
    const double baseFactor = baseSeconds / duration;
    std::printf("transcription: %.1f s, real-time factor %.3f (target <= %.2f)\n", ourSeconds, ourFactor, kTargetRealTime);
    std::printf("baseline, the engine on ready 16 kHz samples: %.1f s, real-time factor %.3f\n", baseSeconds, baseFactor);
    std::printf("ratio: %.3f (target <= %.2f)\n", ourFactor / baseFactor, kTargetRatio);
    std::printf("words: %zu heard, %zu by the baseline\n", words.size(), baseWords.size());
    if (!script.empty()) {
        const Quality ours = judge(words, script, voiceStarts);
        const Quality base = judge(baseWords, script, voiceStarts);
        std::printf("word error rate: %.1f %% against the baseline's %.1f %% (target: at most %.0f points above)\n",
                    ours.wer, base.wer, kTargetWerPoints);
        std::printf("start-time error of %zu opening words matched of %zu: median %.0f ms, 90th percentile %.0f ms "
                    "(target median <= %.0f ms)\n",
                    ours.matched, script.size(), ours.medianError * 1000, ours.p90Error * 1000, kTargetMedianError * 1000);
    }

    const double shortPeak = peakMemoryMb(recording);
    // Two hours of a quiet hum, nobody speaking: the length alone must not grow memory.
    const auto quiet = test::makeAudioOnlyFile(dir / "two-hours.m4a", {test::SoundSpec::tone(120, 0.0005)}, kLongSeconds);
    const double longPeak = peakMemoryMb(quiet);
    std::printf("peak memory: %.0f MB for %.0f s, %.0f MB for a %.0f s mostly silent recording (growth %.0f MB, "
                "target <= %.0f MB)\n",
                shortPeak, duration, longPeak, kLongSeconds, longPeak - shortPeak, kTargetMemoryGrowthMb);
    return 0;
}
