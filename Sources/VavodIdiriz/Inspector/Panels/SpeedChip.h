#pragma once

#include "VavodIdiriz/DesignSystem/PaintedControl.h"

namespace vi::ui {

// One speed of the speed panel's row ("8×"): lit in violet when the block plays at about that
// speed. The row's chips share its width equally.
class SpeedChip : public PaintedControl {
    Q_OBJECT

public:
    static constexpr int chipHeight = 30;

    explicit SpeedChip(double speed, QWidget* parent = nullptr);

    double speed() const { return speed_; }
    bool isLit() const { return lit_; }
    void setLit(bool lit);
    QString label() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();

protected:
    void activate() override { emit clicked(); }
    void paintEvent(QPaintEvent* event) override;

private:
    double speed_;
    bool lit_ = false;
};

} // namespace vi::ui
