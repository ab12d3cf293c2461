// Planning of the editor model: an edit's plan, and the automatic blocks of new inputs, are made
// on a worker so that the GUI thread is free while a control is dragged.
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Editor/EditorWork.h"
#include "RecordCore/Planning/Planner.h"

namespace vi {

// What one planning job hands back.
struct EditorModel::Planned {
    Project project; // the project planned
    Plan plan;
    std::optional<std::vector<SpeedBlock>> speedBlocks; // its automatic speed-ups, when they were not at hand
    std::optional<std::vector<ZoomBlock>> zoomBlocks;   // its automatic zooms, likewise
};

void EditorModel::requestPlan() {
    ++planRequested_;
    // A job already out hands back its plan and then starts one for the newest project.
    if (!planning_) startPlanning();
}

void EditorModel::startPlanning() {
    planning_ = true;
    const uint64_t request = planRequested_;
    const bool makeSpeedBlocks = !project_.speedBlocks && project_.skipWaiting &&
                                 !(autoSpeedCache_ && autoSpeedCache_->first == project_.maxSpeed);
    const bool makeZoomBlocks =
        !project_.zoomBlocks && project_.followAction && !autoZoomCache_.contains(autoZoomKey(project_));
    auto self = shared_from_this();
    // Only constants of the model are read there besides the copy of the project.
    editorwork::inBackground([self, request, project = project_, makeSpeedBlocks, makeZoomBlocks]() mutable {
        Planned planned;
        planned.plan = self->planFor(project);
        if (makeSpeedBlocks)
            planned.speedBlocks = Planner::autoSpeedBlocks(self->info_.duration, self->samples_, self->log_, project.maxSpeed);
        if (makeZoomBlocks)
            planned.zoomBlocks = Planner::autoZoomBlocks(self->info_, self->samples_, self->log_,
                                                         viewportAspect(project, self->info_), project.maxZoom);
        planned.project = std::move(project);
        auto* context = self.get();
        editorwork::onGuiThread(context, [self = std::move(self), request, planned = std::move(planned)]() mutable {
            self->planArrived(request, std::move(planned));
        });
    });
}

void EditorModel::planArrived(uint64_t request, Planned planned) {
    planning_ = false;
    // Automatic blocks already at hand keep theirs, so their ids stay.
    if (planned.speedBlocks && !(autoSpeedCache_ && autoSpeedCache_->first == planned.project.maxSpeed))
        autoSpeedCache_.emplace(planned.project.maxSpeed, std::move(*planned.speedBlocks));
    if (planned.zoomBlocks) autoZoomCache_.try_emplace(autoZoomKey(planned.project), std::move(*planned.zoomBlocks));

    // A plan of an older project is still newer than the one in place: it is shown while the
    // newest is made.
    shownSpeedBlocks_ = speedBlocksOf(planned.project);
    shownZoomBlocks_ = zoomBlocksOf(planned.project);
    // The playhead keeps its source moment while the output timeline around it changes: the
    // moment shown now (a playing item has gone on since its last tick), at its time on the new
    // plan. Both are in place before either is told, so no observer sees one without the other.
    const double moment = sourceMomentShown();
    plan_ = std::move(planned.plan);
    planPublished_ = request;
    const double time = plan_.outputTime(moment);
    const bool timeMoved = time != time_;
    time_ = time;
    emit planChanged();
    if (timeMoved) emit timeChanged();

    if (planPending()) {
        startPlanning();
        return;
    }
    // The preview takes the project and plan as a pair.
    rebuild(0);
}

} // namespace vi
