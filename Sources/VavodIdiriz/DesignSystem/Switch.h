#pragma once

#include "VavodIdiriz/DesignSystem/PaintedControl.h"

namespace vi::ui {

class Tween;

// The capsule toggle. It shows what its caller set with setOn() and asks for the other value
// with changed(); it never flips by itself.
class Switch : public PaintedControl {
    Q_OBJECT

public:
    static constexpr QSize size{36, 22};

    explicit Switch(QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    void setOn(bool on);
    QSize sizeHint() const override { return size; }

    // Paints a switch showing `knob` (0 off ... 1 on) in the rectangle's top-left 36 x 22.
    static void paint(QPainter& painter, QPointF topLeft, double knob);

signals:
    void changed(bool on);

protected:
    void activate() override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool on_ = false;
    Tween* knob_;
};

} // namespace vi::ui
