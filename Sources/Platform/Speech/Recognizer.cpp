#include "Platform/Speech/Recognizer.h"

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string_view>

namespace vi::speech {
namespace {

// The folder Debian's pocketsphinx-en-us installs (pkg-config's "modeldir").
constexpr const char* kInstalledModelFolder = "/usr/share/pocketsphinx/model/en-us";

// The marker the engine opens every utterance's best path with.
constexpr std::string_view kUtteranceStart = "<s>";

std::mutex logMutex;
std::function<void(const std::string&)> logSink;

void forwardLog(void*, err_lvl_t, const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::lock_guard lock(logMutex);
    if (logSink) logSink(line);
}

struct ConfigDeleter {
    void operator()(cmd_ln_t* config) const { cmd_ln_free_r(config); }
};
struct DecoderDeleter {
    void operator()(ps_decoder_t* decoder) const { ps_free(decoder); }
};

} // namespace

struct Recognizer::Engine {
    std::unique_ptr<cmd_ln_t, ConfigDeleter> config;
    std::unique_ptr<ps_decoder_t, DecoderDeleter> decoder;
    bool listening = false;
};

std::filesystem::path Recognizer::defaultModelFolder() { return kInstalledModelFolder; }

void Recognizer::setLog(std::function<void(const std::string&)> log) {
    std::lock_guard lock(logMutex);
    logSink = std::move(log);
}

Recognizer::Recognizer(const std::filesystem::path& modelFolder) : engine_(std::make_unique<Engine>()) {
    const std::filesystem::path acoustic = modelFolder / "en-us";
    const std::filesystem::path language = modelFolder / "en-us.lm.bin";
    const std::filesystem::path dictionary = modelFolder / "cmudict-en-us.dict";
    for (const auto& needed : {acoustic, language, dictionary}) {
        std::error_code error;
        if (!std::filesystem::exists(needed, error))
            throw SpeechError("the speech model is missing " + needed.string());
    }
    // The engine logs through one global hook; it reaches our log, never the terminal.
    err_set_logfp(nullptr);
    err_set_callback(forwardLog, nullptr);
    engine_->config.reset(cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acoustic.c_str(), "-lm",
                                      language.c_str(), "-dict", dictionary.c_str(),
                                      // Its voice detector shifts word times by up to a second;
                                      // every sample is decoded instead.
                                      "-remove_silence", "no", nullptr));
    if (!engine_->config) throw SpeechError("the speech engine refused its settings");
    engine_->decoder.reset(ps_init(engine_->config.get()));
    if (!engine_->decoder) throw SpeechError("the speech engine could not load its model");
}

Recognizer::~Recognizer() {
    if (engine_ && engine_->listening) ps_end_utt(engine_->decoder.get());
}

void Recognizer::begin() {
    if (engine_->listening) ps_end_utt(engine_->decoder.get());
    if (ps_start_utt(engine_->decoder.get()) < 0) throw SpeechError("the speech engine could not start");
    engine_->listening = true;
}

void Recognizer::feed(std::span<const int16_t> samples) {
    if (samples.empty()) return;
    if (ps_process_raw(engine_->decoder.get(), samples.data(), samples.size(), FALSE, FALSE) < 0)
        throw SpeechError("the speech engine could not decode the sound");
}

std::vector<RecognizedWord> Recognizer::end() {
    engine_->listening = false;
    if (ps_end_utt(engine_->decoder.get()) < 0) throw SpeechError("the speech engine could not finish");
    std::vector<RecognizedWord> words;
    // The engine numbers frames on from earlier utterances of the same decoder; an utterance
    // opens with its start marker, whose frame is therefore this utterance's frame zero.
    std::optional<int> utteranceStart;
    for (ps_seg_t* segment = ps_seg_iter(engine_->decoder.get()); segment; segment = ps_seg_next(segment)) {
        const char* spelled = ps_seg_word(segment);
        int start = 0, end = 0;
        ps_seg_frames(segment, &start, &end);
        if (!utteranceStart) utteranceStart = spelled && std::string_view(spelled) == kUtteranceStart ? start : 0;
        std::string text = displayedWord(spelled ? spelled : "");
        if (text.empty()) continue;
        words.push_back({std::move(text), start - *utteranceStart, end - *utteranceStart});
    }
    return words;
}

std::string displayedWord(const std::string& engineWord) {
    if (engineWord.empty()) return {};
    const char first = engineWord.front();
    // Markers of silence, sentence bounds, noises and fillers are not words of the speaker.
    if (first == '<' || first == '[' || engineWord.starts_with("++")) return {};
    const auto variant = engineWord.find('(');
    if (variant != std::string::npos && engineWord.back() == ')') return engineWord.substr(0, variant);
    return engineWord;
}

} // namespace vi::speech
