#pragma once

#include "RecordCore/Documents/Project.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

namespace vi {

// The undo and redo stacks of one editing session, as whole project snapshots. An edit joins the
// step before it when it carries the same label as the last labelled edit and comes less than
// `coalesceWindow` after it, so a drag of any length is one step; the window slides with each
// joined edit. Times are monotonic seconds.
class EditHistory {
public:
    // Steps kept for undo; the oldest goes first.
    static constexpr std::size_t limit = 200;
    // Labelled edits closer together than this form one step (strictly less).
    static constexpr double coalesceWindow = 0.8;

    // Notes an edit that changed the project from `before`: a new step unless it joins the last
    // one. Clears the redo stack.
    void record(const Project& before, const std::optional<std::string>& label, double now);
    // The project to go back to, taking `current` onto the redo stack; none when there is none.
    std::optional<Project> undo(const Project& current);
    // The project to go forward to, taking `current` onto the undo stack; none when there is none.
    std::optional<Project> redo(const Project& current);

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    std::size_t undoCount() const { return undo_.size(); }
    std::size_t redoCount() const { return redo_.size(); }

private:
    struct Coalesce {
        std::string label;
        double at = 0;
    };
    std::optional<Project> move(std::deque<Project>& from, std::deque<Project>& to, const Project& current);

    std::deque<Project> undo_; // oldest first
    std::deque<Project> redo_; // the most recently undone last
    std::optional<Coalesce> last_;
};

} // namespace vi
