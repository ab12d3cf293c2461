#pragma once

#include <stdexcept>
#include <string>

namespace vi::media {

// What went wrong, coarsely: callers map these onto their own error cases.
enum class MediaErrorKind {
    openFailed,      // the file is missing, unreadable, or not a media file we understand
    noVideoTrack,    // a video reader was asked for on a file without video
    noAudioTrack,    // a sound reader was asked for on a file without sound
    readFailed,      // the file opened but its contents could not be read or decoded
    writeFailed,     // the file could not be written or an encoder refused
    invalidArgument, // a caller asked for something impossible (sizes, order of calls, times)
};

// Why a file could not be read, in the terms a person acts on; `unknown` when the layer cannot
// tell (a failure of the library itself, a fault in the middle of a file that opened).
enum class Unreadable {
    unknown,
    missing,      // nothing at that path
    noPermission, // there, but this user may not read it
    notVideo,     // a folder, or a file that is no video or sound this computer can read
    empty,        // a file with nothing in it, or tracks with no frames
    cutShort,     // a known kind of file that ends early or is damaged (a copy or recording cut off)
};

// An error of the media layer. `message()` is a finished sentence a person can be shown;
// `reason()` is its short core ("the disk is full"), for callers that frame it in a sentence
// of their own; `detail()` carries the library's own text for the diagnostic log.
class MediaError : public std::runtime_error {
public:
    MediaError(MediaErrorKind kind, std::string reason, std::string detail = {}, Unreadable why = Unreadable::unknown);

    MediaErrorKind kind() const { return kind_; }
    Unreadable why() const { return why_; }
    const std::string& message() const { return message_; }
    const std::string& reason() const { return reason_; }
    const std::string& detail() const { return detail_; }

private:
    MediaErrorKind kind_;
    Unreadable why_;
    std::string reason_;
    std::string detail_;
    std::string message_;
};

// FFmpeg's text for one of its error codes, e.g. "Invalid data found when processing input".
std::string ffmpegErrorText(int errorCode);

// "<what failed>: <FFmpeg's text> (code)", the usual shape of a detail.
std::string ffmpegDetail(const std::string& step, int errorCode);

} // namespace vi::media
