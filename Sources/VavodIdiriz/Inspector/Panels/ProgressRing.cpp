/*
 * Draws a ring whose arc follows a Tween that eases, over 0.3 s, towards the clamped progress,
 * never below the stub. progress() returns the clamped target, and shownArc() returns the value
 * the Tween has reached. The paint draws the whole track first and then the arc over it, starting
 * at the top.
 */
#include "VavodIdiriz/Inspector/Panels/ProgressRing.h"

#include "VavodIdiriz/Theme/Motion.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vi::ui {

namespace {

constexpr double lineWidth = 2.5;
constexpr double easeSeconds = 0.3;
// QPainter's arcs count sixteenths of a degree, anticlockwise from three o'clock.
constexpr int fullCircle = 360 * 16;
// 90 degrees anticlockwise from three o'clock is twelve o'clock.
constexpr int topOfCircle = 90 * 16;

} // namespace

ProgressRing::ProgressRing(QWidget* parent) : QWidget(parent), shown_(new Tween(this, stub)) {
    setFixedSize(side, side);
}

void ProgressRing::setProgress(double progress) {
    // Progress is clamped, so 1.4 is stored as 1. Progress 0 is stored as 0, but the arc eases to
    // 0.03, the stub.
    progress_ = std::clamp(progress, 0.0, 1.0);
    shown_->easeOutTo(std::max(progress_, stub), easeSeconds);
}

double ProgressRing::shownArc() const { return shown_->value(); }

void ProgressRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The circle is inset by half the line width on every side, so the 2.5 px stroke stays inside
    // the 18×18 widget.
    const QRectF circle = QRectF(rect()).adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::line2.resolved(), lineWidth));
    painter.drawEllipse(circle);
    // When shownArc is 0.5 the span is -2880 sixteenths, which draws half a circle clockwise from
    // the top to six o'clock.
    QPen arc(Theme::blue.resolved(), lineWidth);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // From the top, clockwise: a negative span.
    painter.drawArc(circle, topOfCircle, -int(shownArc() * fullCircle));
}

} // namespace vi::ui
