#pragma once

#include <QMarginsF>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace vi::ui {

// What a control draws beyond its own rectangle (a shadow, a glow, a selection bar, a name
// bubble) without taking layout room: a mouse-transparent sibling that follows the owner's
// geometry and visibility, stacked just below the owner or above every sibling. `paint` gets
// a painter whose origin is the owner's top-left corner.
class Overhang : public QWidget {
public:
    enum class Stacking { BelowOwner, AboveAll };

    Overhang(QWidget* owner, QMarginsF reach, Stacking stacking, std::function<void(QPainter&)> paint);

    void setReach(QMarginsF reach);
    // Re-stacks and repaints (call when what is drawn changes).
    void refresh();
    // Repaints when `state` (a number summing up what is drawn) differs from the last one. An
    // owner calls it from its own paint, which never loops: the owner's state has not changed
    // when the overhang's repaint makes it paint again.
    void repaintFor(double state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QPointer<QWidget> owner_;
    QMarginsF reach_;
    Stacking stacking_;
    std::function<void(QPainter&)> paint_;
    double paintedState_ = -1;
};

} // namespace vi::ui
