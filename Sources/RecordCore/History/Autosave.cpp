#include "RecordCore/History/Autosave.h"

#include "Platform/Desktop/AtomicFile.h"
#include "Platform/Desktop/GuiThread.h"
#include "Platform/Desktop/ReadFile.h"
#include "Platform/Desktop/SetAside.h"
#include "Platform/Desktop/WriteFailure.h"
#include "RecordCore/History/SerialWriter.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <utility>

namespace vi {

struct Autosave::Files {
    // The writer thread's alone: every save of a session runs there, one after another.
    std::filesystem::path folder;
    bool backupKept = false; // the file the session found is safe in "project.json.bak"
    bool damaged = false;    // "project.json" cannot be used: set aside before writing
    // What the GUI thread asks while a write may hang in the kernel: under a lock never held
    // across a write, so asking never waits for a disk.
    std::mutex progress;
    std::condition_variable settled;
    std::optional<std::string> lastProblem;
    int handedOver = 0; // saves of this session the writer has not run or skipped yet
    std::optional<std::filesystem::path> setAsideAs; // where a save set the damaged file aside, until asked

    // On the writer thread: the whole save, or the step that failed.
    platform::WriteResult write(const std::string& bytes) {
        const auto file = folder / fileName;
        std::error_code error;
        if (damaged) {
            if (std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
                const auto kept = platform::setAside(file);
                if (!kept) return {false, std::string("set the damaged project aside: ") + std::strerror(errno), errno};
                std::lock_guard lock(progress);
                setAsideAs = kept;
            }
            damaged = false;
            backupKept = true; // nothing good to keep
        }
        if (!backupKept) {
            if (const auto previous = platform::readWholeFile(file)) {
                const auto kept = platform::writeFileAtomically(folder / backupName, *previous);
                if (!kept) return {false, "keep the previous project: " + kept.error, kept.code};
            }
            backupKept = true;
        }
        return platform::writeFileAtomically(file, bytes);
    }
};

Autosave::Autosave(std::filesystem::path folder, std::shared_ptr<EditorClock> clock, bool damagedFile, Report report)
    : clock_(std::move(clock)), files_(std::make_shared<Files>()), report_(std::make_shared<Report>(std::move(report))) {
    files_->folder = std::move(folder);
    files_->damaged = damagedFile;
}

namespace {

// One save of a session from its hand-over until the writer has run it or skipped it for a newer
// one: the job that holds it lets it go either way.
class HandedOver {
public:
    explicit HandedOver(std::shared_ptr<Autosave::Files> files);
    ~HandedOver();
    HandedOver(const HandedOver&) = delete;
    HandedOver& operator=(const HandedOver&) = delete;

private:
    std::shared_ptr<Autosave::Files> files_;
};

} // namespace

HandedOver::HandedOver(std::shared_ptr<Autosave::Files> files) : files_(std::move(files)) {
    std::lock_guard lock(files_->progress);
    ++files_->handedOver;
}

HandedOver::~HandedOver() {
    {
        std::lock_guard lock(files_->progress);
        --files_->handedOver;
    }
    files_->settled.notify_all();
}

Autosave::~Autosave() { flush(); }

void Autosave::schedule(const Project& project) {
    const double now = clock_->now();
    if (!pending_) firstUnsavedAt_ = now;
    pending_ = project;
    const double due = std::min(now + delay, firstUnsavedAt_ + longestWait);
    timer_ = clock_->after(due - now, [this] { flush(); });
}

void Autosave::flush() {
    timer_.reset();
    if (!pending_) return;
    std::weak_ptr<Report> report = report_;
    auto tell = [report](std::optional<std::string> problem, std::string detail) {
        if (!QCoreApplication::instance()) return; // nobody to tell
        platform::runOnGuiThread([report, problem = std::move(problem), detail = std::move(detail)] {
            if (const auto alive = report.lock(); alive && *alive) (*alive)(problem, detail);
        });
    };
    // The snapshot is a copy of its own: a long project's encoding (caption words, blocks) is the
    // writer's work, not the GUI thread's.
    auto snapshot = std::make_shared<const Project>(std::move(*pending_));
    pending_.reset();
    const auto files = files_;
    auto handed = std::make_shared<HandedOver>(files);
    SerialWriter::shared().submit((files->folder / fileName).string(), [files, snapshot, handed, tell = std::move(tell)] {
        platform::WriteResult result;
        try {
            result = files->write(snapshot->encode());
        } catch (const std::exception& error) {
            result = {false, error.what()};
        }
        std::optional<std::string> problem;
        if (!result) problem = std::string(problemPrefix) + platform::plainWriteFailure(result.code);
        {
            std::lock_guard lock(files->progress);
            files->lastProblem = problem;
        }
        tell(std::move(problem), result.error);
    });
}

std::optional<std::string> Autosave::lastProblem() const {
    std::lock_guard lock(files_->progress);
    return files_->lastProblem;
}

bool Autosave::waitForOwnWrites(std::chrono::milliseconds bound) const {
    std::unique_lock lock(files_->progress);
    return files_->settled.wait_for(lock, bound, [this] { return files_->handedOver == 0; });
}

std::optional<std::filesystem::path> Autosave::takeSetAside() {
    std::lock_guard lock(files_->progress);
    return std::exchange(files_->setAsideAs, std::nullopt);
}

void Autosave::waitForWrites() { SerialWriter::shared().waitUntilIdle(); }

} // namespace vi
