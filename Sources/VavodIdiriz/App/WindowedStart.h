#pragma once

namespace vi::app {

// The application a person launches: needs an X11 display (without one it says so on stderr
// and returns 1), then runs until the user quits. Returns the process's exit status.
int runWindowed(int& argc, char** argv);

} // namespace vi::app
