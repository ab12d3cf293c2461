/*
 * Checks a camera file by opening it, requiring a video track and decoding one picture. Each
 * failure gives the user's sentence from RecordError and a log reason in `detail`, and media
 * errors thrown on the way become the same pair.
 */
#include "RecordCore/Editor/CameraCheck.h"

#include "Platform/Media/Asset.h"
#include "Platform/Media/MediaError.h"
#include "Platform/Media/VideoTrackReader.h"
#include "RecordCore/Documents/RecordError.h"

namespace vi::CameraCheck {

std::optional<std::string> problem(const std::filesystem::path& camera, std::string& detail) {
    try {
        const media::Asset asset = media::Asset::open(camera);
        if (!asset.hasVideo()) {
            detail = "no video track";
            return RecordError::noVideoTrack().description();
        }
        media::VideoTrackReader reader(asset, media::VideoReaderOptions{0, media::VideoOutput::native, 0, 1});
        // Only the first picture is read, so a file that cannot yield even one is reported as cut
        // short.
        if (!reader.next()) {
            detail = "no picture decodes";
            return RecordError::unreadable(media::Unreadable::cutShort).description();
        }
        return std::nullopt;
    } catch (const media::MediaError& error) {
        detail = error.reason() + (error.detail().empty() ? std::string() : " (" + error.detail() + ")");
        return RecordError::unreadable(error.why()).description();
    }
}

} // namespace vi::CameraCheck
