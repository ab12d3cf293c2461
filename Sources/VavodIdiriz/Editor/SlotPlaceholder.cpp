/*
 * Fills an editor region with its theme ground colour, or leaves it see-through when the colour is
 * null, and swaps such a placeholder for the real view inside a box layout.
 */
#include "VavodIdiriz/Editor/SlotPlaceholder.h"

#include <QBoxLayout>
#include <QPainter>

namespace vi::ui {

SlotPlaceholder::SlotPlaceholder(const ThemeColor* ground, QWidget* parent) : QWidget(parent), ground_(ground) {
    setObjectName(QStringLiteral("slotPlaceholder"));
}

void SlotPlaceholder::paintEvent(QPaintEvent*) {
    if (ground_) QPainter(this).fillRect(rect(), ground_->resolved());
}

void replaceSlot(QBoxLayout& layout, QWidget* previous, QWidget* next) {
    // Swapping a widget for itself would delete the very widget just put in, so it is left alone.
    if (previous == next) return;
    const int index = layout.indexOf(previous);
    const int stretch = index >= 0 ? layout.stretch(index) : 0;
    if (index >= 0) layout.removeWidget(previous);
    layout.insertWidget(index, next, stretch);
    delete previous;
}

} // namespace vi::ui
