/*
 * Paints the panel look in two layers. Glass fills the rounded panel behind its children. A
 * GlassBorder child covers the whole widget, ignores the mouse and takes no focus, and strokes the
 * hairline over them. Glass keeps that border the topmost child by raising it whenever another
 * child is added or polished, and gives it Glass's own rectangle on every resize.
 */
#include "VavodIdiriz/Theme/Glass.h"

#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QChildEvent>
#include <QPainter>

namespace vi::ui {

namespace {

// The border lies over the content, so it is a child of its own kept on top.
class GlassBorder : public QWidget {
public:
    GlassBorder(double radius, QWidget* parent) : QWidget(parent), radius_(radius) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        strokeInside(painter, rect(), radius_, Theme::line.resolved(), 1);
    }

private:
    double radius_;
};

} // namespace

void drawGlass(QPainter& painter, const QRectF& rect, double radius) {
    fillContinuous(painter, rect, radius, Theme::panel.resolved());
    strokeInside(painter, rect, radius, Theme::line.resolved(), 1);
}

Glass::Glass(double radius, QWidget* parent) : QWidget(parent), radius_(radius) {
    border_ = new GlassBorder(radius, this);
    border_->raise();
}

void Glass::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    fillContinuous(painter, rect(), radius_, Theme::panel.resolved());
}

void Glass::childEvent(QChildEvent* event) {
    QWidget::childEvent(event);
    // border_ is still null while the constructor creates the border, and the border's own events
    // need no raise.
    if ((event->added() || event->polished()) && border_ != nullptr && event->child() != border_) {
        border_->raise();
    }
}

void Glass::resizeEvent(QResizeEvent* event) {
    border_->setGeometry(rect());
    QWidget::resizeEvent(event);
}

} // namespace vi::ui
