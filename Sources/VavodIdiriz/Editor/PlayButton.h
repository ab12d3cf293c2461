#pragma once

#include "VavodIdiriz/DesignSystem/PaintedControl.h"

namespace vi::ui {

class PressScale;

// The transport's round play/pause button: a 42-point disc in the text colour with a soft
// shadow, showing pause while playing and play otherwise. Only the disc takes clicks; the
// widget is larger than it by the shadow's reach, so the shadow is never cut off.
class PlayButton : public PaintedControl {
    Q_OBJECT

public:
    static constexpr double diameter = 42;

    explicit PlayButton(QWidget* parent = nullptr);

    void setPlaying(bool playing);
    bool playing() const { return playing_; }
    QString icon() const;
    // The disc in the widget's coordinates.
    QRectF disc() const;
    // How far the widget reaches beyond the disc on each side.
    static int margin();
    double pressScale() const;

signals:
    void clicked();

protected:
    void activate() override { emit clicked(); }
    void pressedChanged() override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    PressScale* scale_;
    bool playing_ = false;
};

} // namespace vi::ui
