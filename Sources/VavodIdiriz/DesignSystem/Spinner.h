#pragma once

#include "VavodIdiriz/Theme/Theme.h"
#include "VavodIdiriz/Theme/ThemeColor.h"

#include <QWidget>

namespace vi::ui {

// The small indeterminate progress wheel: twelve spokes, the brightest one going round.
class Spinner : public QWidget {
public:
    static constexpr int side = 18;
    explicit Spinner(QWidget* parent = nullptr);

    // The spokes' colour: Theme::dim unless set (white on a coloured badge).
    void setTint(const ThemeColor& tint);

    // Paints the wheel with its brightest spoke at `step` (0…11) into `rect`.
    static void paint(QPainter& painter, const QRectF& rect, int step, const ThemeColor& tint = Theme::dim);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    const ThemeColor* tint_ = &Theme::dim;
    int step_ = 0;
    int timer_ = 0;
};

} // namespace vi::ui
