/*
 * Paints a fixed 1×18 rule in the stronger line colour, and mouse clicks pass through it to what
 * lies beneath.
 */
#include "VavodIdiriz/Editor/BarDivider.h"

#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

namespace vi::ui {

BarDivider::BarDivider(QWidget* parent) : QWidget(parent) {
    setFixedSize(width, height);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BarDivider::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Theme::line2.resolved()); }

} // namespace vi::ui
