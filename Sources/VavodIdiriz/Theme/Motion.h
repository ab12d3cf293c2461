#pragma once

#include <QObject>
#include <QVariantAnimation>

#include <functional>

class QWidget;

namespace vi::ui {

// A critically-or-under-damped spring as an easing: `response` is the period of the undamped
// oscillation in seconds, `dampingFraction` the damping ratio.
struct Spring {
    double response;
    double dampingFraction;

    // Progress 0..1 of the spring's settling after `seconds` (may overshoot 1 briefly).
    double progress(double seconds) const;
    // When the remaining motion is below a thousandth of the distance.
    double settleSeconds() const;
};

// The spring under which picks, taps and resets change state.
inline constexpr Spring snappy{0.28, 0.86};
// The spring of a switch's knob.
inline constexpr Spring switchSpring{0.28, 0.8};
// The spring under which the camera bubble comes and goes: a touch slower than a pick, so it
// reads as arriving rather than snapping.
inline constexpr Spring bubbleSpring{0.35, 0.8};

// Whether animations jump to their end at once (tests and pictures).
namespace Motion {
bool instant();
void setInstant(bool instant);
} // namespace Motion

// One animated number of a view: moving towards a target along a spring or an ease-out of a
// given length, repainting its widget on every step.
class Tween : public QObject {
    Q_OBJECT

public:
    Tween(QWidget* widget, double initial);

    double value() const { return value_; }
    double target() const { return target_; }
    void springTo(double target, Spring spring);
    void easeOutTo(double target, double seconds);
    // Stops any motion and shows `target` at once.
    void jumpTo(double target);

    bool moving() const { return animation_.state() == QAbstractAnimation::Running; }
    // Puts a running motion at `seconds` into its own clock, as its timer would have; at or past
    // its length the motion ends. Tests step a motion this way instead of waiting on the wall
    // clock, which a busy machine stretches.
    void seek(double seconds);

signals:
    // The value has reached its target, at the end of a motion or at once.
    void settled();

private:
    void run(double target, double seconds, std::function<double(double)> curve);

    QWidget* widget_;
    double value_;
    double target_;
    QVariantAnimation animation_;
};

} // namespace vi::ui
