/*
 * Keeps undo and redo as stacks of whole project snapshots; undo and redo each pop one stack and
 * push the present state onto the other.
 */
#include "RecordCore/History/EditHistory.h"

namespace vi {

void EditHistory::record(const Project& before, const std::optional<std::string>& label, double now) {
    // With the last labelled edit at 10.0, a same-label edit at 10.7 joins and keeps the older
    // snapshot, while one at 10.8 starts a new step.
    const bool joins = label && last_ && last_->label == *label && now - last_->at < coalesceWindow;
    if (!joins) {
        if (undo_.size() >= limit) undo_.pop_front();
        undo_.push_back(before);
    }
    if (label) {
        last_ = Coalesce{*label, now};
    } else {
        last_.reset();
    }
    redo_.clear();
}

std::optional<Project> EditHistory::move(std::deque<Project>& from, std::deque<Project>& to, const Project& current) {
    if (from.empty()) return std::nullopt;
    Project taken = std::move(from.back());
    from.pop_back();
    to.push_back(current);
    // Cleared so an edit right after an undo or redo never joins an earlier step.
    last_.reset();
    return taken;
}

std::optional<Project> EditHistory::undo(const Project& current) { return move(undo_, redo_, current); }

std::optional<Project> EditHistory::redo(const Project& current) { return move(redo_, undo_, current); }

} // namespace vi
