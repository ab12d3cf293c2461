#pragma once

#include "VavodIdiriz/DesignSystem/PaintedControl.h"

namespace vi::ui {

class Overhang;
class Tween;

// A square icon button of the inspector's section rail: accent colours and a short bar beside
// it when on, and the section's name in a bubble to its right while the pointer is over it.
// Bar and bubble take no layout room and no clicks (a click where the bubble shows reaches
// whatever lies beneath). The bubble draws within the button's parent, above its siblings.
class RailButton : public PaintedControl {
    Q_OBJECT

public:
    static constexpr int side = 40;
    static constexpr double hoverFadeSeconds = 0.12;
    static constexpr double bubbleOffset = 50;

    RailButton(const QString& icon, const QString& name, QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    void setOn(bool on);
    QString name() const { return name_; }
    // The name bubble's rectangle in the button's coordinates.
    QRectF bubbleRect() const;
    // How visible the bubble is now (0...1).
    double bubbleOpacity() const;

    QSize sizeHint() const override { return {side, side}; }

signals:
    void clicked();

protected:
    void activate() override { emit clicked(); }
    void hoverChanged() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void paintOverhang(QPainter& painter) const;

    QString icon_;
    QString name_;
    bool on_ = false;
    Tween* hover_;
    Overhang* overhang_;
};

} // namespace vi::ui
