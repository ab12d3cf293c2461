#pragma once

#include "VavodIdiriz/DesignSystem/PaintedControl.h"

namespace vi::ui {

class Overhang;

// A selectable card around any content (the inspector's grids of styles and effects). The
// content's foreground (its palette's WindowText) is the primary text colour when the tile is
// on or hovered and the secondary one otherwise. A click asks for the tile with clicked().
class Tile : public PaintedControl {
    Q_OBJECT

public:
    Tile(int height, QWidget* content, QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    void setOn(bool on);
    QWidget* content() const { return content_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();

protected:
    void activate() override { emit clicked(); }
    void hoverChanged() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void applyForeground();

    int height_;
    QWidget* content_;
    bool on_ = false;
    Overhang* glow_;
};

} // namespace vi::ui
