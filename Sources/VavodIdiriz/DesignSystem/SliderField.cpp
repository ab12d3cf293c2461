/*
 * Turns pointer positions and keys into candidate values for the field. Each candidate goes out
 * through valueEdited() only via request(). The value the caller hands back with setValue() is the
 * one the fill and text show. A left press starts a drag that edits on every move until the left
 * button is released, and keys work out a target from the current value. valueAt() and
 * fillFraction() are pure, so editing and painting share one mapping between pixels and values.
 * The field never stores a value it asks for, so a caller that ignores valueEdited() leaves it
 * unchanged.
 */
#include "VavodIdiriz/DesignSystem/SliderField.h"

#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vi::ui {

namespace {

// One radius serves the fill's clip, the border stroke and the focus ring, so all three share the
// same corners.
constexpr double sliderFieldCornerRadius = 12;
// The label and the value text sit this far in from both sides.
constexpr double sliderFieldSidePadding = 14;
// The label's box ends this far before the value text, so a wider value narrows the label.
constexpr double labelValueGap = 8;
constexpr double markerWidth = 2;
// Below this fraction the marker hides, though a sliver of fill may show.
constexpr double markerThreshold = 0.001;
// Without a step of its own, an arrow key moves a hundredth of the range.
constexpr double keySteps = 100;
// Page Up and Page Down move this many steps at once.
constexpr double pageSteps = 10;

} // namespace

SliderField::SliderField(const QString& label, double lower, double upper, double step,
                         std::function<QString(double)> display, QWidget* parent)
    : PaintedControl(parent), label_(label), lower_(lower), upper_(upper), step_(step), display_(std::move(display)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::SizeHorCursor);
    setAccessibleName(label);
}

// Only a real change updates the accessible description and repaints. A NaN stored value compares
// unequal to everything, including itself.
void SliderField::setValue(double value) {
    if (value != value_) {
        value_ = value;
        setAccessibleDescription(shownText());
        update();
    }
}

double SliderField::valueAt(double x, double width, double lower, double upper, double step) {
    // The negated comparison also catches a NaN bound, since any comparison with NaN is false.
    if (!(upper > lower)) {
        return lower;
    }
    // The width is floored at 1, so a zero-width control divides by 1. For example, x = 60 over a
    // 240-wide control gives t = 0.25.
    const double t = std::clamp(x / std::max(width, 1.0), 0.0, 1.0);
    const double raw = lower + (upper - lower) * t;
    if (step <= 0) {
        return raw;
    }
    // Snapping counts from 0, not from lower, and the clamp pulls a snap that passes a bound back
    // inside. For example, in 0…25 with step 10, a raw value of 25 rounds to 30 and comes back to
    // 25.
    return std::clamp(std::round(raw / step) * step, lower, upper);
}

double SliderField::fillFraction(double value, double lower, double upper) {
    if (!(upper > lower)) {
        return 0;
    }
    const double f = (value - lower) / (upper - lower);
    // For example, value 30 in 0…20 gives 1.5, capped at 1. A value below lower, or a NaN value,
    // fails f > 0 and gives 0.
    return f > 0 ? std::min(f, 1.0) : 0.0;
}

// A value beyond the range (a hand-edited project) shows as the bound the fill stops at, so the
// text never has to convert an out-of-range number.
QString SliderField::shownText() const {
    const double shown = upper_ > lower_ ? std::clamp(value_, lower_, upper_) : lower_;
    // std::clamp passes NaN through unchanged, so NaN is replaced by the lower bound here.
    const double value = std::isnan(value_) ? lower_ : shown;
    // Without a display function, the plain number text is shown.
    return display_ ? display_(value) : QString::number(value);
}

// Both hints use the fixed height, matching the Fixed vertical size policy.
QSize SliderField::sizeHint() const { return {240, height}; }

QSize SliderField::minimumSizeHint() const { return {80, height}; }

// For example, with value 0.3 a drag that lands on 0.3 again emits nothing, so a caller sees each
// value only once.
void SliderField::request(double value) {
    // A value that is not a number (a hand-edited project) differs from any.
    if (std::isnan(value_) || std::abs(value - value_) > sameValue) {
        emit valueEdited(value);
    }
}

// Uses the current widget width, so the same x gives a different value after a resize.
void SliderField::editAt(double x) { request(valueAt(x, width(), lower_, upper_, step_)); }

void SliderField::mousePressEvent(QMouseEvent* event) {
    PaintedControl::mousePressEvent(event);
    // Only the left button starts a drag. The press itself edits, so a click without motion asks
    // for the value under it.
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        editAt(event->position().x());
        update();
    }
}

void SliderField::mouseMoveEvent(QMouseEvent* event) {
    // Moves without a left press before them are ignored. An x past either edge is clamped by
    // valueAt, so dragging beyond an end pins that bound.
    if (dragging_) {
        editAt(event->position().x());
    }
}

void SliderField::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left button's release ends the drag. The repaint returns the border and text to
    // their resting colours.
    if (event->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        update();
    }
    PaintedControl::mouseReleaseEvent(event);
}

void SliderField::keyPressEvent(QKeyEvent* event) {
    // Without a step, an arrow moves a hundredth of the range. For example, 0…50 moves 0.5 per
    // arrow and 5 per Page key.
    const double step = step_ > 0 ? step_ : (upper_ - lower_) / keySteps;
    double target = value_;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        target -= step;
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        target += step;
        break;
    case Qt::Key_PageDown:
        target -= pageSteps * step;
        break;
    case Qt::Key_PageUp:
        target += pageSteps * step;
        break;
    case Qt::Key_Home:
        target = lower_;
        break;
    case Qt::Key_End:
        target = upper_;
        break;
    default:
        // Keys handled nowhere above go to the base handler and are not accepted here.
        PaintedControl::keyPressEvent(event);
        return;
    }
    // A NaN current value makes every relative target NaN, so the target falls back to the lower
    // bound.
    if (std::isnan(target)) {
        target = lower_;
    }
    if (upper_ > lower_) {
        // Snaps and clamps the way valueAt does. For example, in 0…25 with step 10 and value 20,
        // Up gives 30, which is clamped to 25.
        target = std::clamp(step_ > 0 ? std::round(target / step_) * step_ : target, lower_, upper_);
    } else {
        // An empty or NaN range pins every key to the lower bound.
        target = lower_;
    }
    // request() drops a target equal to the value, so Home at the lower bound emits nothing, yet
    // the key is still accepted.
    request(target);
    event->accept();
}

void SliderField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    // Floored at 1, as in valueAt, so fill and pointer agree.
    const double w = std::max(1.0, bounds.width());
    const double f = fillFraction(value_, lower_, upper_);
    const QPainterPath shape = continuousRect(bounds, sliderFieldCornerRadius);
    painter.save();
    // Clipping to the rounded shape keeps the square fill and marker inside the card's corners.
    painter.setClipPath(shape);
    painter.fillRect(bounds, Theme::panel.resolved());
    if (f > 0) {
        // The gradient spans the full width, so a short fill shows only its faint start.
        QLinearGradient fill(0, 0, w, 0);
        fill.setColorAt(0, Theme::accentFaint.resolved());
        fill.setColorAt(1, Theme::accentSoft.resolved());
        painter.fillRect(QRectF(0, 0, w * f, bounds.height()), fill);
    }
    if (f > markerThreshold) {
        // The marker starts one pixel before the fill's edge so it straddles that edge. The max
        // keeps it inside the card near the left end.
        painter.fillRect(QRectF(std::max(0.0, w * f - 1), 0, markerWidth, bounds.height()),
                         Theme::accentLight.resolved());
    }
    painter.restore();

    const QString shown = shownText();
    const QFont valueFont = Theme::mono(12.5, Weight::Semibold);
    // The value is measured first, so the label gets whatever width remains.
    const double valueWidth = textSize(shown, valueFont).width();
    const QRectF inner = bounds.adjusted(sliderFieldSidePadding, 0, -sliderFieldSidePadding, 0);
    drawText(painter, QRectF(inner.right() - valueWidth, inner.top(), valueWidth, inner.height()),
             Qt::AlignRight | Qt::AlignVCenter, shown, valueFont, dragging_ ? Theme::text : Theme::dim);
    drawText(painter, QRectF(inner.left(), inner.top(), inner.width() - valueWidth - labelValueGap, inner.height()),
             Qt::AlignLeft | Qt::AlignVCenter, label_, Theme::font(13, Weight::Semibold), Theme::text);

    // Dragging wins over hover, and hover wins over rest.
    const ThemeColor& border = dragging_ ? Theme::blue : (isHovered() ? Theme::line2 : Theme::line);
    strokeInside(painter, bounds, sliderFieldCornerRadius, border.resolved(), dragging_ ? 1.5 : 1);
    paintFocusRing(painter, bounds, sliderFieldCornerRadius);
}

} // namespace vi::ui
