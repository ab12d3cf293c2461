#pragma once

#include <QRectF>
#include <QWidget>

#include <array>

namespace vi::ui {

// The application's mark: a three-by-three grid of accent squares growing more opaque towards
// the bottom right, where a red dot with a red glow takes the last cell.
class LogoMark : public QWidget {
public:
    struct Geometry {
        double cell;
        double gap;
        double dotShadowRadius;
        std::array<QRectF, 9> cells; // row by row from the top left
    };
    static Geometry geometry(double size);

    explicit LogoMark(double size, QWidget* parent = nullptr);

    // Paints the mark into the square of side `size` at `topLeft`.
    static void paint(QPainter& painter, QPointF topLeft, double size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double size_;
};

} // namespace vi::ui
