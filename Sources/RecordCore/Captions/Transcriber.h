#pragma once

#include "Platform/Speech/Recognizer.h"
#include "RecordCore/Documents/CaptionWord.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vi {

// Turns the speech in a recording's sound into caption words timed in source seconds, on this
// computer. Keeps nothing between calls.
class Transcriber {
public:
    // The transcriber's own failure: `message` is a finished sentence for the user.
    class Failure : public std::runtime_error {
    public:
        explicit Failure(const std::string& message) : std::runtime_error(message) {}
        std::string message() const { return what(); }
    };
    // The run was asked to stop (the application quits); nothing of it is kept.
    class Stopped : public std::runtime_error {
    public:
        Stopped() : std::runtime_error("captions stopped") {}
    };

    static constexpr double kChunkSeconds = 50.0;      // the sound is recognised this much at a time
    static constexpr double kChunkTimescale = 600.0;    // chunk bounds are whole ticks of 1/600 s
    static constexpr double kShortestWord = 0.08;       // a shorter word is shown this long
    static constexpr double kTailLeftOut = 0.2;         // no chunk starts when at most this remains

    static const char* const kNotAuthorised;
    static const char* const kNotAvailable;
    static const char* const kNoSound;
    static const char* const kUnreadableSound;

    struct Chunk {
        double start = 0;    // start and end lie on the 1/kChunkTimescale grid the sound is read by
        double end = 0;
        double progress = 0; // the fraction done after it: its exact end / duration, so the last is 1
        bool operator==(const Chunk&) const = default;
    };
    // The stretches a recording of `duration` seconds is recognised in. None for a recording of
    // kTailLeftOut or less, or of a length that is not a number.
    static std::vector<Chunk> chunkPlan(double duration);

    // The engine's words of a chunk starting at `chunkStart` as caption words: each starts at the
    // chunk's start plus the word's, lasts its length but at least kShortestWord; empty texts go.
    static std::vector<CaptionWord> captionWords(const std::vector<speech::RecognizedWord>& heard, double chunkStart);

    struct Options {
        // A language code ("en", "en-GB"); none means the system's own language.
        std::optional<std::string> language;
        // Called after each chunk with the fraction done, 0 to 1, on the transcribing thread.
        std::function<void(double)> progress;
        // Asked between blocks of sound; true stops the run with Stopped.
        std::function<bool()> shouldStop;
        // Whether speech recognition may be used; nothing on this system refuses it, tests do.
        std::function<bool()> authorise;
        // Where the engine's model lies.
        std::filesystem::path modelFolder = speech::Recognizer::defaultModelFolder();
        // Makes the engine, on the transcribing thread; none makes the recogniser of `modelFolder`.
        // Throws speech::SpeechError when it cannot.
        std::function<std::unique_ptr<speech::Listener>()> makeListener;
        // Lines for the diagnostic log: why the engine or the file failed, each chunk that
        // could not be recognised, each word left out for having no voice under it, and one
        // line for a run that ends with its words (runSummary).
        std::function<void(const std::string&)> log;
    };

    // The words heard in the last sound track of `video` (the microphone when one was recorded),
    // in time order; a word over sound no voice could make (a beep, a click, hiss) is left out
    // (see VoiceCheck). A file without sound, or with too little to hold a word, is answered
    // before the engine's model is loaded. Throws Failure with the user's message (also when the file or its sound
    // cannot be read) or Stopped. Blocks for minutes on a long recording: call it off the GUI
    // thread.
    static std::vector<CaptionWord> words(const std::filesystem::path& video, const Options& options);

    // What the log keeps of a run that gave its words (after "captions: "): "model <folder>,
    // 42.3 s of sound, 17 words, took 3.4 s".
    static std::string runSummary(const std::filesystem::path& model, double soundSeconds, std::size_t words,
                                  double tookSeconds);

    // Whether the engine understands `language`; English in any region only.
    static bool understands(const std::string& language);
    // The system's language from the locale settings ("en_GB.UTF-8" gives "en-GB"), "" when unset.
    static std::string systemLanguage();
};

} // namespace vi
