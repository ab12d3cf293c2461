#pragma once

#include "VavodIdiriz/DesignSystem/PaintedControl.h"

namespace vi::ui {

// The format bar's "Crop" button: the crop symbol and its label; a click hands over to the
// Frame panel and changes nothing else.
class CropButton : public PaintedControl {
    Q_OBJECT

public:
    static constexpr double height = 32;
    static constexpr double margin = 10;
    static constexpr double labelSize = 12.5;
    static constexpr double iconSide = 13;
    static constexpr double gap = 6;

    explicit CropButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void activate() override { emit clicked(); }
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vi::ui
