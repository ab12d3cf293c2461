#include "Platform/Speech/Recognizer.h"

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <deque>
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

// The engine reports every step of its work at its information levels: a table of its settings
// and the sizes of what it read when its model loads, and figures for each utterance, in pieces
// of lines. Only its errors are worth a line of the log.
void forwardLog(void*, err_lvl_t level, const char* format, ...) {
    if (level < ERR_ERROR) return;
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::string text(line);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    if (text.empty()) return;
    std::lock_guard lock(logMutex);
    if (logSink) logSink(text);
}

struct ConfigDeleter {
    void operator()(cmd_ln_t* config) const { cmd_ln_free_r(config); }
};
struct DecoderDeleter {
    void operator()(ps_decoder_t* decoder) const { ps_free(decoder); }
};

// Decoding is the whole cost, and most of a screen recording is nobody talking: stretches
// quieter than this (RMS of full scale, about -50 dBFS, well above a microphone's hiss and well
// below a voice) are not decoded. The engine's own voice detector would do the same but shifts
// word times by up to a second, so ours cuts the sound into utterances whose start it knows.
constexpr double kQuietLevel = 0.003;
constexpr int kBlockSamples = kSpeechSampleRate / 10;     // judged 100 ms at a time
constexpr int kLeadBlocks = 3;                            // 0.3 s before a voice, for its onset
constexpr int kPauseBlocks = 10;                          // 1 s of quiet ends an utterance

bool isQuiet(std::span<const int16_t> block) {
    double sum = 0;
    for (int16_t sample : block) sum += double(sample) * sample;
    const double rms = std::sqrt(sum / double(std::max<size_t>(block.size(), 1))) / 32768.0;
    return rms < kQuietLevel;
}

} // namespace

struct Recognizer::Engine {
    std::unique_ptr<cmd_ln_t, ConfigDeleter> config;
    std::unique_ptr<ps_decoder_t, DecoderDeleter> decoder;
    bool listening = false;        // between begin() and end()
    bool inUtterance = false;      // the engine is decoding an utterance
    int64_t position = 0;          // samples judged since begin()
    int64_t utteranceStart = 0;    // the sample the engine's utterance began at
    int quietBlocks = 0;
    std::vector<int16_t> block;    // samples gathered for the next judgement
    std::deque<std::vector<int16_t>> lead; // the quiet blocks just before, kept for a voice's onset
    std::vector<RecognizedWord> words;

    void decode(std::span<const int16_t> samples) {
        if (ps_process_raw(decoder.get(), samples.data(), samples.size(), FALSE, FALSE) < 0)
            throw SpeechError("the speech engine could not decode the sound");
    }

    void startUtterance() {
        if (ps_start_utt(decoder.get()) < 0) throw SpeechError("the speech engine could not start");
        inUtterance = true;
        quietBlocks = 0;
        utteranceStart = position;
        for (const auto& quiet : lead) utteranceStart -= int64_t(quiet.size());
        for (const auto& quiet : lead) decode(quiet);
        lead.clear();
    }

    void endUtterance() {
        inUtterance = false;
        if (ps_end_utt(decoder.get()) < 0) throw SpeechError("the speech engine could not finish");
        // The engine numbers frames on from earlier utterances of the same decoder; an utterance
        // opens with its start marker, whose frame is therefore this utterance's frame zero.
        std::optional<int> zero;
        const auto startFrame = int(utteranceStart * kSpeechFramesPerSecond / kSpeechSampleRate);
        for (ps_seg_t* segment = ps_seg_iter(decoder.get()); segment; segment = ps_seg_next(segment)) {
            const char* spelled = ps_seg_word(segment);
            int first = 0, last = 0;
            ps_seg_frames(segment, &first, &last);
            if (!zero) zero = spelled && std::string_view(spelled) == kUtteranceStart ? first : 0;
            std::string text = displayedWord(spelled ? spelled : "");
            if (text.empty()) continue;
            words.push_back({std::move(text), startFrame + first - *zero, startFrame + last - *zero});
        }
    }

    void judge(std::span<const int16_t> samples) {
        const bool quiet = isQuiet(samples);
        if (!inUtterance) {
            if (quiet) {
                lead.emplace_back(samples.begin(), samples.end());
                if (int(lead.size()) > kLeadBlocks) lead.pop_front();
            } else {
                startUtterance();
            }
        }
        if (inUtterance) {
            decode(samples);
            quietBlocks = quiet ? quietBlocks + 1 : 0;
            if (quietBlocks >= kPauseBlocks) endUtterance();
        }
        position += int64_t(samples.size());
    }
};

std::filesystem::path Recognizer::defaultModelFolder() { return kInstalledModelFolder; }

void Recognizer::setLog(std::function<void(const std::string&)> log) {
    std::lock_guard lock(logMutex);
    logSink = std::move(log);
}

void Recognizer::checkModel(const std::filesystem::path& modelFolder) {
    for (const auto& needed : {modelFolder / "en-us", modelFolder / "en-us.lm.bin", modelFolder / "cmudict-en-us.dict"}) {
        std::error_code error;
        if (!std::filesystem::exists(needed, error))
            throw SpeechError("the speech model is missing " + needed.string());
    }
}

Recognizer::Recognizer(const std::filesystem::path& modelFolder) : engine_(std::make_unique<Engine>()) {
    checkModel(modelFolder);
    const std::filesystem::path acoustic = modelFolder / "en-us";
    const std::filesystem::path language = modelFolder / "en-us.lm.bin";
    const std::filesystem::path dictionary = modelFolder / "cmudict-en-us.dict";
    // The engine logs through one global hook; it reaches our log, never the terminal.
    err_set_logfp(nullptr);
    err_set_callback(forwardLog, nullptr);
    engine_->config.reset(cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acoustic.c_str(), "-lm",
                                      language.c_str(), "-dict", dictionary.c_str(),
                                      // Quiet stretches are left out by us (see kQuietLevel).
                                      "-remove_silence", "no", nullptr));
    if (!engine_->config) throw SpeechError("the speech engine refused its settings");
    engine_->decoder.reset(ps_init(engine_->config.get()));
    if (!engine_->decoder) throw SpeechError("the speech engine could not load its model");
}

Recognizer::~Recognizer() {
    if (engine_ && engine_->inUtterance) ps_end_utt(engine_->decoder.get());
}

void Recognizer::begin() {
    if (engine_->inUtterance) ps_end_utt(engine_->decoder.get());
    engine_->inUtterance = false;
    engine_->listening = true;
    engine_->position = 0;
    engine_->block.clear();
    engine_->lead.clear();
    engine_->words.clear();
}

void Recognizer::feed(std::span<const int16_t> samples) {
    auto& block = engine_->block;
    while (!samples.empty()) {
        const size_t take = std::min(samples.size(), size_t(kBlockSamples) - block.size());
        block.insert(block.end(), samples.begin(), samples.begin() + std::ptrdiff_t(take));
        samples = samples.subspan(take);
        if (block.size() == size_t(kBlockSamples)) {
            engine_->judge(block);
            block.clear();
        }
    }
}

std::vector<RecognizedWord> Recognizer::end() {
    engine_->listening = false;
    if (!engine_->block.empty()) engine_->judge(engine_->block);
    engine_->block.clear();
    if (engine_->inUtterance) engine_->endUtterance();
    engine_->lead.clear();
    return std::move(engine_->words);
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
