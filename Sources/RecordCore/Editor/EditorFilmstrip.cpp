// The filmstrip of the editor model: small stills spread over the recording, made once in the
// background, waiting while an export runs, and published in one assignment.
#include "Platform/Desktop/BackgroundWork.h"
#include "Platform/Media/MediaError.h"
#include "Platform/Media/Thumbnailer.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Editor/EditorWork.h"
#include "RecordCore/Export/ExportActivity.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vi {
namespace {

// Stills in the strip: one at the middle of each sixtieth of the recording.
constexpr int kFilmstripStills = 60;
// The box every still fits in, in pixels: small enough that nearby key frames will do.
constexpr int kStillWidth = 240;
constexpr int kStillHeight = 150;
// A still may show any frame this many seconds before its time.
constexpr double kStillTolerance = 0.5;

// The strip on its way: the stills made so far and the reader that makes the rest.
struct FilmstripWork {
    std::filesystem::path source;
    double duration = 0;
    std::optional<media::Thumbnailer> thumbnailer;
    std::vector<media::PixelBuffer> stills;
    int next = 0;
    // The model while it lives; none once it is gone, and the strip is dropped.
    std::function<std::shared_ptr<void>()> model;
    std::function<void(std::vector<media::PixelBuffer>)> publish;
};

// Makes the stills still to come, on a worker thread. While an export runs it parks, letting
// its worker go, and picks up where it was once the export ends: the export has the cores.
void makeStills(const std::shared_ptr<FilmstripWork>& work) {
    const std::shared_ptr<void> model = work->model();
    if (!model) return;
    try {
        while (work->next < kFilmstripStills && !platform::backgroundWorkStopping()) {
            if (ExportActivity::parkWhileExporting([work] { makeStills(work); })) return;
            if (!work->thumbnailer)
                work->thumbnailer.emplace(media::Asset::open(work->source), kStillWidth, kStillHeight, kStillTolerance);
            const double at = (work->next + 0.5) * work->duration / kFilmstripStills;
            if (auto still = work->thumbnailer->at(at)) work->stills.push_back(std::move(*still));
            ++work->next;
        }
    } catch (const media::MediaError&) {
        // No more stills when the video cannot be read: the strip keeps those it has.
    }
    work->thumbnailer.reset();
    work->publish(std::move(work->stills));
}

} // namespace

void EditorModel::makeFilmstrip() {
    auto work = std::make_shared<FilmstripWork>();
    work->source = source_;
    work->duration = info_.duration;
    // A strip waiting for an export does not keep the model: a model let go meanwhile is gone.
    work->model = [weak = weak_from_this()]() -> std::shared_ptr<void> { return weak.lock(); };
    work->publish = [weak = weak_from_this()](std::vector<media::PixelBuffer> stills) {
        auto self = weak.lock();
        if (!self) return;
        auto* context = self.get();
        editorwork::onGuiThread(context, [self = std::move(self), stills = std::move(stills)] {
            std::vector<raster::Image> images;
            images.reserve(stills.size());
            for (const auto& still : stills) images.push_back(imageOfFrame(still));
            self->filmstrip_ = std::move(images);
            emit self->filmstripChanged();
        });
    };
    editorwork::inBackground([work = std::move(work)] { makeStills(work); });
}

} // namespace vi
