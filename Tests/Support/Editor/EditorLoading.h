#pragma once

#include "RecordCore/Editor/EditorModel.h"
#include "Support/GuiEvents.h"

#include <QCoreApplication>

#include <chrono>
#include <optional>
#include <thread>

namespace vi::test {

// Loads through the real loader and waits (running the GUI thread's events) for its answer.
inline EditorModel::LoadResult loadNow(EditorModel::LoadRequest request,
                                       std::chrono::seconds timeout = std::chrono::seconds(60)) {
    std::optional<EditorModel::LoadResult> result;
    EditorModel::load(std::move(request), [&](EditorModel::LoadResult r) { result = std::move(r); });
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!result && std::chrono::steady_clock::now() < deadline) spin(std::chrono::milliseconds(2));
    if (!result) {
        EditorModel::LoadResult timedOut;
        timedOut.error = "the load did not finish";
        return timedOut;
    }
    return std::move(*result);
}

// Runs the GUI thread's events until the plan of the project as it is now has arrived, and no
// further: work that its arrival starts (a preview build) has not come back yet.
inline void waitForPlan(EditorModel& model) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (model.planPending() && std::chrono::steady_clock::now() < deadline) {
        // One pass: what is posted while it runs waits for the next.
        QCoreApplication::processEvents();
        if (model.planPending()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Lets a loaded model's background work (its filmstrip, a preview build) come back, then lets the
// model go, so no model outlives its test.
inline void release(std::shared_ptr<EditorModel> model) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (model && model.use_count() > 1 && std::chrono::steady_clock::now() < deadline)
        spin(std::chrono::milliseconds(2));
    model.reset();
    spin(std::chrono::milliseconds(2));
}

} // namespace vi::test
