/*
 * Lays widgets into a four-column grid in reading order, filling each row before starting the
 * next.
 */
#include "VavodIdiriz/Inspector/Panels/SwatchGrid.h"

namespace vi::ui {

SwatchGrid::SwatchGrid() {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
    for (int column = 0; column < columns; ++column) {
        setColumnStretch(column, 1);
        setColumnMinimumWidth(column, minimumColumn);
    }
}

void SwatchGrid::append(QWidget* widget) {
    // The running count gives the cell: the sixth widget (count 5) goes to row 1, column 1.
    addWidget(widget, count_ / columns, count_ % columns);
    ++count_;
}

} // namespace vi::ui
