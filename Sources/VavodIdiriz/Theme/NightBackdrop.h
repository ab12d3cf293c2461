#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace vi::ui {

// The slowly drifting backdrop behind the home screen: the deepest ink with a blue glow and a
// violet glow whose places are pure functions of the clock, so every backdrop shows the same
// phase. It repaints at most 20 times a second while shown.
class NightBackdrop : public QWidget {
public:
    // Seconds since 1 January 2001 UTC.
    using Clock = std::function<double()>;

    explicit NightBackdrop(QWidget* parent = nullptr);

    // The clock the glows follow (pictures and tests fix it).
    void setClock(Clock clock);
    static double referenceSeconds();

    // Paints the backdrop for a w x h area at time t.
    static void paint(QPainter& painter, QSizeF size, double t);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Clock clock_;
    QTimer ticker_;
};

} // namespace vi::ui
