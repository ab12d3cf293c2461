#pragma once

#include <memory>

namespace vi {
class AppModel;
class HotKey;
}

namespace vi::app {

// Grabs Ctrl+Alt+R for the session: a press starts a recording, or stops the one that runs; a
// press during the countdown is ignored by the start. The key outlives the model, so it holds the
// model weakly.
std::unique_ptr<HotKey> grabRecordKey(AppModel& model);

} // namespace vi::app
