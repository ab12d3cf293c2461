/*
 * Base class for the custom-drawn controls. It records hover and left-button press, and calls the
 * hoverChanged and pressedChanged hooks only when the value really changes. A left release inside
 * the control, or a non-repeated Space, Return or Enter key, calls activate(). A focus ring is
 * drawn only for focus that came from Tab or Backtab. Every paint of a disabled control runs under
 * an InactiveText guard.
 */
#include "VavodIdiriz/DesignSystem/PaintedControl.h"

#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace vi::ui {

namespace {

// The ring sits just outside the control's shape, thick enough to read on both appearances.
constexpr double ringWidth = 2.0;
// The pen is centred on the ring's path, so the ring's inner edge sits this gap outside the shape.
constexpr double ringGap = 1.0;

} // namespace

// WA_Hover makes Qt repaint on hover changes. TabFocus means only keyboard tabbing gives these
// controls focus, not a click.
PaintedControl::PaintedControl(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
}

void PaintedControl::paintFocusRing(QPainter& painter, const QRectF& shape, double radius) const {
    if (!showsFocusRing()) {
        return;
    }
    // grow = 1 + 2 / 2 = 2: the 2-wide pen then covers from 1 to 3 outside the shape.
    const double grow = ringGap + ringWidth / 2;
    // Kept inside the widget, which paints nothing outside its own rectangle.
    const QRectF ring = shape.adjusted(-grow, -grow, grow, grow).intersected(QRectF(rect()).adjusted(1, 1, -1, -1));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::accentLight.resolved(), ringWidth));
    painter.setBrush(Qt::NoBrush);
    // The radius is enlarged by the same amount, so the ring's corners stay concentric with the
    // shape's.
    painter.drawPath(continuousRect(ring, radius + grow));
    painter.restore();
}

void PaintedControl::setHovered(bool hovered) {
    if (hovered != hovered_) {
        hovered_ = hovered;
        hoverChanged();
    }
}

void PaintedControl::setPressed(bool pressed) {
    if (pressed != pressed_) {
        pressed_ = pressed;
        pressedChanged();
    }
}

void PaintedControl::enterEvent(QEnterEvent* event) {
    setHovered(true);
    QWidget::enterEvent(event);
}

void PaintedControl::leaveEvent(QEvent* event) {
    setHovered(false);
    QWidget::leaveEvent(event);
}

void PaintedControl::mousePressEvent(QMouseEvent* event) {
    // Buttons other than the left one go to QWidget and never set pressed.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setPressed(true);
    event->accept();
}

void PaintedControl::mouseReleaseEvent(QMouseEvent* event) {
    // A release with no press of ours before it, such as a left press that began elsewhere, is
    // passed on and activates nothing.
    if (event->button() != Qt::LeftButton || !pressed_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    setPressed(false);
    event->accept();
    // Releasing outside the control clears the press but does not activate, so the user can drag
    // off to cancel.
    if (rect().contains(event->position().toPoint())) {
        activate();
    }
}

void PaintedControl::keyPressEvent(QKeyEvent* event) {
    // Auto-repeats are ignored, so holding the key down activates only once.
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
        activate();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PaintedControl::focusInEvent(QFocusEvent* event) {
    // A click or a programmatic setFocus gives focus with no ring. Either way update() repaints to
    // add or remove it.
    ring_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void PaintedControl::focusOutEvent(QFocusEvent* event) {
    ring_ = false;
    update();
    QWidget::focusOutEvent(event);
}

void PaintedControl::changeEvent(QEvent* event) {
    // Enabled state changes the look, for example the accent button's fill, so the control
    // repaints.
    if (event->type() == QEvent::EnabledChange) {
        update();
    }
    QWidget::changeEvent(event);
}

bool PaintedControl::event(QEvent* event) {
    // The guard lives until QWidget::event returns, so it covers the paintEvent that it
    // dispatches. It gets true only for a paint of a disabled control.
    const InactiveText inactive(event->type() == QEvent::Paint && !isEnabled());
    return QWidget::event(event);
}

} // namespace vi::ui
