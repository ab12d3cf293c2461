#pragma once

#include <QWidget>

#include <vector>

namespace vi::ui {

// Puts `controls` one after another in the Tab order, skipping missing ones. A panel that remakes
// a group moves that group's controls to the end of the window's chain; this puts them back in
// the order they are seen.
inline void chainTabs(const std::vector<QWidget*>& controls) {
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        if (control == nullptr) continue;
        if (previous != nullptr) QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

} // namespace vi::ui
