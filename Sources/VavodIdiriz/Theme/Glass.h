#pragma once

#include <QWidget>

class QPainter;

namespace vi::ui {

// The panel look painted straight onto a control: the panel fill and the hairline border of a
// continuous rounded rectangle.
void drawGlass(QPainter& painter, const QRectF& rect, double radius);

// The panel look of the home screen's cards and chips: the panel fill behind the content and
// a 1-point hairline border in front of it, on a continuous rounded rectangle. (There is no
// frosted layer: an opaque fill leaves nothing to blur through.)
class Glass : public QWidget {
public:
    explicit Glass(double radius, QWidget* parent = nullptr);

    double radius() const { return radius_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void childEvent(QChildEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double radius_;
    QWidget* border_ = nullptr;
};

} // namespace vi::ui
