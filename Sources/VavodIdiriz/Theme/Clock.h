#pragma once

#include <QString>

namespace vi::ui {

// A duration as whole minutes and two-digit seconds ("m:ss"), rounded down; minutes are not
// wrapped into hours. Negative and non-finite durations read "0:00"; huge ones are clamped
// before the integer conversion.
QString clock(double seconds);

} // namespace vi::ui
