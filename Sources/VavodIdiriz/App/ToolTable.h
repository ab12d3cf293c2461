#pragma once

#include "VavodIdiriz/Tools/ToolRequest.h"

namespace vi::app {

// A tool's body: runs on the GUI thread on the first turn of the event loop (it may run event
// loops of its own) and returns the process's exit status.
using ToolBody = int (*)(const ToolRequest& request);

// The one place where a tool maps to the function that runs it.
ToolBody toolBody(Tool tool);

} // namespace vi::app
