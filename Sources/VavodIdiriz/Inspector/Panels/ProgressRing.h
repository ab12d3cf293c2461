#pragma once

#include <QWidget>

namespace vi::ui {

class Tween;

// A small ring that fills clockwise from the top as work goes on; even at nothing done it shows
// a short stub, so it reads as started.
class ProgressRing : public QWidget {
public:
    static constexpr int side = 18;
    // The least of the circle the arc covers.
    static constexpr double stub = 0.03;

    explicit ProgressRing(QWidget* parent = nullptr);

    double progress() const { return progress_; }
    void setProgress(double progress);
    // The fraction of the circle the arc covers as drawn now (moving towards progress).
    double shownArc() const;

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double progress_ = 0;
    Tween* shown_;
};

} // namespace vi::ui
