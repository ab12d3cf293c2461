/*
 * Plain functions that turn the widget's width and the output duration into a scale and the
 * ruler's ticks. Non-finite or degenerate inputs fall back to finite values: shortestTotal for the
 * total and smallestPPS for the scale.
 */
#include "VavodIdiriz/Timeline/TimelineGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vi::ui::timeline {

double lanesWidth(double width) { return width - labelColumn - leadingInset - trailingInset; }

double scaleTotal(double outputDuration) {
    return std::isfinite(outputDuration) ? std::max(shortestTotal, outputDuration) : shortestTotal;
}

double pointsPerSecond(double lanesWidth, double total, double zoom, const double* frozen) {
    if (frozen) return *frozen;
    const double pps = lanesWidth / total * zoom;
    return std::isfinite(pps) ? std::max(smallestPPS, pps) : smallestPPS;
}

double contentWidth(double lanesWidth, double total, double pps) { return std::max(lanesWidth, total * pps); }

double rulerStep(double pps) {
    // E.g. at pps 20: 0.5 → 10, 1 → 20, 2 → 40, 5 → 100 ≥ 70, so the step is 5 seconds.
    static constexpr std::array<double, 10> steps{0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300};
    for (double step : steps)
        if (step * pps >= tickSpacing) return step;
    return 600;
}

Ticks ticks(double total, double step, double pps, double fromX, double toX) {
    Ticks result;
    if (!(step > 0 && pps > 0)) return result;
    const double minorStep = step / 5;
    // Only the labelled interval that holds fromX and those after it, up to toX.
    const double first = std::max(0.0, std::floor(std::max(0.0, fromX) / pps / step));
    for (double k = first;; ++k) {
        const double t = k * step;
        if (!(t <= total + tickSlack) || t * pps > toX + 1) break;
        if (t * pps >= fromX - 1) result.labelled.push_back(t);
        for (int j = 1; j < 5; ++j) {
            const double m = t + j * minorStep;
            if (!(m < t + step - tickSlack) || m > total) break;
            const double x = m * pps;
            if (x >= fromX - 1 && x <= toX + 1) result.minor.push_back(m);
        }
    }
    return result;
}

} // namespace vi::ui::timeline
