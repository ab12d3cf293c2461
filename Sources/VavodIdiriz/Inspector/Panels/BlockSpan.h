#pragma once

#include <QString>

namespace vi::ui {

// A block's span as its panel header shows it: start and end clocks joined by an en dash.
QString blockSpan(double start, double end);

} // namespace vi::ui
