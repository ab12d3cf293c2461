#pragma once

#include "RecordCore/Documents/InputLog.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vi {
class EditorModel;
}

namespace vi::app {

// The headless tools' way into the editor model, waiting in the event loop as the GUI does.

// Opens `video` with its project kept in `folder`. `diagnostics` receives the model's problem
// lines once it has loaded (a failed save, a refused edit). None, with `error` set to the reason,
// when the recording does not load.
std::shared_ptr<EditorModel> loadEditor(const std::filesystem::path& video, const std::filesystem::path& folder,
                                        std::optional<InputLog> log,
                                        std::function<void(const std::string&)> diagnostics, std::string& error);

// Runs the event loop until the editor's plan follows its project (it is made off the GUI
// thread), or a long recording's time on a busy machine has passed.
void waitForPlan(const EditorModel& editor);

// Lets the editor go while the event loop still runs: work it started (a preview build) holds
// it until its result is delivered, and it must not outlive the application object.
void release(std::shared_ptr<EditorModel> editor);

} // namespace vi::app
