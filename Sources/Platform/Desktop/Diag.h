#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace vi::platform::Diag {

// The application's diagnostic log: $XDG_STATE_HOME/Vavod Idiriz/tevri-record.log, worked out
// on first use (its folder is made then).
std::filesystem::path file();

// Appends one time-stamped line from any thread without waiting for the file.
void log(const std::string& message);

// Returns once every line logged so far is in the file.
void flush();

// Once per windowed launch, on the GUI thread: removes a log grown past its limit, logs the
// launch line and installs the crash record. Headless tools never call it.
void install();

// "launch <version> Linux <system>".
std::string launchMessage(const std::string& version, const std::string& system);

// A log larger than this many bytes is removed at launch: the only bound on its size.
inline constexpr std::uintmax_t sizeLimit = 1'000'000;

} // namespace vi::platform::Diag
