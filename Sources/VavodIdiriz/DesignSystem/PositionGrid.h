#pragma once

#include "VavodIdiriz/DesignSystem/PaintedControl.h"

#include <array>

namespace vi::ui {

// A three-by-three grid that picks one of nine placements (the camera bubble's corner). A
// click asks for a cell's code with picked(), also for the selected cell; arrow keys move
// the choice. It keeps three rows at any width: the columns shrink to no less than 10.
class PositionGrid : public PaintedControl {
    Q_OBJECT

public:
    static constexpr std::array<const char*, 9> positions{"tl", "tc", "tr", "ml", "mc", "mr", "bl", "bc", "br"};
    static constexpr std::array<const char*, 9> icons{"arrow.up.left",   "arrow.up",   "arrow.up.right",
                                                      "arrow.left",      "circle.fill", "arrow.right",
                                                      "arrow.down.left", "arrow.down", "arrow.down.right"};
    static constexpr double cellHeight = 36;
    static constexpr double spacing = 6;
    static constexpr double leastColumn = 10;

    explicit PositionGrid(QWidget* parent = nullptr);

    QString selected() const { return selected_; }
    void setSelected(const QString& code);
    QRectF cellRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void picked(const QString& code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int selectedIndex() const;

    QString selected_;
};

} // namespace vi::ui
