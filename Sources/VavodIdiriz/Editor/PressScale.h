#pragma once

#include <QObject>
#include <QRectF>

class QPainter;
class QWidget;

namespace vi::ui {

class Tween;

// The pressed look of a round button: while the platform reports it pressed the face shrinks
// to 0.93 about its centre, easing out over 0.1 s each way.
class PressScale : public QObject {
    Q_OBJECT

public:
    static constexpr double pressedScale = 0.93;
    static constexpr double easeSeconds = 0.1;

    explicit PressScale(QWidget* widget);

    void setPressed(bool pressed);
    double scale() const;
    // Scales what `painter` draws next about the centre of `face`.
    void apply(QPainter& painter, const QRectF& face) const;

private:
    Tween* tween_;
};

} // namespace vi::ui
