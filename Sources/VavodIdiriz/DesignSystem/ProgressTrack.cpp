#include "VavodIdiriz/DesignSystem/ProgressTrack.h"

#include "VavodIdiriz/Theme/Motion.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vi::ui {

namespace {

constexpr int trackPreferredWidth = 240;
constexpr int smallestWidth = 40;
// The fill never shrinks below this, so progress at 0 still reads as a bar that will grow.
constexpr double stubWidth = 4;
// The busy segment's share of the track, and the time it takes to cross it once.
constexpr double busyShare = 0.3;
constexpr int busyCrossingMs = 1400;
// Where the busy segment rests in pictures and tests (animations at their end): the middle.
constexpr double busyRestingPhase = 0.5;

} // namespace

ProgressTrack::ProgressTrack(QWidget* parent) : ProgressTrack(defaultHeight, parent) {}

ProgressTrack::ProgressTrack(int trackHeight, QWidget* parent) : QWidget(parent), trackHeight_(std::max(1, trackHeight)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Progress"));
    slide_.setStartValue(0.0);
    slide_.setEndValue(1.0);
    slide_.setDuration(busyCrossingMs);
    slide_.setLoopCount(-1);
    connect(&slide_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

double ProgressTrack::fillWidth(double fraction, double width) {
    const double share = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    return std::min(width, std::max(stubWidth, width * share));
}

void ProgressTrack::setFraction(double fraction) {
    const double clamped = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    if (clamped == fraction_ && !busy_) {
        return;
    }
    fraction_ = clamped;
    busy_ = false;
    updateMotion();
    update();
}

void ProgressTrack::setBusy() {
    if (busy_) {
        return;
    }
    busy_ = true;
    fraction_ = 0;
    updateMotion();
    update();
}

QSize ProgressTrack::sizeHint() const { return {trackPreferredWidth, trackHeight_}; }

QSize ProgressTrack::minimumSizeHint() const { return {smallestWidth, trackHeight_}; }

void ProgressTrack::showEvent(QShowEvent* event) {
    updateMotion();
    QWidget::showEvent(event);
}

void ProgressTrack::hideEvent(QHideEvent* event) {
    updateMotion();
    QWidget::hideEvent(event);
}

// The segment moves only while someone can see it.
void ProgressTrack::updateMotion() {
    const bool moving = busy_ && isVisible() && !Motion::instant();
    if (moving && slide_.state() != QAbstractAnimation::Running) {
        slide_.start();
    } else if (!moving) {
        slide_.stop();
    }
}

void ProgressTrack::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double trackHeight = trackHeight_;
    const QRectF track(0, (height() - trackHeight) / 2.0, width(), trackHeight);
    const double radius = trackHeight / 2.0;
    fillContinuous(painter, track, radius, Theme::well.resolved());
    if (!busy_) {
        fillContinuous(painter, QRectF(track.topLeft(), QSizeF(fillWidth(fraction_, track.width()), trackHeight)), radius,
                       Theme::blue.resolved());
        return;
    }
    // The segment enters at the leading edge and leaves at the trailing one, cut by the track.
    const double phase = slide_.state() == QAbstractAnimation::Running ? slide_.currentValue().toDouble() : busyRestingPhase;
    const double segment = track.width() * busyShare;
    const double left = track.left() - segment + phase * (track.width() + segment);
    painter.setClipPath(continuousRect(track, radius));
    fillContinuous(painter, QRectF(left, track.top(), segment, trackHeight), radius, Theme::blue.resolved());
}

} // namespace vi::ui
