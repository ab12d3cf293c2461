#pragma once

#include <vector>

// The one mapping between time and horizontal position on the timeline, and the sizes of its
// rows. Plain functions, so the scale, the ruler and every row agree and can be checked alone.
namespace vi::ui::timeline {

// Heights of the rows and the spacing between them, the same in the label column and the lanes.
inline constexpr double ruler = 30;
inline constexpr double strip = 70;
inline constexpr double lane = 32;
inline constexpr double gap = 8;
inline constexpr double rowsHeight = ruler + strip + 2 * lane + 3 * gap; // 188
// Tops of the rows in the lane stack.
inline constexpr double clipTop = ruler + gap;
inline constexpr double speedTop = clipTop + strip + gap;
inline constexpr double zoomTop = speedTop + lane + gap;

// The timeline's own frame: the label column, the lane area's side insets, the space above the
// rows and below the whole.
inline constexpr double height = 214;
inline constexpr double labelColumn = 96;
inline constexpr double leadingInset = 4;
inline constexpr double trailingInset = 18;
inline constexpr double topInset = 2;
inline constexpr double bottomInset = 8;

// The shortest output the scale is made for, so an empty plan still has a finite scale.
inline constexpr double shortestTotal = 0.5;
// Points per second never fall below this: an hour is 3600 points wide at least.
inline constexpr double smallestPPS = 1;
// Labelled ruler ticks stand at least this far apart.
inline constexpr double tickSpacing = 70;
// What a tick's end is allowed to overshoot the output by and still be drawn.
inline constexpr double tickSlack = 0.000001;

// The width the lanes get in a timeline `width` points wide.
double lanesWidth(double width);
// The output length the scale is made for.
double scaleTotal(double outputDuration);
// Points per second of output: the frozen value while a drag holds one, else the whole output
// across the lanes times the zoom, never below `smallestPPS`.
double pointsPerSecond(double lanesWidth, double total, double zoom, const double* frozen = nullptr);
double contentWidth(double lanesWidth, double total, double pps);

// Seconds between labelled ticks: the first of 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300 that puts
// them `tickSpacing` apart, else 600.
double rulerStep(double pps);

struct Ticks {
    std::vector<double> labelled; // seconds
    std::vector<double> minor;
};
// The ticks of an output `total` long whose x lies in [fromX, toX], at `step` and `pps`: labelled
// ones every step up to the end, four minor ones between, none past the end.
Ticks ticks(double total, double step, double pps, double fromX, double toX);

} // namespace vi::ui::timeline
