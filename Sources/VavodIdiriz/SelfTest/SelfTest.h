#pragma once

#include "VavodIdiriz/Tools/ToolRequest.h"

namespace vi::app::SelfTest {

// "--selftest <folder> [--window]": records four seconds of the main display (with "--window",
// of the largest ordinary window) with system sound, the microphone and the input log, analyses
// and exports the result, and writes "report.txt" beside "recording.mp4", "input.json" and
// "export.mp4" in <folder>. Nothing goes to standard output. Returns 0 after "PASS", 1 after a
// "FAIL: " line (or when the report cannot be written; it then goes to standard error) and 2
// after "NO ACCESS". Runs on the GUI thread and waits in nested event loops.
int run(const ToolRequest& request);

} // namespace vi::app::SelfTest
