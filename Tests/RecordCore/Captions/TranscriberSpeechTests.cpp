// The transcriber against the real speech engine, on speech made at test time.
#include "RecordCore/Captions/Transcriber.h"

#include "SpeechTest.h"
#include "Support/ScopedEnvironment.h"
#include "Support/SpokenSound.h"
#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace vi {
namespace {

using test::SoundSpec;

// The engine's start times agree with the voice's to about 50 ms on sentence starts.
constexpr double kStartTolerance = 0.15;

// Each line is placed alone and starts with a content word, whose start is then known from the
// voice itself; the engine hears everyday words like these reliably.
const std::vector<test::SpokenLine> kScript = {
    {"open the window", 1.0},
    {"close the door", 3.0},
    {"weather is nice today", 5.5},
};
const std::set<std::string> kOpeningWords = {"open", "close", "weather"};

class TranscriberSpeech : public test::SpeechTest {};

Transcriber::Options english() {
    Transcriber::Options options;
    options.language = "en-US";
    return options;
}

// What the engine says through its log hook while it lives; given back when it goes.
class EngineLog {
public:
    EngineLog() {
        speech::Recognizer::setLog([this](const std::string& line) {
            const std::lock_guard lock(mutex_);
            lines_.push_back(line);
        });
    }
    ~EngineLog() { speech::Recognizer::setLog({}); }
    EngineLog(const EngineLog&) = delete;
    EngineLog& operator=(const EngineLog&) = delete;
    std::vector<std::string> lines() const {
        const std::lock_guard lock(mutex_);
        return lines_;
    }
    std::string text() const {
        std::string all;
        for (const std::string& line : lines()) all += line + "\n";
        return all;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

TEST_F(TranscriberSpeech, TheLastSoundTrackIsHeardAsWordsInTimeOrderAtTheirTimes) {
    test::TempDir folder;
    const test::SpokenSound spoken = test::speak(kScript, 9);
    test::RecordingSpec spec;
    spec.width = 160;
    spec.height = 90;
    spec.fps = 10;
    spec.duration = 9;
    // The first track holds another sound, so only the last one can give these words.
    spec.sounds = {SoundSpec::tone(660, 0.3), spoken.sound};
    const auto recording = test::makeRecording(folder / "recording.mp4", spec);

    // The run makes no files of its own: the fixture checks that TMPDIR stays empty.
    std::vector<double> progress;
    Transcriber::Options options = english();
    options.progress = [&](double p) { progress.push_back(p); };
    const std::vector<CaptionWord> words = Transcriber::words(recording.path, options);

    EXPECT_EQ(progress, std::vector<double>{1.0});
    ASSERT_FALSE(words.empty());
    for (size_t i = 0; i < words.size(); ++i) {
        EXPECT_GE(words[i].start, 0);
        EXPECT_LE(words[i].end, spec.duration + 0.01);
        EXPECT_GE(words[i].end - words[i].start, Transcriber::kShortestWord - 1e-9);
        if (i > 0) {
            EXPECT_LE(words[i - 1].start, words[i].start);
        }
    }
    int placed = 0;
    for (size_t line = 0; line < kScript.size(); ++line) {
        for (const CaptionWord& word : words) {
            if (kOpeningWords.count(word.text) && std::abs(word.start - spoken.voiceStarts[line]) <= kStartTolerance)
                ++placed;
        }
    }
    std::string heard;
    for (const CaptionWord& word : words) heard += word.text + "@" + std::to_string(word.start) + " ";
    EXPECT_GE(placed, 1) << "heard: " << heard;
}

TEST_F(TranscriberSpeech, SpeechInTheSecondChunkIsTimedInSourceSeconds) {
    test::TempDir folder;
    const test::SpokenSound spoken = test::speak({{"open the window and close the door", 51.0}}, 55);
    const auto file = test::makeAudioOnlyFile(folder / "long.m4a", {spoken.sound}, 55);
    std::vector<double> progress;
    Transcriber::Options options = english();
    options.progress = [&](double p) { progress.push_back(p); };
    const auto words = Transcriber::words(file, options);
    ASSERT_FALSE(words.empty());
    for (const CaptionWord& word : words) EXPECT_GT(word.start, 50.0) << word.text;
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_NEAR(progress[0], 50.0 / 55.0, 0.01);
    EXPECT_DOUBLE_EQ(progress[1], 1.0);
}

// A short beep between two sentences is no speech, though the engine names a word for it.
TEST_F(TranscriberSpeech, ABeepBetweenTwoSpokenLinesGivesNoWord) {
    constexpr double kBeepStart = 3.0;
    constexpr double kBeepLength = 0.1;
    constexpr double kBeepFrequency = 1000;
    constexpr double kBeepAmplitude = 0.5;
    constexpr int kRate = 48000;
    test::TempDir folder;
    const test::SpokenSound spoken = test::speak({{"open the window", 0.8}, {"close the door", 4.2}}, 6.5);
    auto samples = std::make_shared<std::vector<int16_t>>(*spoken.sound.samples);
    for (int i = 0; i < int(kBeepLength * kRate); ++i) {
        const double value = kBeepAmplitude * 32767 * std::sin(2 * std::numbers::pi * kBeepFrequency * i / kRate);
        samples->at(size_t(kBeepStart * kRate) + size_t(i)) += int16_t(value);
    }
    const auto file = test::makeAudioOnlyFile(folder / "beep.m4a", {SoundSpec::of(samples)}, 6.5);

    const std::vector<CaptionWord> words = Transcriber::words(file, english());
    std::string heard;
    for (const CaptionWord& word : words) heard += word.text + "@" + std::to_string(word.start) + " ";
    bool firstLine = false;
    bool secondLine = false;
    for (const CaptionWord& word : words) {
        EXPECT_FALSE(word.end > kBeepStart - 0.1 && word.start < kBeepStart + kBeepLength + 0.1)
            << "\"" << word.text << "\" over the beep; heard: " << heard;
        firstLine = firstLine || word.end < kBeepStart;
        secondLine = secondLine || word.start > kBeepStart + kBeepLength;
    }
    EXPECT_TRUE(firstLine && secondLine) << "the spoken lines are kept; heard: " << heard;
}

TEST_F(TranscriberSpeech, NoSoundAShortFileAndSilenceGiveTheirOutcomes) {
    test::TempDir folder;
    test::RecordingSpec silent;
    silent.width = 160;
    silent.height = 90;
    silent.duration = 1;
    const auto noSound = test::makeRecording(folder / "nosound.mp4", silent);
    {
        // Told before the engine's model is loaded: the engine says nothing at all.
        const EngineLog engine;
        try {
            Transcriber::words(noSound.path, english());
            ADD_FAILURE() << "a file without sound gave words";
        } catch (const Transcriber::Failure& failure) {
            EXPECT_EQ(failure.message(), Transcriber::kNoSound);
        }
        EXPECT_EQ(engine.text(), "");
    }

    const auto brief = test::makeAudioOnlyFile(folder / "brief.m4a", {test::noiseFloor(0.2)}, 0.2);
    std::vector<double> progress;
    Transcriber::Options options = english();
    options.progress = [&](double p) { progress.push_back(p); };
    EXPECT_TRUE(Transcriber::words(brief, options).empty());
    EXPECT_TRUE(progress.empty());

    const auto hiss = test::makeAudioOnlyFile(folder / "hiss.m4a", {test::noiseFloor(6)}, 6);
    EXPECT_TRUE(Transcriber::words(hiss, english()).empty());
}

// The engine accounts for every step of its work (its settings as a table, what it loaded, each
// utterance's figures): none of that reaches the log. A run leaves one line of its own.
TEST_F(TranscriberSpeech, ARunLeavesOneLineAndNoneOfTheEnginesAccounts) {
    test::TempDir folder;
    const test::SpokenSound spoken = test::speak({{"open the window", 0.5}}, 3);
    const auto file = test::makeAudioOnlyFile(folder / "open.m4a", {spoken.sound}, 3);
    const EngineLog engine;
    std::vector<std::string> logged;
    Transcriber::Options options = english();
    options.log = [&](const std::string& line) { logged.push_back(line); };
    const std::vector<CaptionWord> words = Transcriber::words(file, options);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(engine.text(), "");
    ASSERT_EQ(logged.size(), 1u);
    const std::string start = "captions: model " + speech::Recognizer::defaultModelFolder().string() + ", 3.0 s of sound, " +
                              std::to_string(words.size()) + " word" + (words.size() == 1 ? "" : "s") + ", took ";
    EXPECT_TRUE(logged[0].starts_with(start) && logged[0].ends_with(" s")) << logged[0] << "\nnot " << start;
}

// A model whose language model is damaged: the engine's own errors reach the log, and only its
// errors.
TEST_F(TranscriberSpeech, TheEnginesErrorsReachTheLog) {
    test::TempDir model;
    const auto installed = speech::Recognizer::defaultModelFolder();
    std::filesystem::create_directory_symlink(installed / "en-us", model / "en-us");
    std::filesystem::create_symlink(installed / "cmudict-en-us.dict", model / "cmudict-en-us.dict");
    std::ofstream(model / "en-us.lm.bin") << "not a language model";
    const EngineLog engine;
    EXPECT_THROW(speech::Recognizer{model.path()}, speech::SpeechError);
    const auto lines = engine.lines();
    ASSERT_FALSE(lines.empty()) << "the engine's reason for refusing";
    for (const std::string& line : lines) EXPECT_TRUE(line.starts_with("ERROR")) << engine.text();
}

TEST_F(TranscriberSpeech, ALanguageTheEngineLacksFallsBackToTheSystemsOwn) {
    test::TempDir folder;
    const test::SpokenSound spoken = test::speak({{"open the window", 0.5}}, 3);
    const auto file = test::makeAudioOnlyFile(folder / "open.m4a", {spoken.sound}, 3);
    test::ScopedEnvironment environment;
    environment.set("LANG", "en_GB.UTF-8").set("LC_ALL", std::nullopt).set("LC_MESSAGES", std::nullopt);
    Transcriber::Options german;
    german.language = "de-DE";
    EXPECT_FALSE(Transcriber::words(file, german).empty());
}

TEST_F(TranscriberSpeech, AStopEndsTheRunInsideTheChunkItCameIn) {
    test::TempDir folder;
    const auto file = test::makeAudioOnlyFile(folder / "two-minutes.m4a", {test::noiseFloor(120)}, 120);
    int progressCalls = 0;
    int asked = 0;
    Transcriber::Options options = english();
    options.progress = [&](double) { ++progressCalls; };
    // The stop comes a few blocks into the first chunk, as a quit would.
    options.shouldStop = [&] { return ++asked > 5; };
    EXPECT_THROW(Transcriber::words(file, options), Transcriber::Stopped);
    EXPECT_EQ(progressCalls, 0);
    EXPECT_EQ(asked, 6) << "blocks went on being read after the stop";
}

} // namespace
} // namespace vi
