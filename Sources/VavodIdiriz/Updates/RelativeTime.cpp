/*
 * Names the elapsed time in the largest unit that has fully passed, counting whole units.
 */
#include "VavodIdiriz/Updates/RelativeTime.h"

#include <array>

namespace vi::app {

namespace {

struct Unit {
    std::int64_t seconds;
    const char* name;
};

// Largest first; each unit is used once at least one whole of it has passed.
constexpr std::array<Unit, 6> units{{{365 * 86400, "year"},
                                     {30 * 86400, "month"},
                                     {7 * 86400, "week"},
                                     {86400, "day"},
                                     {3600, "hour"},
                                     {60, "minute"}}};

} // namespace

// Example: 90000 s is less than a year, a month and a week but at least a day, so it reads "1 day
// ago". 13 days truncate to "1 week ago". 59 s, or a negative difference, passes every unit and
// reads "just now".
std::string relativeTime(std::chrono::system_clock::time_point then, std::chrono::system_clock::time_point now) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - then).count();
    for (const Unit& unit : units) {
        if (seconds >= unit.seconds) {
            const auto count = seconds / unit.seconds;
            return std::to_string(count) + " " + unit.name + (count == 1 ? "" : "s") + " ago";
        }
    }
    return "just now";
}

} // namespace vi::app
