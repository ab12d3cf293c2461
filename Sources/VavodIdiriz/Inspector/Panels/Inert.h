#pragma once

class QWidget;

namespace vi::ui {

// How a part of a panel that cannot act yet is drawn: at this opacity, and deaf to clicks,
// drags and keys.
inline constexpr double inertOpacity = 0.45;

// Makes `part` inert (disabled, faded) or live again.
void setInert(QWidget* part, bool inert);

} // namespace vi::ui
