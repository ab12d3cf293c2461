#pragma once

#include "RecordCore/Documents/Project.h"
#include "RecordCore/History/EditorClock.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vi {

// Saves the project of one editing session to "project.json" in the recording's folder,
// `delay` after the last change, so a burst of edits is written once with its last result; while
// changes keep coming, at most `longestWait` after the first change not yet handed to the writer,
// so a steady run of edits (typing, a long drag) is never left unsaved for longer.
// A snapshot of the project is taken on the GUI thread; the shared writer thread encodes and
// writes it atomically (a kill mid-save leaves the whole old file or the whole new one). The first save of a session
// keeps the file it replaces as "project.json.bak"; a damaged "project.json" still in the way is
// set aside, unchanged, as "project.json.bad" (or the next free "project.json.bad.2" and on)
// instead of being written over. What is pending when the session ends, or the application
// quits, is written then.
class Autosave {
public:
    // Called on the GUI thread after each write: the problem to show ("Your edits can't be saved: "
    // and the reason in plain words), none after a success, and for a failure the failed step as
    // the system told it.
    using Report = std::function<void(const std::optional<std::string>& problem, const std::string& detail)>;

    static constexpr double delay = 0.4; // seconds of quiet after the last edit
    // Seconds from the first unsaved edit: what a kill in the middle of a steady run may lose.
    static constexpr double longestWait = 1.0;
    static constexpr const char* fileName = "project.json";
    static constexpr const char* backupName = "project.json.bak";
    static constexpr const char* damagedName = "project.json.bad";
    static constexpr const char* problemPrefix = "Your edits can't be saved: ";

    // `damagedFile`: the folder's "project.json" cannot be used and is still there.
    Autosave(std::filesystem::path folder, std::shared_ptr<EditorClock> clock, bool damagedFile, Report report);
    ~Autosave(); // writes what is pending
    Autosave(const Autosave&) = delete;
    Autosave& operator=(const Autosave&) = delete;

    // Saves `project` `delay` from now (sooner when the first change still unsaved is due),
    // replacing a save that has not been handed to the writer yet.
    void schedule(const Project& project);
    // Hands the pending save to the writer now.
    void flush();
    bool hasPending() const { return pending_.has_value(); }
    // The problem of the last write that ran (none after a success, or before any write): the
    // truth however late the reports of earlier writes arrive.
    std::optional<std::string> lastProblem() const;
    // Where a write set the damaged "project.json" aside, once: none before that, and after it
    // was asked for.
    std::optional<std::filesystem::path> takeSetAside();

    // Waits until this session's saves handed to the writer have been written, at most `bound`:
    // whether they were. Returns at once when none is on its way.
    bool waitForOwnWrites(std::chrono::milliseconds bound) const;

    // Waits until every save handed to the writer has been written (tests, quitting).
    static void waitForWrites();

    struct Files; // what the writer thread reads and updates

private:
    std::shared_ptr<EditorClock> clock_;
    std::shared_ptr<Files> files_;
    std::shared_ptr<Report> report_; // the writer's reports reach it only while it exists
    std::optional<Project> pending_;
    double firstUnsavedAt_ = 0; // on `clock_`, while `pending_` holds a project
    std::unique_ptr<EditorClock::Timer> timer_;
};

} // namespace vi
