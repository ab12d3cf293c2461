#pragma once

#include <QWidget>

namespace vi::ui {

// A compact horizontal slider of a value from 0 to 1: a thin track, its fill up to the value
// and a round knob. A press anywhere on it, and every move of the pointer while held, set the
// value from the pointer's place (clamped to the ends), so a click jumps and a drag follows.
class MiniSlider : public QWidget {
    Q_OBJECT

public:
    static constexpr int height = 20;
    static constexpr double trackHeight = 4;
    static constexpr double knobSide = 11;
    // The fill never shrinks below the track's own roundness, so a value of 0 still shows a dot.
    static constexpr double shortestFill = 4;

    explicit MiniSlider(QWidget* parent = nullptr);

    double value() const { return value_; }
    // Shows `value` (what the model holds); emits nothing.
    void setValue(double value);
    QSize sizeHint() const override;

signals:
    // The user moved the slider to `value` (0...1).
    void moved(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void follow(double x);

    double value_ = 0;
};

} // namespace vi::ui
