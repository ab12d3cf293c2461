#pragma once

#include "VavodIdiriz/DesignSystem/PaintedControl.h"

#include <functional>

namespace vi::ui {

// A full-width value slider: the label at the leading side, the value's text at the trailing
// side and a tinted fill up to the value. A press or drag at a point asks for the value there
// with valueEdited() (snapped to `step`, only when it differs from the value shown); the
// caller hands the value back with setValue(). Arrow keys step it, Page Up and Page Down
// ten steps at once, Home and End go to the bounds.
class SliderField : public PaintedControl {
    Q_OBJECT

public:
    static constexpr int height = 44;
    // Differences up to this count as no change, so a drag writes once per visible step.
    static constexpr double sameValue = 1e-9;

    SliderField(const QString& label, double lower, double upper, double step,
                std::function<QString(double)> display, QWidget* parent = nullptr);

    double value() const { return value_; }
    void setValue(double value);
    bool isDragging() const { return dragging_; }

    // The value a pointer at `x` over a control `width` wide asks for: proportional between the
    // bounds, snapped to multiples of `step` counted from 0 when `step` > 0, and kept inside
    // the range. A range whose bounds are equal gives its lower bound.
    static double valueAt(double x, double width, double lower, double upper, double step);
    // How much of the control the fill covers for `value` (0...1; 0 for an empty range).
    static double fillFraction(double value, double lower, double upper);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void valueEdited(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString shownText() const;
    void editAt(double x);
    void request(double value);

    QString label_;
    double lower_;
    double upper_;
    double step_;
    std::function<QString(double)> display_;
    double value_ = 0;
    bool dragging_ = false;
};

} // namespace vi::ui
