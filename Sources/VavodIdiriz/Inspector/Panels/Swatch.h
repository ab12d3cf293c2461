#pragma once

#include "VavodIdiriz/DesignSystem/PaintedControl.h"

#include <functional>

namespace vi::ui {

class Overhang;
class Tween;

// One selectable tile of the Background panel: a picture (thumbnail, gradient or colour) in a
// rounded frame, ringed and glowing while it stands for the current setting, a little larger
// while the pointer is over it. The tooltip names it; a click or Space/Return asks for it with
// clicked().
class Swatch : public PaintedControl {
    Q_OBJECT

public:
    // The picture's height; the tile adds its padding and ring around it.
    static constexpr double contentHeight = 46;
    static constexpr double ringPadding = 2.5;
    static constexpr double hoverScale = 1.03;
    static constexpr double hoverSeconds = 0.14;

    using PaintContent = std::function<void(QPainter& painter, const QRectF& area)>;

    Swatch(const QString& help, PaintContent content, QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    void setOn(bool on);
    // How much larger the tile is drawn now (1 at rest).
    double scale() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();

protected:
    void activate() override { emit clicked(); }
    void hoverChanged() override;
    void paintEvent(QPaintEvent* event) override;

private:
    PaintContent content_;
    bool on_ = false;
    Tween* hover_;
    Overhang* glow_;
};

} // namespace vi::ui
