#include "VavodIdiriz/Theme/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vi::ui {

namespace {

// Far beyond any recording, and small enough to convert to 64 bits exactly.
constexpr double largestSeconds = 1e15;

} // namespace

QString clock(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) {
        seconds = 0;
    }
    const auto whole = static_cast<std::int64_t>(std::floor(std::min(seconds, largestSeconds)));
    return QString::asprintf("%lld:%02lld", static_cast<long long>(whole / 60),
                             static_cast<long long>(whole % 60));
}

} // namespace vi::ui
