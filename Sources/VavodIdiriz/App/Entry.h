#pragma once

#include "VavodIdiriz/App/CommandLine.h"

namespace vi::app::Entry {

// The process entry: runs the headless tool the arguments name, or the windowed application,
// and returns the process's exit status.
int main(int& argc, char** argv);

// Runs one tool without any window: a QApplication on the offscreen platform (unless
// QT_QPA_PLATFORM says otherwise) whose first event-loop turn runs the tool's body; the
// status is the body's. Never makes the main window, tray icon, hot key, single-instance
// channel, diagnostic log handlers or updater.
int headless(int& argc, char** argv, const ToolRequest& request);

} // namespace vi::app::Entry
