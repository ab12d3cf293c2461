#pragma once

#include <QString>

namespace vi::ui {

// The texts the inspector's sliders show beside their labels. Each takes any double, a value
// hand-edited into a project file included: non-finite values and values beyond any slider's
// range are brought inside `shownLimit` before an integer conversion, so nothing overflows.
// None of them follows the user's locale ("1.60×" under a comma locale too).

// Nothing any slider offers comes near this; what lies beyond is shown as this.
inline constexpr double shownLimit = 1e9;

// The value times 100, rounded with halves away from zero, then "%" (0.125 gives "13%").
QString percentText(double value);
// The value times `base`, rounded the same way, then " px" (0.011 of 1920 gives "21 px").
QString pixelText(double value, double base);
// The value with two decimals, rounded as printf's "%.2f" rounds, then "×" (1.6 gives "1.60×").
QString timesText(double value);
// The value cut toward zero to a whole number, then `suffix` (40.9 with "×" gives "40×").
QString wholeText(double value, const QString& suffix);

} // namespace vi::ui
