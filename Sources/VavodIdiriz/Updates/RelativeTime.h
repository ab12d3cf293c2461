#pragma once

#include <chrono>
#include <string>

namespace vi::app {

// How long ago `then` was, in English with the unit spelled out: "just now", "1 minute ago",
// "3 hours ago", "2 days ago", "5 weeks ago", "4 months ago", "1 year ago". A time in the future
// (a clock set back) reads "just now".
std::string relativeTime(std::chrono::system_clock::time_point then, std::chrono::system_clock::time_point now);

} // namespace vi::app
