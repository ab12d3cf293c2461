// How the transcriber reads a recording's sound and copes with an engine that fails, with a
// stand-in engine, so the outcomes do not hang on what the real one hears.
#include "RecordCore/Captions/Transcriber.h"

#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace vi {

// Failures show the words, not their bytes.
static void PrintTo(const CaptionWord& word, std::ostream* out) {
    *out << '"' << word.text << "\" " << word.start << "-" << word.end << " s";
}

namespace {

// Two chunks, [0, 50] and [50, 56]: a failure in one can be told from a failure in the other.
constexpr double kSoundSeconds = 56;
constexpr double kChunkLengths[] = {50, 6};
// The resampler keeps back a few samples at the very end; far less than this.
constexpr double kFedTolerance = 0.05;

// What the stand-in engine does with each chunk.
enum class Step { hears, hearsNothing, refusesToBegin, refusesToFeed, refusesToEnd };

// What the run gave the engine: the samples of each chunk begun.
struct Hearing {
    std::vector<Step> steps;
    std::vector<int64_t> fed;
};

// Hears "chunk<i>" one second into chunk i, or refuses at the step it is told to.
class StandInEngine : public speech::Listener {
public:
    explicit StandInEngine(Hearing& hearing) : hearing_(hearing) {}

    void begin() override {
        hearing_.fed.push_back(0);
        refuseAt(Step::refusesToBegin);
    }
    void feed(std::span<const int16_t> samples) override {
        hearing_.fed.back() += int64_t(samples.size());
        refuseAt(Step::refusesToFeed);
    }
    std::vector<speech::RecognizedWord> end() override {
        refuseAt(Step::refusesToEnd);
        if (step() == Step::hearsNothing) return {};
        return {{"chunk" + std::to_string(chunk()), 100, 149}};
    }

private:
    int chunk() const { return int(hearing_.fed.size()) - 1; }
    Step step() const { return hearing_.steps.at(size_t(chunk())); }
    void refuseAt(Step refusal) const {
        if (step() == refusal) throw speech::SpeechError("refused");
    }

    Hearing& hearing_;
};

constexpr int kRate = 48000;

// A voice-like sound: a 120 Hz buzz rich in harmonics whose loudness rises and falls four times a
// second like syllables, so the words the stand-in engine hears in it are kept.
test::SoundSpec buzz(double seconds) {
    constexpr double kPitch = 120;
    constexpr int kHarmonics = 24;
    constexpr double kSyllablesPerSecond = 4;
    auto samples = std::make_shared<std::vector<int16_t>>(size_t(seconds * kRate));
    for (size_t i = 0; i < samples->size(); ++i) {
        const double t = double(i) / kRate;
        double value = 0;
        for (int k = 1; k <= kHarmonics; ++k) value += std::sin(2 * std::numbers::pi * kPitch * k * t) / std::sqrt(k);
        const double loudness = 0.3 + 0.7 * std::abs(std::sin(std::numbers::pi * kSyllablesPerSecond * t));
        (*samples)[i] = int16_t(0.05 * 32767 * loudness * value);
    }
    return test::SoundSpec::of(samples);
}

struct Outcome {
    std::vector<CaptionWord> words;
    std::string failure; // the user's message, "" when words came back
    std::vector<double> progress;
    std::vector<std::string> logged;    // the lines of what went wrong or was left out
    std::vector<std::string> summaries; // the one line of a run that gave its words
};

bool isSummary(const std::string& line) { return line.starts_with("captions: model "); }

Outcome transcribe(const std::filesystem::path& file, Hearing& hearing) {
    Outcome run;
    Transcriber::Options options;
    options.language = "en-US";
    options.makeListener = [&] { return std::make_unique<StandInEngine>(hearing); };
    options.progress = [&](double p) { run.progress.push_back(p); };
    options.log = [&](const std::string& line) { (isSummary(line) ? run.summaries : run.logged).push_back(line); };
    try {
        run.words = Transcriber::words(file, options);
    } catch (const Transcriber::Failure& failure) {
        run.failure = failure.message();
    }
    return run;
}

std::vector<CaptionWord> heardIn(std::initializer_list<int> chunks) {
    std::vector<CaptionWord> words;
    for (int chunk : chunks) {
        const double start = 50.0 * chunk + 1.0;
        words.push_back({"chunk" + std::to_string(chunk), start, start + 0.5});
    }
    return words;
}

void expectEachChunkFedItsOwnSound(const Hearing& hearing) {
    ASSERT_EQ(hearing.fed.size(), hearing.steps.size());
    for (size_t i = 0; i < hearing.steps.size(); ++i) {
        // An engine that refused took nothing, or one block; the others all of their chunk and
        // nothing of another's.
        if (hearing.steps[i] == Step::refusesToBegin || hearing.steps[i] == Step::refusesToFeed) continue;
        EXPECT_NEAR(double(hearing.fed[i]) / speech::kSpeechSampleRate, kChunkLengths[i], kFedTolerance)
            << "chunk " << i;
    }
}

void expectProgressOfBothChunks(const std::vector<double>& progress) {
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_NEAR(progress[0], 50 / kSoundSeconds, 1e-3);
    EXPECT_EQ(progress[1], 1.0);
}

TEST(TranscriberSound, AChunkTheEngineFailsOnAddsNoWordsAndOnlyAllFailingIsUnavailable) {
    test::TempDir folder;
    const auto file = test::makeAudioOnlyFile(folder / "sound.m4a", {buzz(kSoundSeconds)}, kSoundSeconds);
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<CaptionWord> words;
        std::string failure;
        size_t logged;
    };
    const Case cases[] = {
        {"first cannot begin", {Step::refusesToBegin, Step::hears}, heardIn({1}), "", 1},
        {"second cannot be fed", {Step::hears, Step::refusesToFeed}, heardIn({0}), "", 1},
        {"first cannot end", {Step::refusesToEnd, Step::hears}, heardIn({1}), "", 1},
        // Silence is heard as no words; it is not the engine failing.
        {"both silent", {Step::hearsNothing, Step::hearsNothing}, {}, "", 0},
        {"one fails, one silent", {Step::refusesToFeed, Step::hearsNothing}, {}, "", 1},
        // Nothing decoded: a broken engine, not a silent recording.
        {"both fail", {Step::refusesToEnd, Step::refusesToBegin}, {}, Transcriber::kNotAvailable, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hearing hearing{c.steps, {}};
        const Outcome run = transcribe(file, hearing);
        EXPECT_EQ(run.failure, c.failure);
        EXPECT_EQ(run.words, c.words);
        EXPECT_EQ(run.logged.size(), c.logged);
        EXPECT_EQ(run.summaries.size(), c.failure.empty() ? 1u : 0u);
        expectProgressOfBothChunks(run.progress);
        expectEachChunkFedItsOwnSound(hearing);
    }
}

TEST(TranscriberSound, AFileThatDoesNotSayHowLongItIsIsMeasuredByItsSound) {
    test::TempDir folder;
    const auto plain = test::makeAudioOnlyFile(folder / "sound.m4a", {buzz(kSoundSeconds)}, kSoundSeconds);
    // Matroska written as a stream carries no length at all, like a recording cut short.
    const auto streamed = folder / "streamed.mkv";
    const std::string remux = "ffmpeg -v error -nostdin -i '" + plain.string() + "' -c copy -f matroska - > '" +
                              streamed.string() + "'";
    ASSERT_EQ(std::system(remux.c_str()), 0) << remux;

    Hearing hearing{{Step::hears, Step::hears}, {}};
    const Outcome run = transcribe(streamed, hearing);
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.words, heardIn({0, 1}));
    expectProgressOfBothChunks(run.progress);
    expectEachChunkFedItsOwnSound(hearing);
}

// Hears one word in each second of the sound, ten frames in.
class OneWordASecond : public speech::Listener {
public:
    void begin() override { fed_ = 0; }
    void feed(std::span<const int16_t> samples) override { fed_ += int64_t(samples.size()); }
    std::vector<speech::RecognizedWord> end() override {
        std::vector<speech::RecognizedWord> words;
        for (int second = 0; second < int(fed_ / speech::kSpeechSampleRate); ++second) {
            const int frame = second * speech::kSpeechFramesPerSecond + 10;
            words.push_back({"word" + std::to_string(second), frame, frame + 29});
        }
        return words;
    }

private:
    int64_t fed_ = 0;
};

// Words the engine names over sound no voice makes are left out, each with a line for the log.
TEST(TranscriberSound, WordsOverAToneAClickOrHissAreLeftOut) {
    // Longer than the five seconds heard: the resampler keeps back a few samples at the end.
    constexpr double kSeconds = 5.5;
    auto samples = std::make_shared<std::vector<int16_t>>(size_t(kSeconds * kRate));
    const auto place = [&](const std::vector<int16_t>& sound, double at) {
        std::copy(sound.begin(), sound.end(), samples->begin() + std::ptrdiff_t(at * kRate));
    };
    // Second 0: a voice; 1: a steady 1 kHz beep of 0.2 s; 2: a click, 3 ms of noise; 3: a voice
    // over a quieter 50 Hz hum; 4: silence. The words lie 0.1 to 0.4 s into their second.
    place(*buzz(1).samples, 0);
    std::vector<int16_t> beep(size_t(0.2 * kRate));
    for (size_t i = 0; i < beep.size(); ++i) beep[i] = int16_t(16000 * std::sin(2 * std::numbers::pi * 1000 * double(i) / kRate));
    place(beep, 1.15);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-20000, 20000);
    std::vector<int16_t> click(size_t(0.003 * kRate));
    for (int16_t& sample : click) sample = int16_t(noise(random));
    place(click, 2.2);
    std::vector<int16_t> humming = *buzz(1).samples;
    for (size_t i = 0; i < humming.size(); ++i) humming[i] = int16_t(humming[i] + 1500 * std::sin(2 * std::numbers::pi * 50 * double(i) / kRate));
    place(humming, 3);

    test::TempDir folder;
    const auto file = test::makeAudioOnlyFile(folder / "sounds.m4a", {test::SoundSpec::of(samples)}, kSeconds);
    Transcriber::Options options;
    options.language = "en-US";
    options.makeListener = [] { return std::make_unique<OneWordASecond>(); };
    std::vector<std::string> logged;
    options.log = [&](const std::string& line) {
        if (!isSummary(line)) logged.push_back(line);
    };
    std::vector<std::string> kept;
    for (const CaptionWord& word : Transcriber::words(file, options)) kept.push_back(word.text);
    std::string lines;
    for (const std::string& line : logged) lines += line + "\n";
    EXPECT_EQ(kept, (std::vector<std::string>{"word0", "word3"})) << lines;
    EXPECT_EQ(logged.size(), 3u) << lines;
}

// The engine's model takes a second to load and fills the log as it does: a recording with no
// sound to hear is answered without it.
TEST(TranscriberSound, NoSoundOrTooLittleIsAnsweredBeforeTheEngineIsMade) {
    test::TempDir folder;
    const auto noSound = test::makeRecording(folder / "nosound.mp4", {.width = 160, .height = 90, .duration = 1});
    const auto brief = test::makeAudioOnlyFile(folder / "brief.m4a", {buzz(0.2)}, 0.2);
    struct Case {
        std::filesystem::path file;
        std::string failure;
    };
    for (const Case& c : {Case{noSound.path, Transcriber::kNoSound}, Case{brief, ""}}) {
        SCOPED_TRACE(c.file.filename().string());
        int made = 0;
        Transcriber::Options options;
        options.language = "en-US";
        options.makeListener = [&]() -> std::unique_ptr<speech::Listener> {
            ++made;
            throw speech::SpeechError("made");
        };
        std::vector<std::string> logged;
        options.log = [&](const std::string& line) { logged.push_back(line); };
        std::string failure;
        try {
            EXPECT_TRUE(Transcriber::words(c.file, options).empty());
        } catch (const Transcriber::Failure& error) {
            failure = error.message();
        }
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(made, 0);
        // Why the run heard nothing, in one line.
        EXPECT_EQ(logged.size(), 1u);
    }
}

TEST(TranscriberSound, AFileThatCannotBeReadIsToldAsUnreadableSound) {
    test::TempDir folder;
    std::ofstream(folder / "notes.mp4") << "not a recording\n";
    std::ofstream(folder / "empty.mp4");
    for (const char* name : {"missing.mp4", "notes.mp4", "empty.mp4"}) {
        SCOPED_TRACE(name);
        Hearing hearing;
        const Outcome run = transcribe(folder / name, hearing);
        EXPECT_EQ(run.failure, Transcriber::kUnreadableSound);
        // Why, for whoever reads the log.
        EXPECT_EQ(run.logged.size(), 1u);
        EXPECT_TRUE(hearing.fed.empty());
    }
}

} // namespace
} // namespace vi
