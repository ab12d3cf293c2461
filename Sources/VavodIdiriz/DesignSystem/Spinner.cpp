/*
 * Draws and animates a twelve-spoke wheel. A timer runs only while the widget is shown and
 * advances step_ one spoke per tick. paint() fades each spoke by how far it trails that step.
 * Because paint() is static, other painters can draw the same wheel at a step of their own.
 */
#include "VavodIdiriz/DesignSystem/Spinner.h"

#include <QPainter>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vi::ui {

namespace {

constexpr int spokes = 12;
// One turn a second, as the desktop's own wheels go.
constexpr int spokeIntervalMs = 1000 / spokes;
// The alpha of the spoke furthest behind the brightest one.
constexpr double faintestSpoke = 0.2;

} // namespace

Spinner::Spinner(QWidget* parent) : QWidget(parent) {
    setFixedSize(side, side);
    setAccessibleName(QStringLiteral("Loading"));
}

void Spinner::setTint(const ThemeColor& tint) {
    tint_ = &tint;
    update();
}

void Spinner::paint(QPainter& painter, const QRectF& rect, int step, const ThemeColor& tint) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.center());
    const double radius = std::min(rect.width(), rect.height()) / 2;
    QPen pen(tint.resolved(), radius * 0.18, Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < spokes; ++i) {
        // For example, at step 3, spoke 3 is 0 behind (alpha 1), spoke 2 is 1 behind (about 0.93),
        // and spoke 4 is 11 behind (alpha 0.2).
        const int behind = (step - i + spokes) % spokes;
        QColor color = tint.resolved();
        color.setAlphaF(static_cast<float>(1.0 - (1.0 - faintestSpoke) * behind / (spokes - 1)));
        pen.setColor(color);
        painter.setPen(pen);
        // Angle 0 gives direction (0, −1), so spoke 0 points up and the spokes run clockwise on
        // screen.
        const double angle = 2 * std::numbers::pi * i / spokes;
        const QPointF direction(std::sin(angle), -std::cos(angle));
        painter.drawLine(direction * radius * 0.45, direction * radius * 0.9);
    }
    painter.restore();
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), step_, *tint_);
}

void Spinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A zero timer_ means no timer is running, so repeated show events start only one.
    if (timer_ == 0) timer_ = startTimer(spokeIntervalMs);
}

void Spinner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Hiding stops the ticks, so a hidden wheel does not repaint.
    if (timer_ != 0) killTimer(timer_);
    timer_ = 0;
}

void Spinner::timerEvent(QTimerEvent* event) {
    // Timers other than the wheel's own go to the base handler.
    if (event->timerId() != timer_) return QWidget::timerEvent(event);
    step_ = (step_ + 1) % spokes;
    update();
}

} // namespace vi::ui
