#include "VavodIdiriz/Editor/MiniSlider.h"

#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vi::ui {

namespace {

// The transport bar gives the slider this width.
constexpr int preferredWidth = 92;

} // namespace

MiniSlider::MiniSlider(QWidget* parent) : QWidget(parent) {
    setFixedHeight(height);
    setFocusPolicy(Qt::NoFocus);
}

void MiniSlider::setValue(double value) {
    if (value == value_) return;
    value_ = value;
    update();
}

QSize MiniSlider::sizeHint() const { return {preferredWidth, height}; }

void MiniSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    // A value outside 0...1 (the model stores what it is given) draws at the nearer end.
    const double shown = std::isfinite(value_) ? std::clamp(value_, 0.0, 1.0) : 0.0;
    const double top = (height - trackHeight) / 2;
    fillContinuous(painter, QRectF(0, top, w, trackHeight), trackHeight / 2, Theme::line2.resolved());
    fillContinuous(painter, QRectF(0, top, std::max(shortestFill, w * shown), trackHeight), trackHeight / 2,
                   Theme::dim.resolved());
    const QRectF knob((w - knobSide) * shown, (height - knobSide) / 2, knobSide, knobSide);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::text.resolved());
    painter.drawEllipse(knob);
}

void MiniSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    follow(event->position().x());
}

void MiniSlider::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) == 0) return;
    follow(event->position().x());
}

void MiniSlider::follow(double x) {
    // The last column of pixels lies at width - 1: a click there is the far end, 1.
    const double span = width() - 1;
    const double value = span > 0 ? std::min(1.0, std::max(0.0, x / span)) : 0.0;
    setValue(value);
    emit moved(value);
}

} // namespace vi::ui
