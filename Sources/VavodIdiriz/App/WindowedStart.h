#pragma once

#include <filesystem>
#include <optional>

namespace vi::app {

// The application a person launches: needs an X11 display (without one it says so on stderr
// and returns 1), then runs until the user quits, opening `file` once its window is up (or in
// the copy that runs already). Returns the process's exit status.
int runWindowed(int& argc, char** argv, const std::optional<std::filesystem::path>& file);

} // namespace vi::app
