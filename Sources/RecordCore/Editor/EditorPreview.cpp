// The preview pipeline of the editor model: keeps the player showing the current plan and
// project. Edits that keep the timing swap the look into the running item; edits that change it
// build a new item behind a still of the current frame.
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Editor/EditorWork.h"
#include "RecordCore/Composing/Scene.h"

namespace vi {
void EditorModel::rebuild(double delay) {
    if (rendering_) {
        renderAgain_ = true; // any number of requests during one build give one more
        return;
    }
    rendering_ = true;
    auto self = shared_from_this();
    auto run = [self] {
        self->loadPreview([self] {
            self->rendering_ = false;
            if (self->renderAgain_) {
                self->renderAgain_ = false;
                self->rebuild(0);
            }
        });
    };
    if (delay > 0) {
        rebuildDelay_ = environment_.clock->after(delay, [this, run] {
            auto timer = std::move(rebuildDelay_); // the model holds no timer once it has run
            run();
        });
    } else {
        run();
    }
}

double EditorModel::sourceMomentShown() const {
    if (!built_) return plan_.sourceTime(time_);
    return itemPlan_.sourceTime(player_->currentTime());
}

double EditorModel::publishedTime(double itemSeconds) const {
    // The same timeline needs no conversion, whose rounding would nudge the playhead.
    if (itemOnPlan()) return itemSeconds;
    return plan_.outputTime(itemPlan_.sourceTime(itemSeconds));
}

double EditorModel::itemTime(double output) const {
    if (itemOnPlan()) return output;
    return itemPlan_.outputTime(plan_.sourceTime(output));
}

void EditorModel::loadPreview(std::function<void()> done) {
    const bool wasPlaying = player_->rate() != 0;
    const bool hasCamera = cameraURL().has_value();
    const bool sameTiming = built_ && renderer_ && plan_.segments == itemPlan_.segments && hasCamera == itemHasCamera_;
    if (sameTiming) {
        reusePreview(std::move(done));
    } else {
        rebuildPreview(wasPlaying, hasCamera, std::move(done));
    }
}

void EditorModel::reusePreview(std::function<void()> done) {
    auto self = shared_from_this();
    const bool itemHasCameraTrack = built_->cameraTrackID.has_value();
    // The worker reads the model's constants (the input log) through `self`, and takes the
    // parts of the scene and compositor in place that the edit left alone.
    editorwork::inBackground([self, plan = plan_, project = project_, previousScene = renderer_->scene(),
                              previousCompositor = renderer_->compositor(), itemHasCameraTrack,
                              done = std::move(done)]() mutable {
        std::shared_ptr<const Scene> scene;
        std::shared_ptr<const Compositor> compositor;
        std::string failure;
        try {
            scene = std::make_shared<const Scene>(std::move(plan), std::move(project), self->log_, Preview::frameRate,
                                                  previousScene.get());
            compositor = Preview::compositor(*scene, itemHasCameraTrack, previousCompositor.get());
        } catch (const std::exception& error) {
            failure = error.what();
        }
        previousScene.reset();
        previousCompositor.reset();
        auto* context = self.get();
        editorwork::onGuiThread(context, [self = std::move(self), scene = std::move(scene),
                                          compositor = std::move(compositor), failure = std::move(failure),
                                          done = std::move(done)] {
            if (!scene || !compositor) {
                self->diagnose("editor: the preview could not take the edit: " + failure);
            } else {
                // The pair it replaces can be large (a long recording's pointer track and
                // caption lines): it is let go on a worker, not here.
                editorwork::inBackground([replaced = self->renderer_->exchange(scene, compositor)] {});
                // The player composes with the new look from its next frame, at the render
                // size in place now (the view may have been resized meanwhile); paused, it redraws.
                self->player_->setVideoComposition(self->composing());
            }
            done();
        });
    });
}

void EditorModel::rebuildPreview(bool wasPlaying, bool hasCamera, std::function<void()> done) {
    freeze();
    const uint64_t still = ++stillGeneration_;
    const uint64_t pauses = pauses_;
    auto self = shared_from_this();
    // The worker reads the model's constants (source, input log) through `self`.
    editorwork::inBackground([self, plan = plan_, project = project_, camera = cameraURL(), renderer = renderer_,
                              wasPlaying, hasCamera, still, pauses, done = std::move(done)]() mutable {
        std::optional<Preview::Built> built;
        std::string failure;
        try {
            built = Preview::build(self->source_, plan, project, self->log_, camera, renderer);
        } catch (const std::exception& error) {
            failure = error.what();
        }
        auto* context = self.get();
        editorwork::onGuiThread(context, [self = std::move(self), built = std::move(built), plan = std::move(plan),
                                          failure = std::move(failure), wasPlaying, hasCamera, still, pauses,
                                          done = std::move(done)]() mutable {
            EditorModel& model = *self;
            if (!built) {
                // The old item stays in the player, without a still over it.
                if (model.stillGeneration_ == still) model.setFrozenFrame({});
                model.diagnose("editor: the preview could not be built: " + failure);
                done();
                return;
            }
            std::weak_ptr<EditorModel> weak = self;
            model.installItem(std::move(*built), std::move(plan), hasCamera, [weak, still] {
                if (auto alive = weak.lock(); alive && alive->stillGeneration_ == still) alive->setFrozenFrame({});
            });
            // An old item that played to its end under the still goes on in the new one; a pause
            // the user made meanwhile holds.
            if (wasPlaying && model.pauses_ == pauses) model.player_->play();
            model.stillTimer_ = model.environment_.clock->after(stillTimeout, [&model, still] {
                if (model.stillGeneration_ == still) model.setFrozenFrame({});
            });
            done();
        });
    });
}

void EditorModel::installItem(Preview::Built built, Plan plan, bool hasCamera, std::function<void()> firstFrame) {
    // Where the old item is now, not where it was when the build began: while playing it went
    // on under the still (with its sound), and paused it may have been moved.
    const double moment = sourceMomentShown();
    renderer_ = built.renderer;
    built_ = std::move(built);
    // The item's own plan, not the published one (edits may have landed meanwhile): it decides
    // the next reuse and where the same source moment is now.
    itemPlan_ = std::move(plan);
    itemHasCamera_ = hasCamera;
    // At the render size in place now, not the one when the build began.
    if (renderBound_) built_->videoComposition = composing();
    if (firstFrame) renderer_->onNextFrame(std::move(firstFrame));
    // The new item starts on the same source moment, at its output time there.
    const double out = itemPlan_.outputTime(moment);
    player_->replaceItem(built_->composition, built_->videoComposition, out);
    emit previewItemChanged();
    if (!filmDriven_) setTime(publishedTime(out));
}

media::VideoComposition EditorModel::composing() const {
    return Preview::videoComposition(built_->videoTrackID, built_->cameraTrackID,
                                     outputFormat(renderer_->scene()->project()), renderer_, renderBound_);
}

void EditorModel::setRenderSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    const Preview::RenderSize bound{width, height};
    if (renderBound_ == bound) return;
    renderBound_ = bound;
    // Applied to the item in place at once; a build on its way takes it when it is installed.
    if (built_ && renderer_) player_->setVideoComposition(composing());
}

Preview::RenderSize EditorModel::renderSize() const {
    return Preview::renderSize(renderer_ ? outputFormat(renderer_->scene()->project()) : outputFormat(project_),
                               renderBound_);
}

void EditorModel::freeze() {
    if (!built_) return;
    if (const auto frame = sink_.lastFrame()) setFrozenFrame(imageOfFrame(*frame));
}

} // namespace vi
