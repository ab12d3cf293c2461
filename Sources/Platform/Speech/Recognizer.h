#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace vi::speech {

// What the recogniser hears: 16 kHz mono 16-bit samples.
inline constexpr int kSpeechSampleRate = 16000;
// The engine's frame rate; word times come in frames.
inline constexpr int kSpeechFramesPerSecond = 100;

// The engine could not be made: model files missing, or the decoder refused them.
class SpeechError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One recognised word, in frames counted from the start of the utterance.
struct RecognizedWord {
    std::string text;
    int startFrame = 0;
    int endFrame = 0; // the last frame of the word, inclusive

    double startSeconds() const { return double(startFrame) / kSpeechFramesPerSecond; }
    double durationSeconds() const { return double(endFrame - startFrame + 1) / kSpeechFramesPerSecond; }
};

// Hears sound a stretch at a time: each stretch is begun, fed in blocks and ended with the words
// heard in it. Any step throws SpeechError when the engine refuses; the stretch is then lost and
// the next begin() starts afresh.
class Listener {
public:
    virtual ~Listener() = default;
    virtual void begin() = 0;
    virtual void feed(std::span<const int16_t> samples) = 0;
    // The words heard since begin(), in time order, without silences, noises and fillers.
    virtual std::vector<RecognizedWord> end() = 0;
};

// Offline speech recognition of English over pocketsphinx and its en-US model. Making one loads
// the model (about a second), so one recogniser serves a whole run: each utterance is begun, fed
// in blocks and ended. Belongs to one thread at a time.
class Recognizer final : public Listener {
public:
    // The installed model's folder (holding en-us/, en-us.lm.bin, cmudict-en-us.dict).
    static std::filesystem::path defaultModelFolder();

    // Throws SpeechError when a file of the model in `modelFolder` is missing: what making a
    // recogniser checks first, without the cost of loading the model.
    static void checkModel(const std::filesystem::path& modelFolder);

    // Throws SpeechError when a model file is missing or the decoder cannot be made.
    explicit Recognizer(const std::filesystem::path& modelFolder = defaultModelFolder());
    ~Recognizer() override;
    Recognizer(const Recognizer&) = delete;
    Recognizer& operator=(const Recognizer&) = delete;

    void begin() override;
    void feed(std::span<const int16_t> samples) override;
    std::vector<RecognizedWord> end() override;

    // Where the engine's own error lines go; none drops them. Applies to every recogniser. The
    // engine's accounts of its work are never passed on.
    static void setLog(std::function<void(const std::string&)> log);

private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
};

// A word as the engine spells it, made fit to show: "" for what is not a word ("<s>", "</s>",
// "<sil>", "[NOISE]", "++UM++"), and the pronunciation variant dropped ("read(2)" is "read").
std::string displayedWord(const std::string& engineWord);

} // namespace vi::speech
