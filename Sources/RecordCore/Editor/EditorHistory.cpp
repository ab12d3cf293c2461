// The edit entry of the editor model: every change of the project, undo and redo.
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/History/Autosave.h"
#include "RecordCore/History/FiniteProject.h"
#include "RecordCore/Planning/Planner.h"

#include <algorithm>

namespace vi {
namespace {

template <typename Block>
bool holds(const std::optional<SharedList<Block>>& blocks, const Uuid& id) {
    return blocks && std::any_of(blocks->begin(), blocks->end(), [&](const Block& b) { return b.id == id; });
}

} // namespace

void EditorModel::update(const std::optional<std::string>& label, const std::function<void(Project&)>& body) {
    Project edited = project_;
    body(edited);
    if (!isFinite(edited)) {
        diagnose("editor: refused an edit" + (label ? " (" + *label + ")" : std::string()) +
                 " that left a number that is not finite");
        return;
    }
    if (edited == project_) return;
    history_.record(project_, label, environment_.clock->now());
    apply(std::move(edited));
}

void EditorModel::undo() {
    if (auto previous = history_.undo(project_)) apply(std::move(*previous));
}

void EditorModel::redo() {
    if (auto next = history_.redo(project_)) apply(std::move(*next));
}

void EditorModel::apply(Project project) {
    // A look edit cannot change the plan: it goes straight to the preview, with no planning hop.
    const bool replan = !Planner::samePlanInputs(project_, project);
    // The timeline keeps reading the blocks of the plan in place until the new plan arrives.
    if (!planPending()) {
        shownSpeedBlocks_ = currentSpeedBlocks();
        shownZoomBlocks_ = currentZoomBlocks();
    }
    project_ = std::move(project);
    emit projectChanged();
    publish(canUndo_, history_.canUndo(), &EditorModel::canUndoChanged);
    publish(canRedo_, history_.canRedo(), &EditorModel::canRedoChanged);
    autosave_->schedule(project_);
    withdrawNothingToExport();

    // A selected block that the project's own lists no longer hold is dropped (while a list is
    // absent, its automatic blocks are in use, and they are made anew).
    if (const auto* speed = std::get_if<Selection::Speed>(&selection_.value); speed && !holds(project_.speedBlocks, speed->id))
        setSelection(Selection::none());
    if (const auto* zoom = std::get_if<Selection::Zoom>(&selection_.value); zoom && !holds(project_.zoomBlocks, zoom->id))
        setSelection(Selection::none());

    // The plan follows off the GUI thread, and the preview with it. A plan already on its way
    // covers an edit that keeps the plan: the preview it starts takes the project as it is then.
    if (replan) {
        requestPlan();
    } else if (!planPending()) {
        rebuild(0);
    }
}

} // namespace vi
