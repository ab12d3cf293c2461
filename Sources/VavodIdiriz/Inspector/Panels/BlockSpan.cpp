/*
 * Builds a span text from two clock readings joined by one dash.
 */
#include "VavodIdiriz/Inspector/Panels/BlockSpan.h"

#include "VavodIdiriz/Theme/Clock.h"

namespace vi::ui {

QString blockSpan(double start, double end) { return clock(start) + QChar(0x2013) + clock(end); }

} // namespace vi::ui
