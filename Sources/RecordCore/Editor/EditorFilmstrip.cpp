// The filmstrip of the editor model: small stills spread over the recording, made once in the
// background and published in one assignment.
#include "Platform/Desktop/BackgroundWork.h"
#include "Platform/Media/MediaError.h"
#include "Platform/Media/Thumbnailer.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Editor/EditorWork.h"

namespace vi {
namespace {

// Stills in the strip: one at the middle of each sixtieth of the recording.
constexpr int kFilmstripStills = 60;
// The box every still fits in, in pixels: small enough that nearby key frames will do.
constexpr int kStillWidth = 240;
constexpr int kStillHeight = 150;
// A still may show any frame this many seconds before its time.
constexpr double kStillTolerance = 0.5;

} // namespace

void EditorModel::makeFilmstrip() {
    auto self = shared_from_this();
    editorwork::inBackground([self, source = source_, duration = info_.duration]() mutable {
        std::vector<media::PixelBuffer> stills;
        try {
            media::Thumbnailer thumbnailer(media::Asset::open(source), kStillWidth, kStillHeight, kStillTolerance);
            for (int i = 0; i < kFilmstripStills && !platform::backgroundWorkStopping(); ++i)
                if (auto still = thumbnailer.at((i + 0.5) * duration / kFilmstripStills)) stills.push_back(*still);
        } catch (const media::MediaError&) {
            // No stills when the video cannot be read: the strip stays empty.
        }
        auto* context = self.get();
        editorwork::onGuiThread(context, [self = std::move(self), stills = std::move(stills)] {
            std::vector<raster::Image> images;
            images.reserve(stills.size());
            for (const auto& still : stills) images.push_back(imageOfFrame(still));
            self->filmstrip_ = std::move(images);
            emit self->filmstripChanged();
        });
    });
}

} // namespace vi
