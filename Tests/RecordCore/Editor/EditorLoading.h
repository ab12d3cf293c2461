#pragma once

#include "RecordCore/Editor/EditorModel.h"
#include "Support/GuiEvents.h"

#include <chrono>
#include <optional>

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

} // namespace vi::test
