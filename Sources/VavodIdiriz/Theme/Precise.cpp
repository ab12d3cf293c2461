#include "VavodIdiriz/Theme/Precise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vi::ui {

namespace {

// Far beyond any recording, and small enough that its whole seconds convert to 64 bits exactly.
constexpr double largestSeconds = 1e15;

} // namespace

QString precise(double seconds) {
    // `>=` is false for NaN, so it falls to 0 with the negatives.
    double t = seconds >= 0 ? seconds : 0;
    t = std::min(t, largestSeconds);
    const auto whole = static_cast<std::int64_t>(t);
    const auto minutes = whole / 60;
    const auto secs = whole - minutes * 60;
    const auto tenths = static_cast<int>((t - std::floor(t)) * 10);
    return QString::asprintf("%lld:%02lld.%d", static_cast<long long>(minutes), static_cast<long long>(secs), tenths);
}

} // namespace vi::ui
