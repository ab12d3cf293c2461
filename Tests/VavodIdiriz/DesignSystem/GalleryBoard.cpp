/*
 * Builds the gallery boards: a grid of equally stretched columns where each row() call puts a
 * captioned cell at the next slot, filling a row left to right before moving down. hover and press
 * send a synthetic enter or left-button press event straight to a widget with
 * QCoreApplication::sendEvent, with no window or real pointer involved. The gallery therefore sets
 * states both before and after placing widgets, and each widget keeps its state until it receives
 * another event.
 */
#include "GalleryBoard.h"

#include "VavodIdiriz/DesignSystem/SectionLabel.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace vi::test {

// row divides by columns_, so columns must be above zero. Giving every column a stretch of 1
// splits the width equally between them.
GalleryBoard::GalleryBoard(int columns) : grid_(new QGridLayout(this)), columns_(columns) {
    grid_->setContentsMargins(20, 20, 20, 20);
    grid_->setHorizontalSpacing(28);
    grid_->setVerticalSpacing(16);
    grid_->setAlignment(Qt::AlignTop);
    for (int column = 0; column < columns; ++column) {
        grid_->setColumnStretch(column, 1);
    }
}

// next_ counts placed cells. With two columns, the fifth call (next_ = 4) lands in grid row 2,
// column 0. An empty widget list leaves an empty line under the caption and returns nullptr.
QWidget* GalleryBoard::row(const QString& caption, std::initializer_list<QWidget*> widgets) {
    auto* cell = new QWidget;
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new ui::SectionLabel(caption));
    auto* line = new QHBoxLayout;
    line->setSpacing(10);
    QWidget* last = nullptr;
    for (QWidget* widget : widgets) {
        line->addWidget(widget);
        last = widget;
    }
    column->addLayout(line);
    grid_->addWidget(cell, next_ / columns_, next_ % columns_, Qt::AlignTop);
    ++next_;
    return last;
}

void GalleryBoard::hover(QWidget* widget) {
    // The widget's centre in local coordinates, for example (60, 20) for a 120x40 widget. The
    // window and screen positions are both given as its global mapping.
    const QPointF inside(widget->width() / 2.0, widget->height() / 2.0);
    QEnterEvent enter(inside, widget->mapToGlobal(inside), widget->mapToGlobal(inside));
    QCoreApplication::sendEvent(widget, &enter);
}

void GalleryBoard::press(QWidget* widget, QPoint at) {
    // Any negative x means "use the centre", which covers the (-1, -1) default. No release
    // follows, so the widget stays in its pressed state.
    const QPointF point = at.x() < 0 ? QPointF(widget->width() / 2.0, widget->height() / 2.0) : QPointF(at);
    QMouseEvent event(QEvent::MouseButtonPress, point, widget->mapToGlobal(point), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace vi::test
