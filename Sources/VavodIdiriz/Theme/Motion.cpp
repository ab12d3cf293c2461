/*
 * Spring curves and the Tween that runs them. A Spring maps elapsed time to progress with the
 * closed-form step response of a damped oscillator. Tween drives one QVariantAnimation from 0 to 1
 * and feeds its progress through the chosen curve into a value between start and target. It
 * repaints its widget on each step and emits settled at the end or on a jump. A process-wide flag
 * makes every motion jump at once.
 */
#include "VavodIdiriz/Theme/Motion.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vi::ui {

namespace {

bool instantMotion = false;

// The part of a motion left when it counts as settled.
constexpr double settledFraction = 0.001;
constexpr double millisecondsPerSecond = 1000.0;

} // namespace

double Spring::progress(double seconds) const {
    const double omega = 2 * std::numbers::pi / response;
    // Capped below 1 because at 1 omegaD would be zero and the division below would fail.
    const double zeta = std::clamp(dampingFraction, 0.0, 0.999);
    const double decay = std::exp(-zeta * omega * seconds);
    const double omegaD = omega * std::sqrt(1 - zeta * zeta);
    return 1 - decay * (std::cos(omegaD * seconds) + zeta * omega / omegaD * std::sin(omegaD * seconds));
}

double Spring::settleSeconds() const {
    const double omega = 2 * std::numbers::pi / response;
    // Time for the envelope to fall to 0.001; for snappy (0.28, 0.86) that is about 0.36 seconds.
    // Damping is floored at 0.05 so the time stays finite.
    return -std::log(settledFraction) / (std::max(dampingFraction, 0.05) * omega);
}

bool Motion::instant() { return instantMotion; }

void Motion::setInstant(bool instant) { instantMotion = instant; }

Tween::Tween(QWidget* widget, double initial)
    : QObject(widget), widget_(widget), value_(initial), target_(initial) {
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
}

void Tween::springTo(double target, Spring spring) {
    const double seconds = spring.settleSeconds();
    // The animation's 0..1 is stretched back to seconds so the spring curve sees real time.
    run(target, seconds, [spring, seconds](double t) { return spring.progress(t * seconds); });
}

void Tween::easeOutTo(double target, double seconds) {
    run(target, seconds, [](double t) { return 1 - (1 - t) * (1 - t); });
}

void Tween::jumpTo(double target) {
    animation_.stop();
    QObject::disconnect(&animation_, nullptr, this, nullptr);
    value_ = target;
    target_ = target;
    widget_->update();
    emit settled();
}

void Tween::seek(double seconds) {
    if (!moving()) return;
    animation_.setCurrentTime(static_cast<int>(std::lround(seconds * millisecondsPerSecond)));
}

void Tween::run(double target, double seconds, std::function<double(double)> curve) {
    // Retargeting to the target already running keeps the motion going instead of restarting its
    // curve.
    if (target == target_ && animation_.state() == QAbstractAnimation::Running) {
        return;
    }
    // A view that is not on screen has nothing to animate: it shows the end state at once.
    if (Motion::instant() || target == value_ || !widget_->isVisible()) {
        jumpTo(target);
        return;
    }
    animation_.stop();
    // Removes the previous motion's handlers, which would otherwise keep writing their own start
    // and target alongside the new ones.
    QObject::disconnect(&animation_, nullptr, this, nullptr);
    // Starts from the current value, so a motion retargeted midway carries on from where it
    // stands.
    const double from = value_;
    target_ = target;
    animation_.setDuration(static_cast<int>(seconds * millisecondsPerSecond));
    connect(&animation_, &QVariantAnimation::valueChanged, this,
            [this, from, target, curve = std::move(curve)](const QVariant& progress) {
                value_ = from + (target - from) * curve(progress.toDouble());
                widget_->update();
            });
    connect(&animation_, &QVariantAnimation::finished, this, [this, target] {
        value_ = target;
        widget_->update();
        emit settled();
    });
    animation_.start();
}

} // namespace vi::ui
