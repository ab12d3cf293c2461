#include "RecordCore/Captions/Transcriber.h"

#include "Platform/Media/Asset.h"
#include "Platform/Media/MediaError.h"
#include "Platform/Speech/SpeechSoundReader.h"
#include "RecordCore/Captions/VoiceCheck.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vi {

const char* const Transcriber::kNotAuthorised =
    "Vavod Idiriz needs Speech Recognition. Allow it in the settings of this computer.";
const char* const Transcriber::kNotAvailable = "Speech recognition isn't available for this language on this computer.";
const char* const Transcriber::kNoSound = "This recording has no sound. Turn on Mic before recording to get captions.";
const char* const Transcriber::kUnreadableSound = "Couldn't read the recording's sound.";

namespace {

double onChunkTimescale(double seconds) {
    return std::round(seconds * Transcriber::kChunkTimescale) / Transcriber::kChunkTimescale;
}

// A language the engine serves, or none: the one asked for, else the system's own.
bool languageServed(const std::optional<std::string>& asked) {
    if (asked && Transcriber::understands(*asked)) return true;
    // A language the engine does not know falls back to the user's own rather than failing.
    return Transcriber::understands(Transcriber::systemLanguage());
}

} // namespace

std::vector<Transcriber::Chunk> Transcriber::chunkPlan(double duration) {
    std::vector<Chunk> plan;
    if (!std::isfinite(duration) || duration - kTailLeftOut <= 0) return plan;
    double start = 0;
    while (true) {
        const double end = std::min(start + kChunkSeconds, duration);
        plan.push_back({onChunkTimescale(start), onChunkTimescale(end), end / duration});
        if (!(duration - kTailLeftOut > end)) break;
        start = end;
    }
    return plan;
}

std::vector<CaptionWord> Transcriber::captionWords(const std::vector<speech::RecognizedWord>& heard,
                                                   double chunkStart) {
    std::vector<CaptionWord> words;
    for (const speech::RecognizedWord& word : heard) {
        if (word.text.empty()) continue;
        const double start = chunkStart + word.startSeconds();
        const double length = word.durationSeconds();
        words.push_back({word.text, start, start + (length < kShortestWord ? kShortestWord : length)});
    }
    return words;
}

bool Transcriber::understands(const std::string& language) {
    if (language.size() < 2) return false;
    const std::string primary = language.substr(0, 2);
    const bool english = std::tolower(static_cast<unsigned char>(primary[0])) == 'e' &&
                         std::tolower(static_cast<unsigned char>(primary[1])) == 'n';
    return english && (language.size() == 2 || language[2] == '-' || language[2] == '_');
}

std::string Transcriber::systemLanguage() {
    // The order the C library itself reads the message language in.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string language(value);
        language = language.substr(0, language.find_first_of(".@"));
        if (language == "C" || language == "POSIX") return "en";
        std::replace(language.begin(), language.end(), '_', '-');
        return language;
    }
    return "";
}

std::vector<CaptionWord> Transcriber::words(const std::filesystem::path& video, const Options& options) {
    const auto log = [&](const std::string& line) {
        if (options.log) options.log("captions: " + line);
    };
    const auto started = std::chrono::steady_clock::now();
    if (options.authorise && !options.authorise()) throw Failure(kNotAuthorised);
    if (!languageServed(options.language)) throw Failure(kNotAvailable);
    // A missing model is known before the file is read; loading it takes a second and waits
    // until the file is known to hold sound to recognise.
    const auto unavailable = [&](const speech::SpeechError& error) {
        log(error.what());
        return Failure(kNotAvailable);
    };
    if (!options.makeListener) {
        try {
            speech::Recognizer::checkModel(options.modelFolder);
        } catch (const speech::SpeechError& error) {
            throw unavailable(error);
        }
    }

    // Latched, so one answer of the caller's decides and is asked for no more.
    bool stopped = false;
    const std::function<bool()> stopAsked = [&] {
        if (!stopped && options.shouldStop && options.shouldStop()) stopped = true;
        return stopped;
    };
    try {
        const media::Asset asset = media::Asset::open(video);
        const std::vector<media::TrackInfo> sounds = asset.audioTracks();
        if (sounds.empty()) {
            log("the recording has no sound track");
            throw Failure(kNoSound);
        }
        const int track = int(sounds.size()) - 1;

        const auto known = [](double seconds) { return std::isfinite(seconds) && seconds > 0; };
        double duration = asset.durationSeconds();
        if (!known(duration)) duration = sounds.back().duration.seconds();
        if (!known(duration)) {
            // The file does not say how long it is (its writing was cut short, or it was
            // streamed): the sound itself does, read once to its end.
            const std::optional<double> counted = speech::decodedSoundSeconds(asset, track, stopAsked);
            if (!counted) throw Stopped();
            duration = *counted;
        }

        const std::vector<Chunk> plan = chunkPlan(duration);
        if (plan.empty()) {
            log("the recording's sound is too short to hold a word");
            return {};
        }

        std::unique_ptr<speech::Listener> listener;
        try {
            listener = options.makeListener ? options.makeListener()
                                            : std::make_unique<speech::Recognizer>(options.modelFolder);
        } catch (const speech::SpeechError& error) {
            throw unavailable(error);
        }

        speech::SpeechSoundReader sound(asset, track);
        std::vector<CaptionWord> all;
        int recognised = 0;
        // The chunk's sound as the engine heard it, to check each word has a voice under it.
        std::vector<int16_t> chunkSound;
        for (const Chunk& chunk : plan) {
            chunkSound.clear();
            bool heard = true;
            try {
                listener->begin();
            } catch (const speech::SpeechError&) {
                heard = false;
            }
            // A chunk the engine gave up on is still read to its end, so the next one starts
            // with its own sound.
            sound.readUntil(chunk.end, [&](std::span<const int16_t> samples) {
                if (!heard) return;
                chunkSound.insert(chunkSound.end(), samples.begin(), samples.end());
                try {
                    listener->feed(samples);
                } catch (const speech::SpeechError&) {
                    heard = false;
                }
            }, stopAsked);
            if (stopped) throw Stopped();
            if (heard) {
                try {
                    const std::vector<CaptionWord> words = captionWords(listener->end(), chunk.start);
                    const VoiceCheck voice(chunkSound, speech::kSpeechSampleRate);
                    for (const CaptionWord& word : words) {
                        const double from = word.start - chunk.start;
                        const double to = word.end - chunk.start;
                        if (voice.voiceLike(from, to)) {
                            all.push_back(word);
                        } else {
                            char line[160];
                            std::snprintf(line, sizeof line,
                                          "left out \"%s\" at %.2f s: no voice under it (loud %.2f s, tone share %.2f)",
                                          word.text.c_str(), word.start, voice.loudSeconds(from, to),
                                          voice.toneShare(from, to));
                            log(line);
                        }
                    }
                    ++recognised;
                } catch (const speech::SpeechError&) {
                    heard = false;
                }
            }
            if (!heard) log("the speech engine could not recognise the sound from " + std::to_string(chunk.start) + " s");
            if (options.progress) options.progress(chunk.progress);
        }
        // An engine that decoded nothing is broken, which is not the same as a silent recording.
        if (recognised == 0) throw Failure(kNotAvailable);
        log(runSummary(options.modelFolder, plan.back().end, all.size(),
                       std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()));
        return all;
    } catch (const media::MediaError& error) {
        // The user is told the one thing that matters; the media layer's reason goes to the log.
        log(error.message() + (error.detail().empty() ? "" : " (" + error.detail() + ")"));
        throw Failure(kUnreadableSound);
    }
}

std::string Transcriber::runSummary(const std::filesystem::path& model, double soundSeconds, std::size_t words,
                                    double tookSeconds) {
    char line[96];
    std::snprintf(line, sizeof line, ", %.1f s of sound, %zu word%s, took %.1f s", soundSeconds, words,
                  words == 1 ? "" : "s", tookSeconds);
    return "model " + model.string() + line;
}

} // namespace vi
