/*
 * Builds the library's user-facing errors. Each factory picks a kind and either lets the
 * two-argument constructor write the sentence for that kind or, for unreadable files, supplies a
 * sentence of its own.
 */
#include "RecordCore/Documents/RecordError.h"

#include <utility>

namespace vi {

RecordError::RecordError(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {
    // Only writeFailed puts the message into the sentence; the other kinds have fixed text and an
    // empty message.
    switch (kind_) {
    case Kind::writeFailed: description_ = "Could not write the video: " + message_; break;
    case Kind::noVideoTrack: description_ = "The file has no video track."; break;
    case Kind::readFailed: description_ = "Could not read the video."; break;
    }
}

RecordError::RecordError(Kind kind, std::string message, std::string description)
    : kind_(kind), message_(std::move(message)), description_(std::move(description)) {}

// Each known reason gets its own sentence under the readFailed kind. unknown, and any value
// outside the switch, falls through to the generic "Could not read the video."
RecordError RecordError::unreadable(media::Unreadable why) {
    switch (why) {
    case media::Unreadable::missing:
        return {Kind::readFailed, {}, "The file isn't there: it was moved, renamed or deleted."};
    case media::Unreadable::noPermission: return {Kind::readFailed, {}, "You don't have permission to read the file."};
    case media::Unreadable::notVideo: return {Kind::readFailed, {}, "It isn't a video this computer can read."};
    case media::Unreadable::empty: return {Kind::readFailed, {}, "The file is empty."};
    case media::Unreadable::cutShort: return {Kind::readFailed, {}, "The video is cut short or damaged."};
    case media::Unreadable::unknown: break;
    }
    return readFailed();
}

RecordError RecordError::writeFailed(std::string message) { return {Kind::writeFailed, std::move(message)}; }
RecordError RecordError::noVideoTrack() { return {Kind::noVideoTrack, {}}; }
RecordError RecordError::readFailed() { return {Kind::readFailed, {}}; }

} // namespace vi
