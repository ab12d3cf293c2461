/*
 * Turns error messages into text shown to a person, and gives the raw message for the log. Known
 * camera reasons map to whole sentences. Any other message gets a capital first letter and, when
 * it is a bare phrase, a final full stop.
 */
#include "RecordCore/Session/ErrorText.h"

#include "RecordCore/Documents/RecordError.h"

#include <cctype>
#include <utility>

namespace vi {

namespace {
// The camera's reasons (capture layer and camera recorder) and what they mean to a person.
const std::pair<const char*, const char*> cameraSentences[] = {
    {"no camera", "no camera is connected"},
    {"camera busy", "the camera is in use by another program"},
    {"camera output", "the camera offers no picture format we can record"},
};
} // namespace

std::string readableError(const std::string& message) {
    for (const auto& [reason, sentence] : cameraSentences) {
        if (message == reason) return sentence;
    }
    std::string text = message;
    // An empty message gets a fixed sentence; without this, text[0] would be read out of range.
    if (text.empty()) return "An unknown error happened.";
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    const char last = text.back();
    // "the window was closed" becomes "The window was closed."; a message with a colon, or one
    // ending in . ! or ?, gets no full stop added.
    if (text.find(':') == std::string::npos && last != '.' && last != '!' && last != '?') text += '.';
    return text;
}

std::string readableError(const std::exception& error) {
    // A RecordError is matched on its message() before the fallback on what().
    if (const auto* record = dynamic_cast<const RecordError*>(&error)) {
        for (const auto& [reason, sentence] : cameraSentences) {
            if (record->message() == reason) return sentence;
        }
    }
    return readableError(std::string(error.what()));
}

std::string errorDescription(const std::exception& error) { return error.what(); }

} // namespace vi
