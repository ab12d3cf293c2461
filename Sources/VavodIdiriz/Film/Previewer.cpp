#include "VavodIdiriz/Film/Previewer.h"

#include "Platform/Media/MediaError.h"
#include "Platform/Media/PixelBufferPool.h"
#include "RecordCore/Editor/EditorFrameSink.h"
#include "RecordCore/Editor/EditorModel.h"
#include "VavodIdiriz/Tools/OffThread.h"

#include <exception>

namespace vi::app::Film {

// One reader per track the composition needs, and the pictures composed into: kept from grab
// to grab, since the scenes step forward a frame at a time and a reader then decodes on.
struct Previewer::Readers {
    std::map<int, std::unique_ptr<media::CompositionVideoReader>> byTrack;
    std::unique_ptr<media::PixelBufferPool> canvas;
};

Previewer::Previewer() : readers_(std::make_unique<Readers>()) {}

Previewer::~Previewer() = default;

bool Previewer::rebuild(const EditorModel& editor) {
    std::optional<Preview::Built> built;
    try {
        built = offThread([source = editor.source(), plan = editor.plan(), project = editor.project(),
                           log = editor.log(), camera = editor.cameraURL()] {
            return Preview::build(source, plan, project, log, camera);
        });
    } catch (const std::exception&) {
        return false; // the pictures keep the last preview that was built
    }
    built_ = std::move(built);
    // Readers keep their open files and decoders across the new timing; a track the new
    // composition lacks goes.
    auto& readers = readers_->byTrack;
    for (auto it = readers.begin(); it != readers.end();) {
        try {
            it->second->setTrack(*built_->composition, it->first);
            ++it;
        } catch (const media::MediaError&) {
            it = readers.erase(it);
        }
    }
    const auto& video = built_->videoComposition;
    if (!readers_->canvas || readers_->canvas->width() != video.renderWidth ||
        readers_->canvas->height() != video.renderHeight)
        readers_->canvas = std::make_unique<media::PixelBufferPool>(media::PixelFormat::bgra, video.renderWidth,
                                                                    video.renderHeight);
    return true;
}

std::optional<raster::Image> Previewer::grab(double seconds) {
    if (!built_) return std::nullopt;
    try {
        return offThread([this, seconds]() -> std::optional<raster::Image> {
            const media::VideoComposition& video = built_->videoComposition;
            media::VideoCompositionRequest request;
            request.seconds = seconds;
            const auto at = media::MediaTime::fromSeconds(seconds);
            for (const int track : video.requiredTrackIDs) {
                auto& reader = readers_->byTrack[track];
                if (!reader) reader = std::make_unique<media::CompositionVideoReader>(*built_->composition, track);
                if (auto frame = reader->frameAt(at, true)) request.frames.emplace_back(track, std::move(frame->picture));
            }
            request.destination = readers_->canvas->acquire();
            media::PixelBuffer composed = video.compose(request);
            if (!composed) return std::nullopt;
            // The image holds the picture, so the pool makes the next grab another one.
            return imageOfFrame(composed);
        });
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace vi::app::Film
