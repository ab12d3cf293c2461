#pragma once

#include <exception>
#include <string>

namespace vi {

// What a person reads about an error after "Couldn't start recording: " and the like. The camera's
// short reasons become sentences ("no camera is connected"); any other message is shown as it is,
// begun with a capital, and a bare phrase ("the window was closed") ends with a full stop.
std::string readableError(const std::string& message);
std::string readableError(const std::exception& error);

// The error as the diagnostic log records it: its own message.
std::string errorDescription(const std::exception& error);

} // namespace vi
