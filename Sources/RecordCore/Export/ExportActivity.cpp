/*
 * Counts the exports running in this process under one process-wide lock, and holds deferred work
 * until that count is back to zero. Running raises the count when it is constructed and lowers it
 * when it is destroyed. The last one to end takes every parked resumption and hands each to a
 * background worker.
 */
#include "RecordCore/Export/ExportActivity.h"

#include "Platform/Desktop/BackgroundWork.h"

#include <mutex>
#include <vector>

namespace vi::ExportActivity {
namespace {

struct Activity {
    std::mutex mutex;
    int running = 0;
    std::vector<std::function<void()>> parked;
};

Activity& activity() {
    static Activity shared;
    return shared;
}

} // namespace

Running::Running() {
    Activity& shared = activity();
    const std::lock_guard lock(shared.mutex);
    ++shared.running;
}

Running::~Running() {
    Activity& shared = activity();
    std::vector<std::function<void()>> resumed;
    {
        const std::lock_guard lock(shared.mutex);
        // The swap happens under the lock and empties the list, so each parked resumption is
        // handed out exactly once.
        if (--shared.running == 0) resumed.swap(shared.parked);
    }
    for (auto& resume : resumed) platform::runInBackground(std::move(resume));
}

bool any() {
    Activity& shared = activity();
    const std::lock_guard lock(shared.mutex);
    return shared.running > 0;
}

bool parkWhileExporting(std::function<void()> resume) {
    Activity& shared = activity();
    const std::lock_guard lock(shared.mutex);
    // With no export running, nothing is kept and the caller goes on itself.
    if (shared.running == 0) return false;
    shared.parked.push_back(std::move(resume));
    return true;
}

} // namespace vi::ExportActivity
