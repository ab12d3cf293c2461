#pragma once

#include <QString>

namespace vi::ui {

// A time with tenths ("m:ss.t"), as the transport bar and the timeline's ruler show it: whole
// minutes (never wrapped into hours), two-digit seconds and the tenths truncated, computed in
// double precision (so 2.3 reads 0:02.2). Negative and not-a-number times read "0:00.0";
// infinite and huge ones are clamped before any integer conversion.
QString precise(double seconds);

} // namespace vi::ui
